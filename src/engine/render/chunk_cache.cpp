/*
 * Draws large pictures as grids of small cell textures, so that empty cells cost no draw and
 * opaque ones can be copied without blending. DrawSvg and DrawComposed look a picture up by source
 * and size, have it rasterised or composed when it is missing, and hand it to Draw; while a size
 * is moving, the last picture stands in, scaled. Very large SVG pictures are made in tiles around
 * the view instead of whole. Cells with equal pixels share one counted texture, across pictures
 * too. EndFrame belongs after a frame's drawing: it frees what was replaced or left idle and moves
 * prewarmed pictures along.
 */
#include "engine/render/chunk_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <xxhash.h>

#include "engine/render/opaque_texture.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

// EndFrame trims the heap when both limits are reached: 8 MiB of cell textures freed, and 60
// frames gone since the last trim.
constexpr size_t kTrimBytes = size_t{8} << 20;
constexpr uint64_t kTrimFrames = 60;

std::string SizeKey(int width, int height) { return "@" + std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

ChunkCache::ChunkCache(TextureCache& textures)
    : textures_(textures), cellPixels_(static_cast<size_t>(kCellSize) * static_cast<size_t>(kCellSize)) {}

// Has to run while the renderer still lives, since destroying an SDL renderer destroys its
// textures as well.
ChunkCache::~ChunkCache() {
  for (auto& [source, composing] : composing_) StopComposing(composing);
  for (auto& [key, picture] : pictures_) Free(picture);
}

// The longer side decides, so a long thin strip can qualify. The area is computed in 64 bits
// because the product of two large ints could overflow.
bool ChunkCache::Suits(int width, int height) {
  return width > 0 && height > 0 && std::max(width, height) >= kMinSide &&
         static_cast<int64_t>(width) * height <= kMaxPixels;
}

// Gives back the cells' textures but leaves the entry in pictures_; the caller erases or
// overwrites it.
void ChunkCache::Free(Picture& picture) {
  for (Cell& cell : picture.cells) Release(picture, cell);
  picture.bytes = 0;
}

void ChunkCache::Release(Picture& picture, Cell& cell) {
  if (cell.texture == nullptr) return;
  // A cell with a texture holds one use in shared_, so the entry is there to find. Picture bytes
  // count a shared texture once per cell, while bytes_ counts it once: two equal cells of 1000
  // bytes make 2000 in the picture and 1000 in the total.
  auto it = shared_.find(cell.pixels);
  picture.bytes -= it->second.bytes;
  if (--it->second.users == 0) {
    SDL_DestroyTexture(it->second.texture);
    bytes_ -= it->second.bytes;
    freedSinceTrim_ += it->second.bytes;
    shared_.erase(it);
  }
  cell = Cell{};
}

// Counts for how many frames a source has kept its size, which tells a zoom in progress from one
// that has ended. A size first seen in frame 10 gives 0, a second copy in frame 10 still 0, and
// frame 11 gives 1. A different size starts again from 0.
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

// Cuts one cell from a raster whose top left pixel lies at (originX, originY) of the picture. The
// surface must be ARGB8888, as the code reads four bytes a pixel with alpha on top. False means
// that the texture could not be created; a cell outside the raster, or with nothing visible, stays
// empty and counts as success.
bool ChunkCache::MakeCell(SDL_Renderer* renderer, Picture& picture, int cx, int cy, SDL_Surface* surface,
                          int originX, int originY) {
  const int x0 = cx * kCellSize;
  const int y0 = cy * kCellSize;
  const int w = std::min(kCellSize, picture.width - x0);
  const int h = std::min(kCellSize, picture.height - y0);
  const int sx = x0 - originX;
  const int sy = y0 - originY;
  if (sx < 0 || sy < 0 || sx + w > surface->w || sy + h > surface->h) return true;  // not in this raster
  Cell& cell = picture.cells[static_cast<size_t>(cy) * static_cast<size_t>(picture.columns) + static_cast<size_t>(cx)];
  if (cell.texture != nullptr) return true;
  // The cell's pixels gathered (they stay in the first-level cache), then whether any
  // shows, whether all are opaque, and their hash.
  Uint32* pixels = cellPixels_.data();
  // Rows are packed without the surface's pitch padding, so the hash depends on the pixels alone.
  // Cells at the right and bottom edges may be smaller than the buffer.
  for (int y = 0; y < h; ++y) {
    std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(w),
                static_cast<const Uint8*>(surface->pixels) + (sy + y) * surface->pitch + sx * 4, static_cast<size_t>(w) * 4u);
  }
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  Uint32 anyBits = 0;
  Uint32 allBits = 0xFFFFFFFFu;
  // One pass answers both questions: with alphas 0x00 and 0xFF the OR is 0xFF, so something shows,
  // and the AND is 0x00, so the cell is not opaque.
  for (size_t i = 0; i < count; ++i) {
    anyBits |= pixels[i];
    allBits &= pixels[i];
  }
  if ((anyBits >> 24) == 0) return true;  // no pixel shows
  const bool allOpaque = (allBits >> 24) == 0xFF;
  // The shape goes into the seed because a 4 by 8 and an 8 by 4 cell of one colour have the same
  // bytes; without it they would share a texture of the wrong shape.
  const XXH128_hash_t hash = XXH3_128bits_withSeed(pixels, count * 4u, static_cast<XXH64_hash_t>(w) << 32 | static_cast<XXH64_hash_t>(h));
  const PixelsKey key{hash.low64, hash.high64};
  // A new key gets an entry with a null texture here, so a failed creation must erase it again, or
  // an entry without users would stay behind.
  SharedTexture& shared = shared_[key];
  if (shared.texture == nullptr) {
    shared.texture = CreateArgbTexture(renderer, pixels, w * 4, w, h, allOpaque);
    if (shared.texture == nullptr) {
      shared_.erase(key);
      return false;
    }
    SDL_SetTextureScaleMode(shared.texture, SDL_ScaleModeLinear);
    shared.bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4u;
    bytes_ += shared.bytes;
  }
  ++shared.users;
  cell.texture = shared.texture;
  cell.kind = allOpaque ? CellKind::Opaque : CellKind::Mixed;
  cell.pixels = key;
  picture.bytes += shared.bytes;
  return true;
}

