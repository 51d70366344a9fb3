#include "engine/render/chunk_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/render/opaque_texture.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

std::string SizeKey(int width, int height) { return "@" + std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

ChunkCache::~ChunkCache() {
  for (auto& [key, picture] : pictures_) Free(picture);
}

bool ChunkCache::Suits(int width, int height) {
  return width > 0 && height > 0 && std::max(width, height) >= kMinSide &&
         static_cast<int64_t>(width) * height <= kMaxPixels;
}

void ChunkCache::Free(Picture& picture) {
  for (Cell& cell : picture.cells) {
    if (cell.texture != nullptr) SDL_DestroyTexture(cell.texture);
    cell.texture = nullptr;
  }
  bytes_ -= picture.bytes;
  picture.bytes = 0;
}

ChunkCache::Track& ChunkCache::Follow(const std::string& source, int width, int height) {
  Track& track = tracks_[source];
  const uint64_t frame = textures_.frame();
  if (track.width != width || track.height != height) {
    track.width = width;
    track.height = height;
    track.stableFrames = 0;
  } else if (track.lastFrame != frame) {
    ++track.stableFrames;  // copies drawn in one frame count once
  }
  track.lastFrame = frame;
  return track;
}

bool ChunkCache::Build(SDL_Renderer* renderer, const std::string& key, SDL_Surface* surface) {
  if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  Picture picture;
  picture.width = surface->w;
  picture.height = surface->h;
  picture.columns = (surface->w + kCellSize - 1) / kCellSize;
  picture.rows = (surface->h + kCellSize - 1) / kCellSize;
  picture.cells.resize(static_cast<size_t>(picture.columns) * static_cast<size_t>(picture.rows));
  picture.lastUsed = textures_.frame();
  for (int cy = 0; cy < picture.rows; ++cy) {
    for (int cx = 0; cx < picture.columns; ++cx) {
      const int x0 = cx * kCellSize;
      const int y0 = cy * kCellSize;
      const int w = std::min(kCellSize, surface->w - x0);
      const int h = std::min(kCellSize, surface->h - y0);
      bool anyShown = false;
      bool allOpaque = true;
      for (int y = y0; y < y0 + h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = x0; x < x0 + w; ++x) {
          const Uint32 alpha = row[x] >> 24;
          anyShown = anyShown || alpha != 0;
          allOpaque = allOpaque && alpha == 0xFF;
        }
      }
      Cell& cell = picture.cells[static_cast<size_t>(cy) * static_cast<size_t>(picture.columns) + static_cast<size_t>(cx)];
      if (!anyShown) continue;
      cell.kind = allOpaque ? CellKind::Opaque : CellKind::Mixed;
      const auto* start = static_cast<const Uint8*>(surface->pixels) + y0 * surface->pitch + x0 * 4;
      cell.texture = CreateArgbTexture(renderer, start, surface->pitch, w, h, allOpaque);
      if (cell.texture == nullptr) {
        Free(picture);
        return false;
      }
      SDL_SetTextureScaleMode(cell.texture, SDL_ScaleModeLinear);
      picture.bytes += static_cast<size_t>(w) * static_cast<size_t>(h) * 4u;
    }
  }
  bytes_ += picture.bytes;
  auto [it, added] = pictures_.try_emplace(key);
  if (!added) Free(it->second);
  it->second = std::move(picture);
  return true;
}

