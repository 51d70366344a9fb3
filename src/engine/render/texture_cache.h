#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/raster_worker.h"

namespace engine {

class Resources;
class SvgRegion;

// A texture rasterised from an image file at some scale.
struct CachedTexture {
  SDL_Texture* texture = nullptr;  // owned by the cache; null when the file failed
  int pixelWidth = 0;              // texture size in pixels
  int pixelHeight = 0;
  float nativeWidth = 0.0f;        // the image's own size (SVG user units / PNG pixels)
  float nativeHeight = 0.0f;
  float scale = 1.0f;              // texture pixels per native unit
  bool opaque = false;             // no transparent pixel: drawn without blending
  // Where the texture's top left lies in the image (native units): 0, 0 for a whole
  // image, the part's corner for a part of a large sheet.
  float originX = 0.0f;
  float originY = 0.0f;
  bool standIn = false;            // another bucket than the one asked for (Get sets it)
};

// Textures for one SDL_Renderer, within a byte budget.
//
// Each file is read once; an SVG's own size comes from its root tag. SVGs are
// rasterised (SDL_image) in a few size buckets, kBucketsPerOctave per doubling of the
// scale, and drawn scaled from the nearest larger bucket, so a zoom or a resized window
// does not rasterise again at every step; other formats load at their own size. A
// bucket not cached yet is made on the raster worker while a cached neighbour serves;
// only a file with no raster at all is rasterised in the frame that first draws it
// (Prewarm avoids that).
//
// A sprite that is a small part of a sheet whose whole raster would be large (the
// room's walls: one of several variants side by side) is rasterised alone, with a pixel
// of its neighbours around it for filtering; the pixels are those of the whole raster.
//
// Memory: rasters, baked textures and the chunk cache's pictures count against
// budgetBytes. A new raster first frees what the current frame has not drawn (or only
// baked from) if it would not fit otherwise; EndFrame frees the least recently used
// rasters not drawn in the current frame until the total fits, and rasters idle for ten
// seconds even under it. A prewarmed raster is spared for kPrewarmKeepFrames, so the
// scene it is for still finds it after a fade. What one frame draws is never freed under
// it: the budget is a bound on what is kept beyond that. The chunk cache frees its idle
// pictures itself.
// Cost: Get is a map lookup once cached; a first raster costs about a millisecond per
// 100k pixels of SVG.
class TextureCache {
 public:
  static constexpr int kBucketsPerOctave = 4;
  // A bucket this much smaller than the wanted scale still serves (drawn up by at most
  // 2 %, which no one sees), so a scale just above a bucket does not double the memory.
  static constexpr float kBucketSlack = 0.02f;
  static constexpr float kMinScale = 1.0f / 16.0f;
  static constexpr float kMaxScale = 8.0f;
  // The largest raster made: beyond it the scale is lowered (drawn up, a little soft).
  static constexpr int64_t kMaxRasterPixels = 4096LL * 4096LL;
  static constexpr size_t kDefaultBudgetBytes = size_t{160} << 20;
  // Entries not drawn for this many frames go even under the budget, so a scene's
  // pictures do not stay resident through the next scenes (about 10 s at 60 frames/s).
  static constexpr uint64_t kIdleFrames = 600;
  // A prewarmed raster is not freed for the budget this many frames after it is made:
  // the scene it is for comes after a fade.
  static constexpr uint64_t kPrewarmKeepFrames = 120;

  explicit TextureCache(SDL_Renderer* renderer, size_t budgetBytes = kDefaultBudgetBytes);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // `filePath` is a path on disk; `scale` the wanted texture pixels per native unit.
  // The entry may be of another bucket than asked (see above); its `scale` says which.
  // The reference stays valid until the next EndFrame.
  const CachedTexture& Get(const std::string& filePath, float scale);
  // The same for the part `part` (native units, origin top left) of the image: a raster
  // of just that part when the whole one would be large and the part is a small share
  // of it, else the whole image's entry.
  const CachedTexture& Get(const std::string& filePath, float scale, const Rect& part);
  // Whole rasters at least this large are not made for a part of at most kPartShare of them.
  static constexpr int64_t kPartMinPixels = 2048LL * 2048LL;
  static constexpr double kPartShare = 0.5;
  // The texture file of a sprite's texture resource path ("Sprites/Demo/panel" ->
  // its .svg, else .png, under the resource roots), remembered per path so drawing
  // does not touch the file system each frame. Null texture when there is no file.
  const CachedTexture& GetResource(Resources& resources, const std::string& texturePath, float scale);
  const CachedTexture& GetResource(Resources& resources, const std::string& texturePath, float scale,
                                   const Rect& part);
  // Starts rasterising the bucket of `scale` on the worker, so a later Get finds it
  // ready. Cheap when cached or queued already.
  void Prewarm(const std::string& filePath, float scale);
  void PrewarmResource(Resources& resources, const std::string& texturePath, float scale);
  // Prewarms what Get(..., part) will want.
  void PrewarmResource(Resources& resources, const std::string& texturePath, float scale, const Rect& part);
  // `texture` (an entry's) was only copied into a baked texture: unless something draws
  // it again in this frame, it is the first to go when memory is short.
  void Release(SDL_Texture* texture);
  // The file on disk of a texture resource path ("" when there is none), remembered.
  const std::string& FileOf(Resources& resources, const std::string& texturePath);

