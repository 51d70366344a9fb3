#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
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
//
// A picture of more than regionalMinPixels (a background drawn larger than the window)
// is made only where the view is: in tiles of kTileCells x kTileCells cells, each
// rasterised on its own from the document with its view narrowed to the tile. Tiles near
// the view's edge are made on the raster worker ahead of the scroll, tiles far from it
// freed; a tile the view shows before it is ready is made in the frame. When the drawn
// size changes, the old picture is drawn scaled until the new one has every tile the
// view shows; no more than these two sizes of one source are alive.
class ChunkCache {
 public:
  static constexpr int kCellSize = 64;             // px
  static constexpr int kMinSide = 256;             // px; smaller pictures are drawn directly
  static constexpr int64_t kMaxPixels = 8192LL * 4096LL;  // larger pictures are drawn directly
  static constexpr int kStableFrames = 6;
  static constexpr uint64_t kIdleFrames = 120;
  static constexpr int64_t kRegionalMinPixels = 2048LL * 2048LL;
  static constexpr int kTileCells = 4;          // a tile: 256 x 256 px
  static constexpr int kAheadPixels = 128;      // tiles this near the view are made ahead
  static constexpr int kKeepPixels = 256;       // tiles farther from the view are freed

  explicit ChunkCache(TextureCache& textures);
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
  // Whether DrawComposed has the picture of (owner, part, contentKey) at width x height
  // already, so drawing it needs no compose.
  bool HasComposed(const void* owner, int part, uint64_t contentKey, int width, int height) const;
  bool DrawComposed(SDL_Renderer* renderer, const void* owner, int part, uint64_t contentKey, const SDL_Rect& dst,
                    SDL_Color color, const SDL_Rect& clip, const std::function<void(SDL_Renderer*)>& compose);
  // The same for a picture composed in `rows` steps (rows of tiles, drawn in order):
  // `compose` draws rows [first, first + count).
  using ComposeRows = std::function<void(SDL_Renderer*, int first, int count)>;
  bool DrawComposed(SDL_Renderer* renderer, const void* owner, int part, uint64_t contentKey, const SDL_Rect& dst,
                    SDL_Color color, const SDL_Rect& clip, int rows, const ComposeRows& compose);
  // Makes a picture that is about to be drawn (a block just outside the view) a few rows
  // a frame over kComposeFrames frames, so no frame composes a whole one. Only while its
  // size holds, and one such step a frame in frames that cut nothing else.
  void PrepareComposed(SDL_Renderer* renderer, const void* owner, int part, uint64_t contentKey, int width,
                       int height, int rows, const ComposeRows& compose);
  static constexpr int kComposeFrames = 4;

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
  // Cells made (not empty) of all pictures, and the textures they share.
  size_t cellCount() const;
  size_t textureCount() const { return shared_.size(); }
  void SetRegionalMinPixels(int64_t pixels) { regionalMinPixels_ = pixels; }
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
  // What a cell's pixels hash to: cells of the same pixels (a sky's gradient rows, a
  // hill's solid fill) share one texture.
  struct PixelsKey {
    uint64_t low = 0;
    uint64_t high = 0;
    bool operator==(const PixelsKey&) const = default;
  };
  struct PixelsKeyHash {
    size_t operator()(const PixelsKey& key) const { return static_cast<size_t>(key.low); }
  };
  struct SharedTexture {
    SDL_Texture* texture = nullptr;
    int users = 0;
    size_t bytes = 0;
  };
  struct Cell {
    SDL_Texture* texture = nullptr;
    CellKind kind = CellKind::Empty;
    PixelsKey pixels;
  };
  enum class TileState : uint8_t { None, Asked, Made };
  struct Picture {
    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    std::vector<Cell> cells;
    size_t bytes = 0;
    uint64_t lastUsed = 0;
    // Regional pictures only: which tiles are made.
    bool regional = false;
    std::string file;
    int askWidth = 0;  // the size asked of the rasteriser
    int askHeight = 0;
    int tileColumns = 0;
    int tileRows = 0;
    std::vector<TileState> tiles;
    std::vector<uint8_t> kept;  // tiles near where this frame drew it: not freed at EndFrame
    uint64_t keptFrame = UINT64_MAX;
  };
  struct TileRange {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  };
  // What one source (a file, an owner) showed last and how long its size has held.
  struct Track {
    int width = 0;
    int height = 0;
    int stableFrames = 0;
    uint64_t lastFrame = 0;
    std::string current;  // key of its newest picture ("" = none)
    std::string incoming;  // regional: the next size, drawn once its view's tiles are made
  };