// Cuts a whole raster into cells, all or nothing: the picture is assembled locally and enters
// pictures_ when its last cell is made. On failure its cells are released and a picture already
// under the key stays as it was. The caller keeps ownership of the surface.
bool ChunkCache::Build(SDL_Renderer* renderer, const std::string& key, SDL_Surface* surface) {
  if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  Picture picture;
  picture.width = surface->w;
  picture.height = surface->h;
  // Rounded up so that a partial cell covers the rest: with a cell side of, say, 64, a width of
  // 130 gives (130 + 63) / 64 = 3 columns.
  picture.columns = (surface->w + kCellSize - 1) / kCellSize;
  picture.rows = (surface->h + kCellSize - 1) / kCellSize;
  picture.cells.resize(static_cast<size_t>(picture.columns) * static_cast<size_t>(picture.rows));
  picture.lastUsed = textures_.frame();
  for (int cy = 0; cy < picture.rows; ++cy) {
    for (int cx = 0; cx < picture.columns; ++cx) {
      if (!MakeCell(renderer, picture, cx, cy, surface, 0, 0)) {
        Free(picture);
        return false;
      }
    }
  }
  // The old picture is released after the new one is cut, so textures common to both keep a user
  // throughout and are not created twice.
  auto [it, added] = pictures_.try_emplace(key);
  if (!added) Free(it->second);
  it->second = std::move(picture);
  return true;
}

size_t ChunkCache::cellCount() const {
  size_t count = 0;
  for (const auto& [key, picture] : pictures_) {
    for (const Cell& cell : picture.cells) count += cell.texture != nullptr ? 1 : 0;
  }
  return count;
}

// Finds or sets up a picture that is filled tile by tile. A new one has its grid but no pixels;
// MakeTiles brings those. The asked size is kept beside the exact one because region requests are
// made with the asked size.
ChunkCache::Picture& ChunkCache::Regional(const std::string& key, const std::string& filePath, int width,
                                          int height) {
  auto [it, added] = pictures_.try_emplace(key);
  Picture& picture = it->second;
  if (added) {
    // The size the whole raster would have, so the cells are those it would give.
    const auto [w, h] = textures_.ExactSize(filePath, width, height);
    picture.regional = true;
    picture.file = filePath;
    picture.askWidth = width;
    picture.askHeight = height;
    picture.width = w;
    picture.height = h;
    picture.columns = (w + kCellSize - 1) / kCellSize;
    picture.rows = (h + kCellSize - 1) / kCellSize;
    picture.cells.resize(static_cast<size_t>(picture.columns) * static_cast<size_t>(picture.rows));
    picture.tileColumns = (picture.columns + kTileCells - 1) / kTileCells;
    picture.tileRows = (picture.rows + kTileCells - 1) / kTileCells;
    picture.tiles.assign(static_cast<size_t>(picture.tileColumns) * static_cast<size_t>(picture.tileRows),
                         TileState::None);
  }
  picture.lastUsed = textures_.frame();
  return picture;
}

// Tiles in the last column and row are cut off at the picture's edge. Requests and ForgetRegion
// both take their rectangle from here, so that a request can be matched again when it is dropped.
SDL_Rect ChunkCache::TileRect(const Picture& picture, int tx, int ty) const {
  const int side = kTileCells * kCellSize;
  const int x = tx * side;
  const int y = ty * side;
  return SDL_Rect{x, y, std::min(side, picture.width - x), std::min(side, picture.height - y)};
}