  // An SVG rasterised at exactly width x height pixels, for pictures ChunkCache cuts
  // into cells. When the raster is ready it is handed over (the caller owns the
  // surface); otherwise it is started on the worker (once) and a null surface comes
  // back, or with `wait` the raster is made (or waited for) now.
  Raster TakeExact(const std::string& filePath, int width, int height, bool wait);
  // The size of the raster TakeExact(width, height) makes: the loader keeps the image's
  // proportions, so a side may differ from the one asked by a pixel.
  std::pair<int, int> ExactSize(const std::string& filePath, int width, int height);
  // The part `part` (pixels) of that raster alone, rasterised from the document with its
  // root's view narrowed to the part, so no raster of the whole picture is made. As
  // TakeExact otherwise: null until the worker is done, unless `wait`.
  Raster TakeRegion(const std::string& filePath, int width, int height, const SDL_Rect& part, bool wait);
  // A region asked for but no longer wanted: its job is dropped, or its raster freed
  // when it comes.
  void ForgetRegion(const std::string& filePath, int width, int height, const SDL_Rect& part);
  // True when TakeRegion can cut parts of the SVG file (its root element was read).
  bool HasRegions(const std::string& filePath);
  // True when an SVG file can be read (its size known).
  bool IsSvgFile(const std::string& filePath);

  // The one colour of a texture resource every pixel of which has it (a dimming panel),
  // known once any raster of its file was made; null otherwise. Such a picture is drawn
  // as a fill: the same pixels, without stretching a picture.
  const SDL_Color* UniformColor(Resources& resources, const std::string& texturePath);

  // The image's own size (SVG: from its root tag, without rasterising).
  std::pair<float, float> NativeSize(const std::string& filePath);

  // Textures that drawing code makes itself (a nine-slice baked at its drawn size, a
  // label's text), owned here so they die with the renderer, never after it. `owner`
  // and `key` identify the picture (the key must change whenever its pixels would).
  // An entry not used for kBakedKeepFrames frames is freed by EndFrame.
  static constexpr int kBakedKeepFrames = 120;
  SDL_Texture* FindBaked(const void* owner, uint64_t key);
  // Takes ownership; replaces (and frees) the owner's previous texture.
  void StoreBaked(const void* owner, uint64_t key, SDL_Texture* texture);
  size_t BakedCount() const { return baked_.size(); }
  size_t bakedBytes() const { return bakedBytes_; }

  // Finished worker rasters become textures; entries over the budget are freed.
  void EndFrame();
  uint64_t frame() const { return frame_; }

  // Memory of other users of the budget (ChunkCache), so eviction sees the total.
  void SetExternalBytes(size_t bytes) { externalBytes_ = bytes; }
  size_t bytes() const { return rasterBytes_ + bakedBytes_ + externalBytes_; }
  size_t budget() const { return budget_; }
  void SetBudget(size_t bytes) { budget_ = bytes; }
  // The budget for drawing into width x height pixels: kDefaultBudgetBytes at 1280 x 720
  // and below, less for larger outputs, whose frames themselves take more of the memory
  // the game may use (64 MB at 2560 x 1440, never below kMinBudgetBytes).
  static size_t BudgetFor(int width, int height);
  static constexpr size_t kMinBudgetBytes = size_t{48} << 20;
  // Rasters drawn within this many frames are not freed for the budget (0: only the
  // current frame's are kept), so art drawn now and then (an effect, a sheet's frames)
  // is not made again every time it comes back.
  void SetKeepRecentFrames(uint64_t frames) { keepRecent_ = frames; }

  // The bucket scale serving `wantedScale`: the smallest 2^(k / kBucketsPerOctave) not
  // below wantedScale × (1 − kBucketSlack), within kMinScale..kMaxScale.
  static float RasterScaleFor(float wantedScale);
  void Clear();
  size_t Size() const { return textures_.size(); }
  // SVG rasterisations done so far (worker included): what the buckets keep low.
  uint64_t rasterisations() const { return rasterisations_; }
  SDL_Renderer* renderer() const { return renderer_; }

