#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class TextureCache;

// Large upright pictures (background tiles, blocks of a tile map) pre-composed at the size
// they are drawn and cut into cells of kCellSize pixels, each known to be empty, opaque
// or mixed. A frame then copies cells 1:1 — the software renderer's fast path — skips
// the empty ones, blends only the mixed ones and leaves cells off the screen alone.
//
// A picture is made again only when its drawn size has held for kStableFrames frames
// (an SVG is rasterised at exactly that size on the raster worker); while the size moves
// (a camera zoom) the last picture is drawn scaled. Memory counts against the texture
// cache's budget; pictures not drawn for kIdleFrames frames are freed.
class ChunkCache {
 public:
  static constexpr int kCellSize = 64;             // px
  static constexpr int kMinSide = 256;             // px; smaller pictures are drawn directly
  static constexpr int64_t kMaxPixels = 8192LL * 4096LL;  // larger pictures are drawn directly
  static constexpr int kStableFrames = 6;
  static constexpr uint64_t kIdleFrames = 120;

  explicit ChunkCache(TextureCache& textures) : textures_(textures) {}
  ~ChunkCache();
  ChunkCache(const ChunkCache&) = delete;
  ChunkCache& operator=(const ChunkCache&) = delete;

  // True when a picture of width x height pixels is worth chunking.
  static bool Suits(int width, int height);

  // The whole SVG `filePath` drawn into `dst` (renderer pixels; its size is the
  // picture's), tinted by `color` (rgb mod and alpha), mirrored as asked; only the
  // part inside `clip` is drawn. False when the file cannot be drawn this way.
  bool DrawSvg(SDL_Renderer* renderer, const std::string& filePath, const SDL_Rect& dst, SDL_Color color,
               bool flipX, bool flipY, const SDL_Rect& clip);
  // Starts the SVG's picture at width x height on the raster worker (prewarming).
  void PrewarmSvg(const std::string& filePath, int width, int height);

  // A picture drawn by `compose` (into a transparent target of dst's size, origin at its
  // top left) and kept under (owner, part, contentKey): the key must change whenever the
  // pixels would. Pictures of one owner's part replace each other. While the size moves
  // the previous picture is drawn scaled; false when there is none (draw directly).
  bool DrawComposed(SDL_Renderer* renderer, const void* owner, int part, uint64_t contentKey, const SDL_Rect& dst,
                    SDL_Color color, const SDL_Rect& clip, const std::function<void(SDL_Renderer*)>& compose);

  // One cell to copy: what the Draw calls produce.
  struct CellDraw {
    SDL_Texture* texture = nullptr;
    SDL_Rect to{};          // renderer pixels
    bool replace = false;   // opaque at full alpha: copied without blending, hides what is under it
    SDL_Color color{255, 255, 255, 255};
    int flip = SDL_FLIP_NONE;
  };
  // While a sink is set the Draw calls add their cells to it instead of drawing them, so
  // the caller can drop the cells that later opaque ones hide; Emit draws one.
  void SetSink(std::vector<CellDraw>* sink) { sink_ = sink; }
  static void Emit(SDL_Renderer* renderer, const CellDraw& cell);

  // Frees idle pictures and tells the texture cache what the rest weighs.
  void EndFrame();
  size_t bytes() const { return bytes_; }
  size_t pictureCount() const { return pictures_.size(); }
  // Cells copied by the last frames, by kind (for tests and benches).
  struct Counts {
    int opaque = 0;
    int mixed = 0;
    int skipped = 0;  // empty or off the clip
  };
  const Counts& counts() const { return counts_; }
  void ResetCounts() { counts_ = Counts{}; }

 private:
  enum class CellKind : uint8_t { Empty, Opaque, Mixed };
  struct Cell {
    SDL_Texture* texture = nullptr;
    CellKind kind = CellKind::Empty;
  };
  struct Picture {
    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    std::vector<Cell> cells;
    size_t bytes = 0;
    uint64_t lastUsed = 0;
  };
  // What one source (a file, an owner) showed last and how long its size has held.
  struct Track {
    int width = 0;
    int height = 0;
    int stableFrames = 0;
    uint64_t lastFrame = 0;
    std::string current;  // key of its newest picture ("" = none)
  };

  bool Build(SDL_Renderer* renderer, const std::string& key, SDL_Surface* surface);
  void Draw(SDL_Renderer* renderer, Picture& picture, const SDL_Rect& dst, SDL_Color color, bool flipX, bool flipY,
            const SDL_Rect& clip);
  Track& Follow(const std::string& source, int width, int height);
  void Free(Picture& picture);

  TextureCache& textures_;
  std::map<std::string, Picture> pictures_;
  std::map<std::string, Track> tracks_;
  struct Pending {
    std::string file;
    int width = 0;
    int height = 0;
  };
  std::vector<Pending> pending_;  // prewarmed pictures still on the worker
  size_t bytes_ = 0;
  Counts counts_;
  std::vector<CellDraw>* sink_ = nullptr;
  std::vector<std::string> retired_;  // replaced pictures, freed at EndFrame
  uint64_t buildFrame_ = UINT64_MAX;   // the frame that last cut a new size into cells
};

}  // namespace engine