// Finds the tiles under the clip, widened by margin screen pixels, by mapping that area back into
// picture pixels. When nothing of the picture falls inside, the range is returned as it was
// default-made.
ChunkCache::TileRange ChunkCache::TilesNear(const Picture& picture, const SDL_Rect& dst, bool flipX, bool flipY,
                                            const SDL_Rect& clip, int margin) const {
  TileRange range;
  if (picture.width <= 0 || picture.height <= 0 || dst.w <= 0 || dst.h <= 0 || picture.tileColumns <= 0 ||
      picture.tileRows <= 0) {
    return range;
  }
  // The clip grown by the margin, within the picture's drawn rect, in screen pixels.
  const int sx0 = std::max(dst.x, clip.x - margin);
  const int sy0 = std::max(dst.y, clip.y - margin);
  const int sx1 = std::min(dst.x + dst.w, clip.x + clip.w + margin);
  const int sy1 = std::min(dst.y + dst.h, clip.y + clip.h + margin);
  if (sx1 <= sx0 || sy1 <= sy0) return range;
  // Picture pixels per screen pixel: a picture 2000 wide drawn 1000 wide gives 2, so 100 screen
  // pixels into dst is picture pixel 200.
  const double fx = static_cast<double>(picture.width) / dst.w;
  const double fy = static_cast<double>(picture.height) / dst.h;
  double px0 = (sx0 - dst.x) * fx;
  double px1 = (sx1 - dst.x) * fx;
  double py0 = (sy0 - dst.y) * fy;
  double py1 = (sy1 - dst.y) * fy;
  // A mirrored picture shows its far side first: of 1000 pixels, the span 0 to 200 on screen comes
  // from 800 to 1000. The ends swap so that the first stays the smaller.
  if (flipX) std::tie(px0, px1) = std::make_pair(picture.width - px1, picture.width - px0);
  if (flipY) std::tie(py0, py1) = std::make_pair(picture.height - py1, picture.height - py0);
  const double side = kTileCells * kCellSize;
  // A pixel more each way: a cell's drawn edge is rounded.
  range.x0 = std::clamp(static_cast<int>(std::floor((px0 - 1.0) / side)), 0, picture.tileColumns - 1);
  range.x1 = std::clamp(static_cast<int>(std::floor((px1 + 1.0) / side)), 0, picture.tileColumns - 1);
  range.y0 = std::clamp(static_cast<int>(std::floor((py0 - 1.0) / side)), 0, picture.tileRows - 1);
  range.y1 = std::clamp(static_cast<int>(std::floor((py1 + 1.0) / side)), 0, picture.tileRows - 1);
  return range;
}

// Cuts the cells of one tile and marks it Made. Empty cells are included in that, so a tile with
// nothing to show is not rasterised again each frame.
void ChunkCache::CutTile(SDL_Renderer* renderer, Picture& picture, int tx, int ty, SDL_Surface* surface,
                         int originX, int originY) {
  const int cx0 = tx * kTileCells;
  const int cy0 = ty * kTileCells;
  for (int cy = cy0; cy < std::min(picture.rows, cy0 + kTileCells); ++cy) {
    for (int cx = cx0; cx < std::min(picture.columns, cx0 + kTileCells); ++cx) {
      MakeCell(renderer, picture, cx, cy, surface, originX, originY);
    }
  }
  picture.tiles[static_cast<size_t>(ty) * static_cast<size_t>(picture.tileColumns) + static_cast<size_t>(tx)] =
      TileState::Made;
}

// Brings the tiles of a range into being and returns whether all of them are made. With now set it
// waits for the rasters; otherwise it asks the worker, takes what is finished, and the caller
// tries again in a later frame.
bool ChunkCache::MakeTiles(SDL_Renderer* renderer, Picture& picture, const TileRange& range, bool now) {
  bool complete = true;
  // Finished on the worker, or asked of it now.
  SDL_Rect missing{0, 0, 0, 0};  // the tiles still to make in this frame, in pixels
  for (int ty = range.y0; ty <= range.y1; ++ty) {
    for (int tx = range.x0; tx <= range.x1; ++tx) {
      TileState& state =
          picture.tiles[static_cast<size_t>(ty) * static_cast<size_t>(picture.tileColumns) + static_cast<size_t>(tx)];
      if (state == TileState::Made) continue;
      const SDL_Rect rect = TileRect(picture, tx, ty);
      if (state == TileState::None && now) {
        // Not asked: one raster for all such tiles of this frame, below.
        if (missing.w == 0) {
          missing = rect;
        } else {
          // The union grows to the bounding box, so it may also cover tiles that are already made;
          // the loop below skips those.
          SDL_UnionRect(&missing, &rect, &missing);
        }
        continue;
      }
      // Asked before: taken when done, or waited for when needed now (run here if the
      // worker has not begun it). Not asked: started on the worker.
      Raster raster = textures_.TakeRegion(picture.file, picture.askWidth, picture.askHeight, rect, now);
      if (raster.surface != nullptr) {
        CutTile(renderer, picture, tx, ty, raster.surface, rect.x, rect.y);
        SDL_FreeSurface(raster.surface);
        continue;
      }
      // The tile stays Asked, so the next call polls the same request again, even one with now
      // set.
      state = TileState::Asked;
      complete = false;
    }
  }
  if (missing.w > 0) {
    Raster raster = textures_.TakeRegion(picture.file, picture.askWidth, picture.askHeight, missing, true);
    for (int ty = range.y0; ty <= range.y1; ++ty) {
      for (int tx = range.x0; tx <= range.x1; ++tx) {
        const size_t index = static_cast<size_t>(ty) * static_cast<size_t>(picture.tileColumns) + static_cast<size_t>(tx);
        // Tiles asked of the worker were handled above; what is still None here was joined into
        // the union.
        if (picture.tiles[index] != TileState::None) continue;
        const SDL_Rect rect = TileRect(picture, tx, ty);
        if (raster.surface == nullptr || rect.x < missing.x || rect.y < missing.y ||
            rect.x + rect.w > missing.x + missing.w || rect.y + rect.h > missing.y + missing.h) {
          complete = false;
          continue;
        }
        // The origin is that of the union, not of the tile: the tile's pixels lie somewhere inside
        // the larger raster.
        CutTile(renderer, picture, tx, ty, raster.surface, missing.x, missing.y);
      }
    }
    // SDL_FreeSurface accepts null, so a failed raster needs no branch of its own.
    SDL_FreeSurface(raster.surface);
  }
  return complete;
}