  bool Build(SDL_Renderer* renderer, const std::string& key, SDL_Surface* surface);
  // A composed picture being drawn into its target, rows at a time.
  struct Composing {
    std::string key;  // the picture it becomes
    SDL_Texture* target = nullptr;
    int width = 0;
    int height = 0;
    int rows = 0;
    int done = 0;
    uint64_t lastFrame = 0;
  };
  bool StartComposing(SDL_Renderer* renderer, Composing& composing, const std::string& key, int width, int height,
                      int rows);
  void ComposeRowsNow(SDL_Renderer* renderer, Composing& composing, int count, const ComposeRows& compose);
  // The rest of its rows, then its cells. False when it could not be read back.
  bool FinishComposing(SDL_Renderer* renderer, Composing& composing, const ComposeRows& compose);
  void StopComposing(Composing& composing);
  // One frame's share of composing `key` for `source` (its rows, or at the end its
  // cells): at most one such step a frame, none in a frame that cut another picture.
  // True when the picture was made.
  bool ComposeStep(SDL_Renderer* renderer, const std::string& source, const std::string& key, int width, int height,
                   int rows, const ComposeRows& compose);
  void Draw(SDL_Renderer* renderer, Picture& picture, const SDL_Rect& dst, SDL_Color color, bool flipX, bool flipY,
            const SDL_Rect& clip);
  Track& Follow(const std::string& source, int width, int height);
  void Free(Picture& picture);
  // Regional pictures.
  bool DrawRegional(SDL_Renderer* renderer, const std::string& filePath, const SDL_Rect& dst, SDL_Color color,
                    bool flipX, bool flipY, const SDL_Rect& clip);
  Picture& Regional(const std::string& key, const std::string& filePath, int width, int height);
  TileRange TilesNear(const Picture& picture, const SDL_Rect& dst, bool flipX, bool flipY, const SDL_Rect& clip,
                      int margin) const;
  // Makes the tiles of `range` not made yet: those the worker finished, and with `now`
  // every other one in this frame. True when all of them are made.
  bool MakeTiles(SDL_Renderer* renderer, Picture& picture, const TileRange& range, bool now);
  void CutTile(SDL_Renderer* renderer, Picture& picture, int tx, int ty, SDL_Surface* surface, int originX,
               int originY);
  // Tiles near where the picture is drawn stay; EndFrame frees the others.
  void Keep(Picture& picture, const TileRange& range);
  void FreeTilesNotKept(Picture& picture);
  // Tiles asked of the worker that are no longer wanted (all of them with `all`).
  void ForgetAsked(Picture& picture, bool all);
  SDL_Rect TileRect(const Picture& picture, int tx, int ty) const;
  bool MakeCell(SDL_Renderer* renderer, Picture& picture, int cx, int cy, SDL_Surface* surface, int originX,
                int originY);
  // A cell's texture given back: freed with its last user.
  void Release(Picture& picture, Cell& cell);
  void Drop(const std::string& key);

  TextureCache& textures_;
  std::map<std::string, Picture> pictures_;
  std::map<std::string, Track> tracks_;
  struct Pending {
    std::string file;
    int width = 0;
    int height = 0;
  };
  std::vector<Pending> pending_;  // prewarmed pictures still on the worker
  std::map<std::string, Composing> composing_;  // by source
  uint64_t prepareFrame_ = UINT64_MAX;            // the frame that last composed ahead
  std::unordered_map<PixelsKey, SharedTexture, PixelsKeyHash> shared_;
  std::vector<Uint32> cellPixels_;  // one cell's pixels, gathered to be scanned and hashed
  size_t bytes_ = 0;  // of the distinct textures
  Counts counts_;
  std::vector<CellDraw>* sink_ = nullptr;
  std::vector<std::string> retired_;  // replaced pictures, freed at EndFrame
  uint64_t buildFrame_ = UINT64_MAX;   // the frame that last cut a new size into cells
  int64_t regionalMinPixels_ = kRegionalMinPixels;
  size_t freedSinceTrim_ = 0;  // bytes of cells freed since memory was last handed back
  uint64_t trimFrame_ = 0;
};

}  // namespace engine