void ChunkCache::Draw(SDL_Renderer* renderer, Picture& picture, const SDL_Rect& dst, SDL_Color color, bool flipX,
                      bool flipY, const SDL_Rect& clip) {
  picture.lastUsed = textures_.frame();
  const double fx = static_cast<double>(dst.w) / picture.width;
  const double fy = static_cast<double>(dst.h) / picture.height;
  for (int cy = 0; cy < picture.rows; ++cy) {
    for (int cx = 0; cx < picture.columns; ++cx) {
      Cell& cell = picture.cells[static_cast<size_t>(cy) * static_cast<size_t>(picture.columns) + static_cast<size_t>(cx)];
      const int px0 = cx * kCellSize;
      const int py0 = cy * kCellSize;
      const int px1 = std::min(picture.width, px0 + kCellSize);
      const int py1 = std::min(picture.height, py0 + kCellSize);
      // Edges from the picture's own grid, so neighbouring cells meet without a seam.
      int x0 = static_cast<int>(std::lround((flipX ? picture.width - px1 : px0) * fx));
      int x1 = static_cast<int>(std::lround((flipX ? picture.width - px0 : px1) * fx));
      int y0 = static_cast<int>(std::lround((flipY ? picture.height - py1 : py0) * fy));
      int y1 = static_cast<int>(std::lround((flipY ? picture.height - py0 : py1) * fy));
      SDL_Rect to{dst.x + x0, dst.y + y0, x1 - x0, y1 - y0};
      if (cell.kind == CellKind::Empty || to.w <= 0 || to.h <= 0 || to.x >= clip.x + clip.w ||
          to.x + to.w <= clip.x || to.y >= clip.y + clip.h || to.y + to.h <= clip.y) {
        ++counts_.skipped;
        continue;
      }
      const bool replace = cell.kind == CellKind::Opaque && color.a == 255;
      if (replace) {
        ++counts_.opaque;
      } else {
        ++counts_.mixed;
      }
      CellDraw draw{cell.texture, to, replace, color,
                    (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0)};
      if (sink_ != nullptr) {
        sink_->push_back(draw);
      } else {
        Emit(renderer, draw);
      }
    }
  }
}

void ChunkCache::Emit(SDL_Renderer* renderer, const CellDraw& cell) {
  SDL_SetTextureBlendMode(cell.texture, cell.replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // Cells are drawn scaled only while their size moves (a zoom): opaque ones then
  // point-sampled, the software renderer's cheap stretch; blended ones filtered, which
  // it does faster than point-sampled blending.
  SDL_SetTextureScaleMode(cell.texture, cell.replace ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_SetTextureColorMod(cell.texture, cell.color.r, cell.color.g, cell.color.b);
  SDL_SetTextureAlphaMod(cell.texture, cell.color.a);
  if (cell.flip == SDL_FLIP_NONE) {
    SDL_RenderCopy(renderer, cell.texture, nullptr, &cell.to);
  } else {
    SDL_RenderCopyEx(renderer, cell.texture, nullptr, &cell.to, 0.0, nullptr, static_cast<SDL_RendererFlip>(cell.flip));
  }
}

bool ChunkCache::DrawSvg(SDL_Renderer* renderer, const std::string& filePath, const SDL_Rect& dst, SDL_Color color,
                         bool flipX, bool flipY, const SDL_Rect& clip) {
  if (!Suits(dst.w, dst.h) || !textures_.IsSvgFile(filePath)) return false;
  const std::string key = filePath + SizeKey(dst.w, dst.h);
  Track& track = Follow(filePath, dst.w, dst.h);
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    const bool none = track.current.empty() || pictures_.count(track.current) == 0;
    // The first picture is needed now; a new size waits for the worker and is cut into
    // cells one picture a frame, so a zoom's end does not bunch them into one frame.
    if (none || (track.stableFrames >= kStableFrames && buildFrame_ != textures_.frame())) {
      Raster raster = textures_.TakeExact(filePath, dst.w, dst.h, none);
      if (raster.surface != nullptr) buildFrame_ = textures_.frame();
      if (raster.surface != nullptr) {
        const bool built = Build(renderer, key, raster.surface);
        SDL_FreeSurface(raster.surface);
        if (built) {
          if (!none && track.current != key) retired_.push_back(track.current);
          track.current = key;
          it = pictures_.find(key);
        }
      }
    }
  }
  if (it == pictures_.end()) it = pictures_.find(track.current);  // the last size, drawn scaled
  if (it == pictures_.end()) return false;
  Draw(renderer, it->second, dst, color, flipX, flipY, clip);
  return true;
}

void ChunkCache::PrewarmSvg(const std::string& filePath, int width, int height) {
  if (!Suits(width, height) || !textures_.IsSvgFile(filePath)) return;
  if (pictures_.count(filePath + SizeKey(width, height)) != 0) return;
  for (const Pending& p : pending_) {
    if (p.file == filePath && p.width == width && p.height == height) return;
  }
  // Started one at a time by EndFrame: a full-size raster of a large picture is tens of
  // megabytes, and only one should wait to be cut at any moment.
  pending_.push_back(Pending{filePath, width, height});
}

bool ChunkCache::DrawComposed(SDL_Renderer* renderer, const void* owner, int part, uint64_t contentKey,
                              const SDL_Rect& dst, SDL_Color color, const SDL_Rect& clip,
                              const std::function<void(SDL_Renderer*)>& compose) {
  if (!Suits(dst.w, dst.h)) return false;
  const std::string source = "#" + std::to_string(reinterpret_cast<uintptr_t>(owner)) + "/" + std::to_string(part);
  const std::string key = source + ":" + std::to_string(contentKey) + SizeKey(dst.w, dst.h);
  Track& track = Follow(source, dst.w, dst.h);
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    const bool none = track.current.empty() || pictures_.count(track.current) == 0;
    if (!none && track.stableFrames < kStableFrames) {
      // Moving: the previous picture scaled, if it shows the same content.
      auto old = pictures_.find(track.current);
      if (old != pictures_.end() && old->first.rfind(source + ":" + std::to_string(contentKey) + "@", 0) == 0) {
        Draw(renderer, old->second, dst, color, false, false, clip);
        return true;
      }
      return false;
    }
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, dst.w, dst.h);
    if (target == nullptr) return false;
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (pixels == nullptr) {
      SDL_DestroyTexture(target);
      return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_BlendMode drawBlend = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &drawBlend);
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    compose(renderer);
    const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) == 0;
    SDL_SetRenderTarget(renderer, previous);
    SDL_SetRenderDrawBlendMode(renderer, drawBlend);
    SDL_DestroyTexture(target);
    const bool built = read && Build(renderer, key, pixels);
    SDL_FreeSurface(pixels);
    if (!built) return false;
    if (!track.current.empty() && track.current != key) retired_.push_back(track.current);
    track.current = key;
    it = pictures_.find(key);
  }
  Draw(renderer, it->second, dst, color, false, false, clip);
  return true;
}