// Marks the tiles to spare at the end of this frame. The first call in a frame clears the old
// marks and later calls add to them, so a picture drawn twice keeps the tiles around both copies.
void ChunkCache::Keep(Picture& picture, const TileRange& range) {
  const uint64_t frame = textures_.frame();
  if (picture.keptFrame != frame) {
    picture.kept.assign(picture.tiles.size(), 0);
    picture.keptFrame = frame;
  }
  for (int ty = range.y0; ty <= range.y1; ++ty) {
    for (int tx = range.x0; tx <= range.x1; ++tx) {
      picture.kept[static_cast<size_t>(ty) * static_cast<size_t>(picture.tileColumns) + static_cast<size_t>(tx)] = 1;
    }
  }
}

// Releases made tiles that no draw of this frame marked with Keep. They go back to None, so they
// are made afresh if the view returns. Requests still open are left to ForgetAsked.
void ChunkCache::FreeTilesNotKept(Picture& picture) {
  if (picture.keptFrame != textures_.frame()) return;  // not drawn this frame: left as it is
  for (int ty = 0; ty < picture.tileRows; ++ty) {
    for (int tx = 0; tx < picture.tileColumns; ++tx) {
      const size_t index = static_cast<size_t>(ty) * static_cast<size_t>(picture.tileColumns) + static_cast<size_t>(tx);
      if (picture.tiles[index] != TileState::Made || picture.kept[index] != 0) continue;
      for (int cy = ty * kTileCells; cy < std::min(picture.rows, (ty + 1) * kTileCells); ++cy) {
        for (int cx = tx * kTileCells; cx < std::min(picture.columns, (tx + 1) * kTileCells); ++cx) {
          Release(picture, picture.cells[static_cast<size_t>(cy) * static_cast<size_t>(picture.columns) +
                                         static_cast<size_t>(cx)]);
        }
      }
      picture.tiles[index] = TileState::None;
    }
  }
}

// Withdraws requests still open with the worker: all of them for a picture about to be erased,
// otherwise those outside the kept area. It must run before the erase, because the file and sizes
// that identify a request are stored in the picture.
void ChunkCache::ForgetAsked(Picture& picture, bool all) {
  if (!picture.regional) return;
  const bool kept = picture.keptFrame == textures_.frame();
  for (int ty = 0; ty < picture.tileRows; ++ty) {
    for (int tx = 0; tx < picture.tileColumns; ++tx) {
      const size_t index = static_cast<size_t>(ty) * static_cast<size_t>(picture.tileColumns) + static_cast<size_t>(tx);
      if (picture.tiles[index] != TileState::Asked) continue;
      // The frame test comes first: without a Keep in this frame the marks are stale, or not yet
      // sized.
      if (!all && (!kept || picture.kept[index] != 0)) continue;
      textures_.ForgetRegion(picture.file, picture.askWidth, picture.askHeight, TileRect(picture, tx, ty));
      picture.tiles[index] = TileState::None;
    }
  }
}

// Puts a picture on the list that EndFrame frees. It can't go at once, as draws collected in sink_
// hold raw texture pointers to its cells.
void ChunkCache::Drop(const std::string& key) {
  if (key.empty()) return;
  if (std::find(retired_.begin(), retired_.end(), key) == retired_.end()) retired_.push_back(key);
}

