#include "engine/render/texture_cache.h"

#include <SDL_image.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

bool IsSvg(const std::string& path) {
  return path.size() >= 4 && (path.compare(path.size() - 4, 4, ".svg") == 0 ||
                              path.compare(path.size() - 4, 4, ".SVG") == 0);
}

}  // namespace

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
  for (auto& [key, entry] : textures_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  }
  textures_.clear();
  files_.clear();
  for (auto& [owner, entry] : baked_) SDL_DestroyTexture(entry.texture);
  baked_.clear();
}

SDL_Texture* TextureCache::FindBaked(const void* owner, uint64_t key) {
  auto it = baked_.find(owner);
  if (it == baked_.end() || it->second.key != key) return nullptr;
  it->second.lastUsed = frame_;
  return it->second.texture;
}

void TextureCache::StoreBaked(const void* owner, uint64_t key, SDL_Texture* texture) {
  Baked& entry = baked_[owner];
  if (entry.texture != nullptr && entry.texture != texture) SDL_DestroyTexture(entry.texture);
  entry = Baked{key, texture, frame_};
}

void TextureCache::EndFrame() {
  ++frame_;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // Failed files stay, so they are logged once.
    if (it->second.texture != nullptr &&
        frame_ - it->second.lastUsed > static_cast<uint64_t>(kTextureKeepFrames)) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = baked_.begin(); it != baked_.end();) {
    if (frame_ - it->second.lastUsed > static_cast<uint64_t>(kBakedKeepFrames)) {
      SDL_DestroyTexture(it->second.texture);
      it = baked_.erase(it);
    } else {
      ++it;
    }
  }
}

float TextureCache::RasterScaleFor(float wantedScale) {
  float clamped = wantedScale < kMinScale ? kMinScale : (wantedScale > kMaxScale ? kMaxScale : wantedScale);
  return std::ceil(clamped / kScaleStep - 1e-4f) * kScaleStep;
}

SDL_Surface* TextureCache::Rasterise(const std::string& filePath, float scale, float* nativeWidth,
                                     float* nativeHeight) {
  SDL_RWops* file = SDL_RWFromFile(filePath.c_str(), "rb");
  if (file == nullptr) return nullptr;
  SDL_Surface* loaded = nullptr;
  if (IsSvg(filePath)) {
    // Size 0 x 0 rasterises at the SVG's own size, which tells us its native units.
    SDL_Surface* native = IMG_LoadSizedSVG_RW(file, 0, 0);
    if (native == nullptr) {
      SDL_RWclose(file);
      return nullptr;
    }
    *nativeWidth = static_cast<float>(native->w);
    *nativeHeight = static_cast<float>(native->h);
    if (std::fabs(scale - 1.0f) < 1e-4f) {
      loaded = native;
    } else {
      SDL_FreeSurface(native);
      SDL_RWseek(file, 0, RW_SEEK_SET);
      int w = static_cast<int>(std::lround(*nativeWidth * scale));
      int h = static_cast<int>(std::lround(*nativeHeight * scale));
      loaded = IMG_LoadSizedSVG_RW(file, w < 1 ? 1 : w, h < 1 ? 1 : h);
    }
    SDL_RWclose(file);
  } else {
    loaded = IMG_Load_RW(file, 1);
    if (loaded != nullptr) {
      *nativeWidth = static_cast<float>(loaded->w);
      *nativeHeight = static_cast<float>(loaded->h);
    }
  }
  if (loaded == nullptr) return nullptr;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  return converted;
}

const CachedTexture& TextureCache::Get(const std::string& filePath, float scale) {
  bool svg = IsSvg(filePath);
  float raster = svg ? RasterScaleFor(scale) : 1.0f;
  int steps = static_cast<int>(std::lround(raster / kScaleStep));
  auto key = std::make_pair(filePath, steps);
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second;
  }

  CachedTexture entry;
  entry.scale = raster;
  entry.lastUsed = frame_;
  float nativeW = 0.0f;
  float nativeH = 0.0f;
  SDL_Surface* surface = Rasterise(filePath, raster, &nativeW, &nativeH);
  if (surface == nullptr) {
    Log::Error("Texture : could not load " + filePath + ": " + IMG_GetError());
  } else {
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry.pixelWidth = surface->w;
    entry.pixelHeight = surface->h;
    entry.nativeWidth = nativeW;
    entry.nativeHeight = nativeH;
    nativeSizes_[filePath] = {nativeW, nativeH};
    SDL_FreeSurface(surface);
    if (entry.texture == nullptr) {
      Log::Error("Texture : could not create texture for " + filePath + ": " + SDL_GetError());
    } else {
      SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
  }
  return textures_.emplace(key, entry).first->second;
}

const CachedTexture& TextureCache::GetResource(Resources& resources, const std::string& texturePath, float scale) {
  auto key = std::make_pair(static_cast<const Resources*>(&resources), texturePath);
  auto it = files_.find(key);
  if (it == files_.end()) {
    auto file = resources.Locate(texturePath, ".svg");
    if (!file) file = resources.Locate(texturePath, ".png");
    if (!file) Log::Error("Texture : no .svg or .png for " + texturePath);
    it = files_.emplace(key, file ? file->string() : std::string()).first;
  }
  if (it->second.empty()) return missing_;
  return Get(it->second, scale);
}

std::pair<float, float> TextureCache::NativeSize(const std::string& filePath) {
  auto it = nativeSizes_.find(filePath);
  if (it != nativeSizes_.end()) return it->second;
  const CachedTexture& entry = Get(filePath, 1.0f);
  return {entry.nativeWidth, entry.nativeHeight};
}

}  // namespace engine
