#include "engine/render/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/render/opaque_texture.h"
#include "engine/render/sdl_image_library.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

constexpr int kBucketBias = 64;  // buckets are stored shifted so the key part is positive
// Keys of exact rasters: this bit, the file id, the width and the height.
constexpr uint64_t kExactBit = uint64_t{1} << 63;
constexpr uint64_t kExactSideMask = (uint64_t{1} << 20) - 1;
// An exact raster nobody took within this many frames is dropped.
constexpr uint64_t kExactKeepFrames = 120;

bool IsSvg(const std::string& path) {
  return path.size() >= 4 && (path.compare(path.size() - 4, 4, ".svg") == 0 ||
                              path.compare(path.size() - 4, 4, ".SVG") == 0);
}

std::shared_ptr<const std::string> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream text;
  text << in.rdbuf();
  return std::make_shared<const std::string>(text.str());
}

size_t SurfaceBytes(const SDL_Surface* surface) {
  return static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4u;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, size_t budgetBytes)
    : renderer_(renderer), budget_(budgetBytes), worker_(std::make_unique<RasterWorker>()) {}

TextureCache::~TextureCache() {
  worker_.reset();  // no raster may land after the textures are gone
  Clear();
}

void TextureCache::Clear() {
  for (auto& [key, entry] : textures_) {
    if (entry.texture.texture != nullptr) SDL_DestroyTexture(entry.texture.texture);
  }
  textures_.clear();
  rasterBytes_ = 0;
  located_.clear();
  for (auto& [owner, entry] : baked_) SDL_DestroyTexture(entry.texture);
  baked_.clear();
  for (auto& [key, exact] : exact_) SDL_FreeSurface(exact.raster.surface);
  exact_.clear();
  if (worker_) {
    for (auto& [key, raster] : worker_->TakeFinished()) SDL_FreeSurface(raster.surface);
  }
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

float TextureCache::BucketScale(int bucket) {
  return std::exp2(static_cast<float>(bucket) / static_cast<float>(kBucketsPerOctave));
}

float TextureCache::RasterScaleFor(float wantedScale) {
  float clamped = std::clamp(wantedScale, kMinScale, kMaxScale);
  float steps = std::log2(clamped * (1.0f - kBucketSlack)) * static_cast<float>(kBucketsPerOctave);
  int bucket = static_cast<int>(std::ceil(steps - 1e-4f));
  const int lowest = static_cast<int>(std::lround(std::log2(kMinScale) * kBucketsPerOctave));
  const int highest = static_cast<int>(std::lround(std::log2(kMaxScale) * kBucketsPerOctave));
  return BucketScale(std::clamp(bucket, lowest, highest));
}

int TextureCache::BucketFor(const File& file, float scale) const {
  if (!file.svg) return 0;
  int bucket = static_cast<int>(std::lround(std::log2(RasterScaleFor(scale)) * kBucketsPerOctave));
  const int lowest = static_cast<int>(std::lround(std::log2(kMinScale) * kBucketsPerOctave));
  auto pixels = [&](int b) {
    const double s = BucketScale(b);
    return static_cast<double>(file.nativeWidth) * s * static_cast<double>(file.nativeHeight) * s;
  };
  while (bucket > lowest && pixels(bucket) > static_cast<double>(kMaxRasterPixels)) --bucket;
  return bucket;
}

uint64_t TextureCache::KeyOf(const File& file, int bucket) const {
  auto it = fileIndex_.find(file.path);
  return (static_cast<uint64_t>(it->second) << 8) | static_cast<uint64_t>(bucket + kBucketBias);
}

TextureCache::File* TextureCache::FileFor(const std::string& filePath) {
  auto it = fileIndex_.find(filePath);
  if (it != fileIndex_.end()) return files_[it->second].get();
  auto file = std::make_unique<File>();
  file->path = filePath;
  file->svg = IsSvg(filePath);
  file->bytes = ReadAll(filePath);
  if (!file->bytes) {
    Log::Error("Texture : could not load " + filePath + ": cannot read the file");
    file->failed = true;
  } else if (file->svg) {
    auto size = Resources::ParseSvgSize(*file->bytes);
    if (!size) {
      Log::Error("Texture : could not load " + filePath + ": the root <svg> has no usable size");
      file->failed = true;
    } else {
      file->nativeWidth = size->x;
      file->nativeHeight = size->y;
    }
  }
  fileIndex_.emplace(filePath, files_.size());
  files_.push_back(std::move(file));
  return files_.back().get();
}

TextureCache::Entry& TextureCache::Store(File& file, int bucket, Raster raster) {
  ++rasterisations_;
  Entry entry;
  entry.lastUsed = frame_;
  CachedTexture& t = entry.texture;
  t.scale = file.svg ? BucketScale(bucket) : 1.0f;
  if (raster.surface == nullptr) {
    Log::Error("Texture : could not load " + file.path + ": " + IMG_GetError());
    if (!file.svg) file.failed = true;
  } else {
    if (!file.svg) {
      file.nativeWidth = static_cast<float>(raster.surface->w);
      file.nativeHeight = static_cast<float>(raster.surface->h);
    }
    t.texture = raster.surface->format->format == SDL_PIXELFORMAT_ARGB8888
                    ? CreateArgbTexture(renderer_, raster.surface->pixels, raster.surface->pitch, raster.surface->w,
                                        raster.surface->h, raster.opaque)
                    : SDL_CreateTextureFromSurface(renderer_, raster.surface);
    t.pixelWidth = raster.surface->w;
    t.pixelHeight = raster.surface->h;
    t.nativeWidth = file.nativeWidth;
    t.nativeHeight = file.nativeHeight;
    t.opaque = raster.opaque;
    file.uniform = raster.uniform;
    file.uniformColor = SDL_Color{static_cast<Uint8>(raster.uniformPixel >> 16), static_cast<Uint8>(raster.uniformPixel >> 8),
                                  static_cast<Uint8>(raster.uniformPixel), static_cast<Uint8>(raster.uniformPixel >> 24)};
    entry.bytes = SurfaceBytes(raster.surface);
    SDL_FreeSurface(raster.surface);
    if (t.texture == nullptr) {
      Log::Error("Texture : could not create texture for " + file.path + ": " + SDL_GetError());
      entry.bytes = 0;
    } else {
      SDL_SetTextureBlendMode(t.texture, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      // Drawn a little smaller or larger than their bucket: filtered, not point-sampled.
      SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    }
  }
  rasterBytes_ += entry.bytes;
  return textures_.insert_or_assign(KeyOf(file, bucket), entry).first->second;
}

TextureCache::Entry& TextureCache::Make(File& file, int bucket) {
  const uint64_t key = KeyOf(file, bucket);
  const float scale = BucketScale(bucket);
  if (worker_->Has(key)) return Store(file, bucket, worker_->Wait(key));
  int w = static_cast<int>(std::lround(file.nativeWidth * scale));
  int h = static_cast<int>(std::lround(file.nativeHeight * scale));
  return Store(file, bucket, RasterWorker::Rasterise(*file.bytes, file.svg, w, h));
}

void TextureCache::SubmitToWorker(const File& file, int bucket) {
  const float scale = BucketScale(bucket);
  int w = static_cast<int>(std::lround(file.nativeWidth * scale));
  int h = static_cast<int>(std::lround(file.nativeHeight * scale));
  worker_->Submit(KeyOf(file, bucket), file.bytes, file.svg, w, h);
}

const CachedTexture& TextureCache::Get(const std::string& filePath, float scale) {
  File* file = FileFor(filePath);
  if (file->failed) return missing_;
  const int bucket = BucketFor(*file, scale);
  auto it = textures_.find(KeyOf(*file, bucket));
  if (it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  if (file->svg) {
    // A neighbouring bucket serves (larger first: drawn down stays sharp) while the
    // worker makes the right one.
    for (int d = 1; d <= kBucketsPerOctave; ++d) {
      for (int candidate : {bucket + d, bucket - d}) {
        auto near = textures_.find(KeyOf(*file, candidate));
        if (near == textures_.end() || near->second.texture.texture == nullptr) continue;
        near->second.lastUsed = frame_;
        SubmitToWorker(*file, bucket);
        return near->second.texture;
      }
    }
  }
  return Make(*file, bucket).texture;
}

void TextureCache::Prewarm(const std::string& filePath, float scale) {
  File* file = FileFor(filePath);
  if (file->failed || !file->svg) return;
  const int bucket = BucketFor(*file, scale);
  auto it = textures_.find(KeyOf(*file, bucket));
  if (it != textures_.end()) {
    it->second.lastUsed = frame_;  // about to be needed: not the one to evict
    return;
  }
  SubmitToWorker(*file, bucket);
}

const SDL_Color* TextureCache::UniformColor(Resources& resources, const std::string& texturePath) {
  const std::string& path = FileOf(resources, texturePath);
  if (path.empty()) return nullptr;
  const File* file = FileFor(path);
  return file != nullptr && file->uniform ? &file->uniformColor : nullptr;
}

const std::string& TextureCache::FileOf(Resources& resources, const std::string& texturePath) {
  auto key = std::make_pair(static_cast<const Resources*>(&resources), texturePath);
  auto it = located_.find(key);
  if (it == located_.end()) {
    auto file = resources.Locate(texturePath, ".svg");
    if (!file) file = resources.Locate(texturePath, ".png");
    if (!file) Log::Error("Texture : no .svg or .png for " + texturePath);
    it = located_.emplace(key, file ? file->string() : std::string()).first;
  }
  return it->second;
}

const CachedTexture& TextureCache::GetResource(Resources& resources, const std::string& texturePath, float scale) {
  const std::string& file = FileOf(resources, texturePath);
  if (file.empty()) return missing_;
  return Get(file, scale);
}

void TextureCache::PrewarmResource(Resources& resources, const std::string& texturePath, float scale) {
  const std::string& file = FileOf(resources, texturePath);
  if (!file.empty()) Prewarm(file, scale);
}

std::pair<float, float> TextureCache::NativeSize(const std::string& filePath) {
  File* file = FileFor(filePath);
  if (file->failed) return {0.0f, 0.0f};
  if (!file->svg && file->nativeWidth <= 0) Get(filePath, 1.0f);
  return {file->nativeWidth, file->nativeHeight};
}

bool TextureCache::IsSvgFile(const std::string& filePath) {
  File* file = FileFor(filePath);
  return !file->failed && file->svg;
}

Raster TextureCache::TakeExact(const std::string& filePath, int width, int height, bool wait) {
  File* file = FileFor(filePath);
  if (file->failed || !file->svg || width <= 0 || height <= 0 || static_cast<uint64_t>(width) > kExactSideMask ||
      static_cast<uint64_t>(height) > kExactSideMask) {
    return Raster{};
  }
  const uint64_t key = kExactBit | (static_cast<uint64_t>(fileIndex_.at(filePath)) << 40) |
                       (static_cast<uint64_t>(width) << 20) | static_cast<uint64_t>(height);
  if (auto it = exact_.find(key); it != exact_.end()) {
    Raster raster = it->second.raster;
    exact_.erase(it);
    return raster;
  }
  if (worker_->Has(key)) {
    if (!wait) return Raster{};
    ++rasterisations_;
    return worker_->Wait(key);
  }
  if (!wait) {
    worker_->Submit(key, file->bytes, true, width, height);
    return Raster{};
  }
  ++rasterisations_;
  return RasterWorker::Rasterise(*file->bytes, true, width, height);
}

void TextureCache::CollectWorker() {
  for (auto it = exact_.begin(); it != exact_.end();) {
    if (frame_ - it->second.arrived > kExactKeepFrames) {
      SDL_FreeSurface(it->second.raster.surface);
      it = exact_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [key, raster] : worker_->TakeFinished()) {
    if ((key & kExactBit) != 0) {
      ++rasterisations_;
      exact_[key] = Exact{raster, frame_};
      continue;
    }
    File& file = *files_[static_cast<size_t>(key >> 8)];
    const int bucket = static_cast<int>(key & 0xFF) - kBucketBias;
    if (textures_.count(key) != 0) {
      SDL_FreeSurface(raster.surface);  // made in a frame that could not wait
      continue;
    }
    Store(file, bucket, raster).lastUsed = frame_ > 0 ? frame_ - 1 : 0;
  }
}

void TextureCache::Evict() {
  std::vector<std::pair<uint64_t, uint64_t>> candidates;  // last used, key
  for (const auto& [key, entry] : textures_) {
    if (entry.lastUsed < frame_) candidates.emplace_back(entry.lastUsed, key);
  }
  std::sort(candidates.begin(), candidates.end());
  for (const auto& [lastUsed, key] : candidates) {
    const bool idle = frame_ - lastUsed > kIdleFrames;
    if (!idle && bytes() <= budget_) break;
    auto it = textures_.find(key);
    if (it->second.texture.texture != nullptr) SDL_DestroyTexture(it->second.texture.texture);
    rasterBytes_ -= it->second.bytes;
    textures_.erase(it);
  }
}

void TextureCache::EndFrame() {
  CollectWorker();
  Evict();
  ++frame_;
  for (auto it = baked_.begin(); it != baked_.end();) {
    if (frame_ - it->second.lastUsed > static_cast<uint64_t>(kBakedKeepFrames)) {
      SDL_DestroyTexture(it->second.texture);
      it = baked_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Surface* TextureCache::Rasterise(const std::string& filePath, float scale, float* nativeWidth,
                                     float* nativeHeight) {
  auto bytes = ReadAll(filePath);
  if (!bytes) return nullptr;
  bool svg = IsSvg(filePath);
  int w = 0;
  int h = 0;
  if (svg) {
    auto size = Resources::ParseSvgSize(*bytes);
    if (!size) return nullptr;
    *nativeWidth = size->x;
    *nativeHeight = size->y;
    w = static_cast<int>(std::lround(size->x * scale));
    h = static_cast<int>(std::lround(size->y * scale));
  }
  Raster raster = RasterWorker::Rasterise(*bytes, svg, w, h);
  if (raster.surface != nullptr && !svg) {
    *nativeWidth = static_cast<float>(raster.surface->w);
    *nativeHeight = static_cast<float>(raster.surface->h);
  }
  return raster.surface;
}

}  // namespace engine