// Draws a picture made in tiles, with at most one other size in the making for the source. The one
// drawn may still have the previous size, in which case Draw scales it.
bool ChunkCache::DrawRegional(SDL_Renderer* renderer, const std::string& filePath, const SDL_Rect& dst,
                              SDL_Color color, bool flipX, bool flipY, const SDL_Rect& clip) {
  const std::string key = filePath + SizeKey(dst.w, dst.h);
  Track& track = Follow(filePath, dst.w, dst.h);
  auto current = pictures_.find(track.current);
  if (current != pictures_.end() && track.current != key && track.stableFrames >= kStableFrames) {
    // The size has held: the new picture is made around the view (on the worker) while
    // the old one is drawn scaled; it takes over once the view is covered.
    if (!track.incoming.empty() && track.incoming != key) Drop(track.incoming);
    track.incoming = key;
    Picture& next = Regional(key, filePath, dst.w, dst.h);
    // None of these calls waits. The wide margin starts work ahead of the view, and the last call,
    // with no margin, decides the switch: it is true once every tile under the clip is made.
    MakeTiles(renderer, next, TilesNear(next, dst, flipX, flipY, clip, kAheadPixels), false);
    Keep(next, TilesNear(next, dst, flipX, flipY, clip, kKeepPixels));
    if (MakeTiles(renderer, next, TilesNear(next, dst, flipX, flipY, clip, 0), false)) {
      Drop(track.current);
      track.current = key;
      track.incoming.clear();
      current = pictures_.find(key);
    }
  }
  // First draw of this source, or its picture has been freed: an empty one is set up, and the
  // waiting MakeTiles below fills the part in view.
  if (current == pictures_.end()) {
    track.current = key;
    Regional(key, filePath, dst.w, dst.h);
    current = pictures_.find(key);
  }
  Picture& picture = current->second;
  picture.lastUsed = textures_.frame();
  if (picture.regional) {
    // What the view shows now is made now; what it is about to show, on the worker. (A
    // whole picture of the size before has every cell.)
    MakeTiles(renderer, picture, TilesNear(picture, dst, flipX, flipY, clip, 0), true);
    MakeTiles(renderer, picture, TilesNear(picture, dst, flipX, flipY, clip, kAheadPixels), false);
    Keep(picture, TilesNear(picture, dst, flipX, flipY, clip, kKeepPixels));
  }
  Draw(renderer, picture, dst, color, flipX, flipY, clip);
  return true;
}

// Draws the cells that meet the clip, scaling when dst differs from the picture's size. Each cell
// is counted as skipped, opaque or mixed, including those that the exact case leaves out in one
// step.
void ChunkCache::Draw(SDL_Renderer* renderer, Picture& picture, const SDL_Rect& dst, SDL_Color color, bool flipX,
                      bool flipY, const SDL_Rect& clip) {
  picture.lastUsed = textures_.frame();
  const double fx = static_cast<double>(dst.w) / picture.width;
  const double fy = static_cast<double>(dst.h) / picture.height;
  // Drawn at its own size (the usual case), only the cells under the clip are looked at.
  int cx0 = 0;
  int cx1 = picture.columns - 1;
  int cy0 = 0;
  int cy1 = picture.rows - 1;
  const bool exact = dst.w == picture.width && dst.h == picture.height;
  if (exact) {
    // Turns a span of pixels into first and last cell along one axis. The end is exclusive, hence
    // to - 1: a clip ending exactly on a cell border must not take in the next cell. An empty span
    // gives 0 and -1, so the loops do not run.
    auto range = [](int from, int to, int size, bool flip, int cells, int& first, int& last) {
      from = std::clamp(from, 0, size);
      to = std::clamp(to, 0, size);
      if (flip) std::tie(from, to) = std::make_pair(size - to, size - from);
      if (to <= from) {
        first = 0;
        last = -1;
        return;
      }
      first = from / kCellSize;
      last = std::min(cells - 1, (to - 1) / kCellSize);
    };
    range(clip.x - dst.x, clip.x + clip.w - dst.x, picture.width, flipX, picture.columns, cx0, cx1);
    range(clip.y - dst.y, clip.y + clip.h - dst.y, picture.height, flipY, picture.rows, cy0, cy1);
    const int looked = std::max(0, cx1 - cx0 + 1) * std::max(0, cy1 - cy0 + 1);
    counts_.skipped += picture.columns * picture.rows - looked;
  }
  // Edges from the picture's own grid, so neighbouring cells meet without a seam.
  auto edge = [exact](int v, double f) { return exact ? v : static_cast<int>(std::lround(v * f)); };
  for (int cy = cy0; cy <= cy1; ++cy) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      Cell& cell = picture.cells[static_cast<size_t>(cy) * static_cast<size_t>(picture.columns) + static_cast<size_t>(cx)];
      const int px0 = cx * kCellSize;
      const int py0 = cy * kCellSize;
      const int px1 = std::min(picture.width, px0 + kCellSize);
      const int py1 = std::min(picture.height, py0 + kCellSize);
      // Mirroring here moves the cell to the other side of the picture; its own pixels are
      // mirrored by the flip flag in Emit.
      int x0 = edge(flipX ? picture.width - px1 : px0, fx);
      int x1 = edge(flipX ? picture.width - px0 : px1, fx);
      int y0 = edge(flipY ? picture.height - py1 : py0, fy);
      int y1 = edge(flipY ? picture.height - py0 : py1, fy);
      SDL_Rect to{dst.x + x0, dst.y + y0, x1 - x0, y1 - y0};
      if (cell.kind == CellKind::Empty || to.w <= 0 || to.h <= 0 || to.x >= clip.x + clip.w ||
          to.x + to.w <= clip.x || to.y >= clip.y + clip.h || to.y + to.h <= clip.y) {
        ++counts_.skipped;
        continue;
      }
      // An opaque cell drawn with a faded colour still needs blending, so both alphas must be
      // full.
      const bool replace = cell.kind == CellKind::Opaque && color.a == 255;
      if (replace) {
        ++counts_.opaque;
      } else {
        ++counts_.mixed;
      }
      CellDraw draw{cell.texture, to, replace, color,
                    (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0)};
      // With a sink set, nothing reaches the renderer here; the draw carries all that Emit needs
      // to run later.
      if (sink_ != nullptr) {
        sink_->push_back(draw);
      } else {
        Emit(renderer, draw);
      }
    }
  }
}