  // Rasterises without a renderer (tests, screenshots of single sprites).
  // Returns an ARGB8888 surface owned by the caller, or null.
  static SDL_Surface* Rasterise(const std::string& filePath, float scale, float* nativeWidth,
                                float* nativeHeight);

 private:
  struct File {
    size_t id = 0;  // index in files_
    std::string path;
    bool svg = false;
    bool failed = false;
    std::shared_ptr<const std::string> bytes;
    float nativeWidth = 0.0f;
    float nativeHeight = 0.0f;
    bool uniform = false;  // a raster of it had every pixel uniformColor
    SDL_Color uniformColor{0, 0, 0, 0};
    bool regionRead = false;  // `region` looked for (an SVG's root, for parts)
    std::shared_ptr<const SvgRegion> region;
  };
  struct Entry {
    CachedTexture texture;
    size_t bytes = 0;
    uint64_t lastUsed = 0;
    int usesThisFrame = 0;
    bool released = false;  // drawn this frame only into a baked texture
    uint64_t keepUntil = 0;  // prewarmed: waits this long for the scene that wants it
  };
  // A part of an image at a bucket: the region in pixels of the whole raster.
  struct Part {
    size_t file = 0;
    int bucket = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int wholeWidth = 0, wholeHeight = 0;
    float scale = 1.0f;  // the whole raster's pixels per native unit
  };

  File* FileFor(const std::string& filePath);
  int BucketFor(const File& file, float scale) const;
  static float BucketScale(int bucket);
  uint64_t KeyOf(const File& file, int bucket) const;
  // Rasterises now (or takes the worker's result) and stores the entry.
  Entry& Make(File& file, int bucket);
  Entry& Store(File& file, int bucket, Raster raster);
  // The raster as the entry's texture (freed after), its size, opacity and bytes.
  void Upload(const File& file, Raster& raster, Entry& entry);
  void SubmitToWorker(const File& file, int bucket);
  void CollectWorker();
  // Frees entries this frame has not drawn, least recently used first, until `extra`
  // more bytes fit the budget (or everything idle too long is gone).
  void Evict(size_t extra = 0);
  bool Evictable(const Entry& entry) const {
    if (entry.released) return frame_ >= entry.keepUntil;
    return entry.lastUsed + keepRecent_ < frame_ && frame_ >= entry.keepUntil;
  }
  // The key of `part` of the file at a bucket, when it is rasterised on its own (0 when
  // the whole raster serves). `lookOnly`: no new key is made.
  uint64_t PartKey(File& file, int bucket, const Rect& part, bool lookOnly = false);
  const CachedTexture& StandIn(Entry& entry);
  void MarkUsed(Entry& entry);
  Entry& StorePart(uint64_t key, Raster raster);
  std::shared_ptr<const std::string> PartDocument(const Part& part);
  void SubmitPart(uint64_t key);
  Entry& MakePart(uint64_t key);
  static size_t TextureBytes(SDL_Texture* texture);

  SDL_Renderer* renderer_;
  size_t budget_;
  size_t rasterBytes_ = 0;
  size_t externalBytes_ = 0;
  size_t bakedBytes_ = 0;
  uint64_t keepRecent_ = 0;
  uint64_t rasterisations_ = 0;
  std::vector<std::unique_ptr<File>> files_;  // index = id in keys
  std::map<std::string, size_t> fileIndex_;
  std::map<uint64_t, Entry> textures_;  // key: file id, bucket
  std::map<std::pair<const Resources*, std::string>, std::string> located_;  // "" = none found
  CachedTexture missing_;
  CachedTexture standIn_;  // what Get returned last when it was a stand-in
  struct Baked {
    uint64_t key = 0;
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
    size_t bytes = 0;
  };
  std::map<const void*, Baked> baked_;
  uint64_t frame_ = 0;
  struct Exact {
    Raster raster;
    uint64_t arrived = 0;  // frame
  };
  std::map<uint64_t, Exact> exact_;  // finished exact rasters not taken yet
  // Keys of parts: this bit and a number; what each stands for.
  std::map<std::tuple<size_t, int, int, int, int, int>, uint64_t> partKeys_;
  std::map<uint64_t, Part> parts_;
  struct Region {
    size_t file = 0;
    float scale = 1.0f;
    SDL_Rect part{};
  };
  std::map<std::tuple<size_t, int, int, int, int, int, int>, uint64_t> regionKeys_;
  std::map<uint64_t, Region> regions_;
  std::set<uint64_t> unwanted_;  // regions running on the worker that nobody will take
  bool ReadRegion(File& file);
  std::unique_ptr<RasterWorker> worker_;
};

}  // namespace engine