void ChunkCache::EndFrame() {
  const uint64_t frame = textures_.frame();
  // Pictures replaced by a new size go only now: cells of theirs may be in this frame.
  for (const std::string& key : retired_) {
    auto it = pictures_.find(key);
    if (it == pictures_.end()) continue;
    bool current = false;
    for (const auto& [source, track] : tracks_) current = current || track.current == key;
    if (current) continue;
    Free(it->second);
    pictures_.erase(it);
  }
  retired_.clear();
  // Prewarmed pictures that came back from the worker are cut into cells now, a few
  // milliseconds each during the fade, instead of all in the next scene's first frame.
  while (!pending_.empty()) {
    Pending& next = pending_.front();
    const std::string key = next.file + SizeKey(next.width, next.height);
    if (pictures_.count(key) != 0) {
      pending_.erase(pending_.begin());  // the scene needed it first and took it
      continue;
    }
    // Started on the worker the first time, taken and cut into cells when it is done.
    Raster raster = textures_.TakeExact(next.file, next.width, next.height, false);
    if (raster.surface == nullptr) break;
    if (Build(textures_.renderer(), key, raster.surface)) {
      pictures_[key].lastUsed = frame;
      Track& track = tracks_[next.file];
      track.width = next.width;
      track.height = next.height;
      track.lastFrame = frame;
      if (track.current.empty()) track.current = key;
    }
    SDL_FreeSurface(raster.surface);
    pending_.erase(pending_.begin());
    break;  // one picture a frame
  }
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (frame - it->second.lastUsed > kIdleFrames) {
      Free(it->second);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (frame - it->second.lastFrame > kIdleFrames) {
      it = tracks_.erase(it);
    } else {
      ++it;
    }
  }
  textures_.SetExternalBytes(bytes_);
}

}  // namespace engine