// Sets every texture state anew for each draw, because one texture can serve cells of several
// pictures with different tints, fades and blend modes.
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

// Draws an SVG file from cells. False means nothing was drawn, because the size or file does not
// suit or no picture could be had, and the caller has to draw it some other way.
bool ChunkCache::DrawSvg(SDL_Renderer* renderer, const std::string& filePath, const SDL_Rect& dst, SDL_Color color,
                         bool flipX, bool flipY, const SDL_Rect& clip) {
  if (!Suits(dst.w, dst.h) || !textures_.IsSvgFile(filePath)) return false;
  if (textures_.HasRegions(filePath)) {
    // Once made in regions, a source stays so while it lives, so a zoom that crosses the
    // threshold never draws a picture with tiles missing as if it were whole.
    auto track = tracks_.find(filePath);
    auto shown = track != tracks_.end() ? pictures_.find(track->second.current) : pictures_.end();
    if (static_cast<int64_t>(dst.w) * dst.h >= regionalMinPixels_ ||
        (shown != pictures_.end() && shown->second.regional)) {
      return DrawRegional(renderer, filePath, dst, color, flipX, flipY, clip);
    }
  }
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
          // The old picture is put aside before current is overwritten, and EndFrame frees it.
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

// Queues a picture to be made before it is first drawn. Nothing is rasterised here, and sizes
// already made or queued are ignored.
void ChunkCache::PrewarmSvg(const std::string& filePath, int width, int height) {
  if (!Suits(width, height) || !textures_.IsSvgFile(filePath)) return;
  // A regional picture is made where the view will be, known only when it is drawn.
  if (static_cast<int64_t>(width) * height >= regionalMinPixels_ && textures_.HasRegions(filePath)) return;
  if (pictures_.count(filePath + SizeKey(width, height)) != 0) return;
  for (const Pending& p : pending_) {
    if (p.file == filePath && p.width == width && p.height == height) return;
  }
  // Started one at a time by EndFrame: a full-size raster of a large picture is tens of
  // megabytes, and only one should wait to be cut at any moment.
  pending_.push_back(Pending{filePath, width, height});
}

namespace {

// Names a part by its owner's address: address 4096 and part 2 give "#4096/2". Another object
// later at the same address gets the same name, so the content key has to tell their contents
// apart.
std::string ComposedSource(const void* owner, int part) {
  return "#" + std::to_string(reinterpret_cast<uintptr_t>(owner)) + "/" + std::to_string(part);
}

}  // namespace

bool ChunkCache::HasComposed(const void* owner, int part, uint64_t contentKey, int width, int height) const {
  return pictures_.count(ComposedSource(owner, part) + ":" + std::to_string(contentKey) + SizeKey(width, height)) != 0;
}

// Treats the whole picture as a single row. Holding compose by reference is enough, as the
// callback is not stored beyond the call.
bool ChunkCache::DrawComposed(SDL_Renderer* renderer, const void* owner, int part, uint64_t contentKey,
                              const SDL_Rect& dst, SDL_Color color, const SDL_Rect& clip,
                              const std::function<void(SDL_Renderer*)>& compose) {
  return DrawComposed(renderer, owner, part, contentKey, dst, color, clip, 1,
                      [&compose](SDL_Renderer* r, int, int) { compose(r); });
}

// Opens a new render target for a picture and discards any half-drawn one. If the texture can't be
// created, composing is left blank, so its key matches no picture.
bool ChunkCache::StartComposing(SDL_Renderer* renderer, Composing& composing, const std::string& key, int width,
                                int height, int rows) {
  StopComposing(composing);
  composing.target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (composing.target == nullptr) return false;
  composing.key = key;
  composing.width = width;
  composing.height = height;
  composing.rows = rows;
  composing.done = 0;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_BlendMode drawBlend = SDL_BLENDMODE_BLEND;
  SDL_GetRenderDrawBlendMode(renderer, &drawBlend);
  SDL_SetRenderTarget(renderer, composing.target);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  // A new target's content is undefined. Cleared to transparent, the parts compose leaves
  // untouched become empty cells.
  SDL_RenderClear(renderer);
  SDL_SetRenderTarget(renderer, previous);
  SDL_SetRenderDrawBlendMode(renderer, drawBlend);
  return true;
}

// Draws the next rows into the target and puts the previous target back. With 10 rows, 8 done and
// a count of 4, compose is called for 2 rows from row 8.
void ChunkCache::ComposeRowsNow(SDL_Renderer* renderer, Composing& composing, int count, const ComposeRows& compose) {
  count = std::min(count, composing.rows - composing.done);
  if (count <= 0) return;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, composing.target);
  compose(renderer, composing.done, count);
  // Switching back runs the queued drawing into the target now.
  SDL_SetRenderTarget(renderer, previous);
  composing.done += count;
}

// Draws the rows still missing, reads the target back into memory and cuts it into cells, which
// need their pixels there for hashing and the alpha test. The target is given up in either case,
// so after a failure the picture starts again from row 0.
bool ChunkCache::FinishComposing(SDL_Renderer* renderer, Composing& composing, const ComposeRows& compose) {
  ComposeRowsNow(renderer, composing, composing.rows - composing.done, compose);
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, composing.width, composing.height, 32, SDL_PIXELFORMAT_ARGB8888);
  bool built = false;
  if (pixels != nullptr) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    // SDL_RenderReadPixels reads from the current render target, so it has to be switched for the
    // read.
    SDL_SetRenderTarget(renderer, composing.target);
    const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) == 0;
    SDL_SetRenderTarget(renderer, previous);
    built = read && Build(renderer, composing.key, pixels);
    SDL_FreeSurface(pixels);
  }
  StopComposing(composing);
  return built;
}

void ChunkCache::StopComposing(Composing& composing) {
  if (composing.target != nullptr) SDL_DestroyTexture(composing.target);
  composing = Composing{};
}

// Draws a part that the caller composes by callback. A picture of this content and size is drawn
// at once; the same content in another size is drawn scaled while the new one is made over several
// frames; new content is made within the call. False means nothing was drawn and the caller must
// draw the part itself.
bool ChunkCache::DrawComposed(SDL_Renderer* renderer, const void* owner, int part, uint64_t contentKey,
                              const SDL_Rect& dst, SDL_Color color, const SDL_Rect& clip, int rows,
                              const ComposeRows& compose) {
  if (!Suits(dst.w, dst.h)) return false;
  const std::string source = ComposedSource(owner, part);
  const std::string key = source + ":" + std::to_string(contentKey) + SizeKey(dst.w, dst.h);
  Track& track = Follow(source, dst.w, dst.h);
  auto it = pictures_.find(key);
  if (it != pictures_.end()) {
    Draw(renderer, it->second, dst, color, false, false, clip);
    return true;
  }
  auto old = track.current.empty() ? pictures_.end() : pictures_.find(track.current);
  const bool moving = track.stableFrames < kStableFrames;
  // The closing "@" keeps content 1 from matching content 12: "#4096/2:1@" is no prefix of
  // "#4096/2:12@800x600".
  if (old != pictures_.end() && old->first.rfind(source + ":" + std::to_string(contentKey) + "@", 0) == 0) {
    // A new size of what it showed (the end of a zoom resizes every block at once): the
    // old picture drawn scaled while the size moves, and while the new one is made a few
    // rows a frame.
    if (moving || !ComposeStep(renderer, source, key, dst.w, dst.h, rows, compose)) {
      Draw(renderer, old->second, dst, color, false, false, clip);
      return true;
    }
    it = pictures_.find(key);
  } else {
    // Content that changes while its size moves is not cached yet, since each frame's picture
    // would be outdated by the next; the caller draws it directly.
    if (moving && old != pictures_.end()) return false;
    // New content, or nothing to stand in: made now.
    Composing& composing = composing_[source];
    // A picture that PrepareComposed has begun under the same key is carried on from its last row;
    // any other is started over.
    if (composing.key != key && !StartComposing(renderer, composing, key, dst.w, dst.h, rows)) {
      composing_.erase(source);
      return false;
    }
    const bool built = FinishComposing(renderer, composing, compose);
    composing_.erase(source);
    if (!built) return false;
    if (old != pictures_.end()) {
      // Replacing a picture takes this frame's turn, so ComposeStep and replacement builds in
      // DrawSvg hold back until the next frame. A first picture does not take it.
      buildFrame_ = textures_.frame();
      retired_.push_back(track.current);
    }
    track.current = key;
    it = pictures_.find(key);
  }
  Draw(renderer, it->second, dst, color, false, false, clip);
  return true;
}

// Makes a picture ahead of its first draw, a step per frame, so it has to be called in each of
// those frames. The size must first hold for kStableFrames. Once the picture is there, each call
// keeps it from being freed as idle.
void ChunkCache::PrepareComposed(SDL_Renderer* renderer, const void* owner, int part, uint64_t contentKey, int width,
                                 int height, int rows, const ComposeRows& compose) {
  if (!Suits(width, height)) return;
  const uint64_t frame = textures_.frame();
  const std::string source = ComposedSource(owner, part);
  const std::string key = source + ":" + std::to_string(contentKey) + SizeKey(width, height);
  Track& track = Follow(source, width, height);
  auto it = pictures_.find(key);
  if (it != pictures_.end()) {
    it->second.lastUsed = frame;
    return;
  }
  if (track.stableFrames < kStableFrames) return;
  ComposeStep(renderer, source, key, width, height, rows, compose);
}

// Advances one unfinished picture by a share of its rows. Among all sources one step is taken per
// frame, and none after a build in that frame. It returns true in the call that completes the
// picture and makes it the source's current one.
bool ChunkCache::ComposeStep(SDL_Renderer* renderer, const std::string& source, const std::string& key, int width,
                             int height, int rows, const ComposeRows& compose) {
  const uint64_t frame = textures_.frame();
  if (prepareFrame_ == frame || buildFrame_ == frame) return false;
  prepareFrame_ = frame;
  Composing& composing = composing_[source];
  if (composing.key != key && !StartComposing(renderer, composing, key, width, height, rows)) {
    composing_.erase(source);
    return false;
  }
  composing.lastFrame = frame;
  // Rounded up so that no row is left over: if kComposeFrames were 4, 10 rows would go as 3, 3, 3
  // and 1, with the readback and cutting in the frame after.
  const int share = (rows + kComposeFrames - 1) / kComposeFrames;
  if (composing.done < composing.rows && share < composing.rows) {
    ComposeRowsNow(renderer, composing, share, compose);
    return false;
  }
  // Every row drawn in earlier frames (or a picture of one share): its cells now.
  const bool built = FinishComposing(renderer, composing, compose);
  composing_.erase(source);
  if (!built) return false;
  buildFrame_ = frame;
  Track& track = tracks_[source];
  if (!track.current.empty() && track.current != key) retired_.push_back(track.current);
  track.current = key;
  return true;
}

// Must run after the frame's draws are emitted, as it destroys textures, and before the texture
// cache's frame number moves on, as the Keep marks count for the current frame alone.
void ChunkCache::EndFrame() {
  const uint64_t frame = textures_.frame();
  for (auto it = composing_.begin(); it != composing_.end();) {
    // Drawings not continued for a while, such as those of an owner that is gone, give their
    // target back.
    if (frame - it->second.lastFrame > kIdleFrames) {
      StopComposing(it->second);
      it = composing_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [key, picture] : pictures_) {
    if (!picture.regional) continue;
    FreeTilesNotKept(picture);
    ForgetAsked(picture, false);
  }
  // Pictures replaced by a new size go only now: cells of theirs may be in this frame.
  for (const std::string& key : retired_) {
    auto it = pictures_.find(key);
    if (it == pictures_.end()) continue;
    bool current = false;
    // A size can come back into use after it was put on the list, so a picture that a track still
    // shows or is making is spared. If it falls out of use later, the idle sweep below finds it.
    for (const auto& [source, track] : tracks_) current = current || track.current == key || track.incoming == key;
    if (current) continue;
    ForgetAsked(it->second, true);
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
    // The first in the queue holds up the rest until its raster arrives, which keeps a single
    // full-size raster in flight.
    if (raster.surface == nullptr) break;
    if (Build(textures_.renderer(), key, raster.surface)) {
      pictures_[key].lastUsed = frame;
      Track& track = tracks_[next.file];
      track.width = next.width;
      track.height = next.height;
      track.lastFrame = frame;
      // A picture already shown for this file stays current; DrawSvg finds the prewarmed one by
      // its key when that size is drawn.
      if (track.current.empty()) track.current = key;
    }
    SDL_FreeSurface(raster.surface);
    // Erased last, because next refers to this element.
    pending_.erase(pending_.begin());
    break;  // one picture a frame
  }
  // Drawing or preparing a picture renews lastUsed, so what goes here has been out of use for more
  // than kIdleFrames frames.
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (frame - it->second.lastUsed > kIdleFrames) {
      ForgetAsked(it->second, true);
      Free(it->second);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
  // Without its track a source counts as new, so its next draw makes a picture at once unless one
  // of the right size exists.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (frame - it->second.lastFrame > kIdleFrames) {
      it = tracks_.erase(it);
    } else {
      ++it;
    }
  }
  // Reported after all the freeing above, so the texture cache gets the total that really remains.
  textures_.SetExternalBytes(bytes_);
#ifdef __GLIBC__
  // Tiles come and go in small blocks among others that stay: without this, the
  // allocator keeps their pages though nothing uses them.
  if (freedSinceTrim_ >= kTrimBytes && frame - trimFrame_ >= kTrimFrames) {
    malloc_trim(0);
    freedSinceTrim_ = 0;
    trimFrame_ = frame;
  }
#endif
}

}  // namespace engine
