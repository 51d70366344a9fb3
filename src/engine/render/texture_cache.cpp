/*
 * Turns image files into SDL textures and keeps them within a byte budget. SVGs are rasterised at
 * stepped scales called buckets, and a 64-bit key names each raster, its high bits telling which
 * kind it is. A look-up returns the cached texture, or a neighbouring bucket while a worker makes
 * the right one, or blocks until the raster exists. Exact rasters and regions bypass the textures
 * and are handed to the caller as surfaces. EndFrame must run once per frame: it collects the
 * worker's results, evicts, and advances the frame counter that ages are measured by.
 */
#include "engine/render/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/render/opaque_texture.h"
#include "engine/render/sdl_image_library.h"
#include "engine/render/svg_region.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

constexpr int kBucketBias = 64;  // buckets are stored shifted so the key part is positive
// Keys of exact rasters: this bit, the file id, the width and the height.
constexpr uint64_t kExactBit = uint64_t{1} << 63;
// Twenty bits per side, so up to 1048575 pixels. TakeExact refuses more, since a longer side would
// spill into the neighbouring field of the key.
constexpr uint64_t kExactSideMask = (uint64_t{1} << 20) - 1;
// Keys of parts of images, and of regions of exact rasters.
constexpr uint64_t kPartBit = uint64_t{1} << 62;
constexpr uint64_t kRegionBit = uint64_t{1} << 61;
// An exact raster nobody took within this many frames is dropped.
constexpr uint64_t kExactKeepFrames = 120;

bool IsSvg(const std::string& path) {
  return path.size() >= 4 && (path.compare(path.size() - 4, 4, ".svg") == 0 ||
                              path.compare(path.size() - 4, 4, ".SVG") == 0);
}

// Null when the file cannot be opened. The text is shared, so a job given to the worker can hold
// it without a copy.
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

// Drops every texture and waiting surface but keeps the file records, the part descriptions and
// their keys, so keys given out before stay valid and files are not read again.
void TextureCache::Clear() {
  for (auto& [key, entry] : textures_) {
    if (entry.texture.texture != nullptr) SDL_DestroyTexture(entry.texture.texture);
  }
  textures_.clear();
  rasterBytes_ = 0;
  located_.clear();
  for (auto& [owner, entry] : baked_) SDL_DestroyTexture(entry.texture);
  baked_.clear();
  bakedBytes_ = 0;
  for (auto& [key, exact] : exact_) SDL_FreeSurface(exact.raster.surface);
  exact_.clear();
  // Null when the destructor calls this, as it resets the worker first.
  if (worker_) {
    for (auto& [key, raster] : worker_->TakeFinished()) SDL_FreeSurface(raster.surface);
  }
}

// Each owner has one baked texture. Another key gives null, and the old texture stays until
// StoreBaked replaces it or EndFrame finds it too old.
SDL_Texture* TextureCache::FindBaked(const void* owner, uint64_t key) {
  auto it = baked_.find(owner);
  if (it == baked_.end() || it->second.key != key) return nullptr;
  it->second.lastUsed = frame_;
  return it->second.texture;
}

size_t TextureCache::TextureBytes(SDL_Texture* texture) {
  int w = 0;
  int h = 0;
  if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return 0;
  return static_cast<size_t>(w) * static_cast<size_t>(h) * 4u;
}

// Takes ownership of the texture, which is destroyed when it is replaced, ages out or the cache is
// cleared. Storing the same texture again under a new key must not destroy it, hence the
// comparison.
void TextureCache::StoreBaked(const void* owner, uint64_t key, SDL_Texture* texture) {
  Baked& entry = baked_[owner];
  if (entry.texture != nullptr && entry.texture != texture) SDL_DestroyTexture(entry.texture);
  bakedBytes_ -= entry.bytes;
  entry = Baked{key, texture, frame_, TextureBytes(texture)};
  bakedBytes_ += entry.bytes;
}

// Only marks the entry. Evict puts marked ones at the head of its list, and a later MarkUsed takes
// the mark off again.
void TextureCache::Release(SDL_Texture* texture) {
  if (texture == nullptr) return;
  for (auto& [key, entry] : textures_) {
    if (entry.texture.texture != texture) continue;
    // Drawn by nothing else this frame: nothing queued still needs it.
    if (entry.lastUsed == frame_ && entry.usesThisFrame <= 1) entry.released = true;
    return;
  }
}

// The count starts over at 1 on the first use in a new frame, so lastUsed has to be compared
// before it is overwritten.
void TextureCache::MarkUsed(Entry& entry) {
  entry.usesThisFrame = entry.lastUsed == frame_ ? entry.usesThisFrame + 1 : 1;
  entry.lastUsed = frame_;
  entry.released = false;
}

const CachedTexture& TextureCache::StandIn(Entry& entry) {
  MarkUsed(entry);
  standIn_ = entry.texture;
  standIn_.standIn = true;
  return standIn_;
}

size_t TextureCache::BudgetFor(int width, int height) {
  constexpr double kDesign = 1280.0 * 720.0;
  constexpr double kLarge = 2560.0 * 1440.0;
  constexpr double kLargeBudget = 64.0 * 1024.0 * 1024.0;
  const double pixels = static_cast<double>(std::max(width, 0)) * static_cast<double>(std::max(height, 0));
  const double full = static_cast<double>(kDefaultBudgetBytes);
  // Falls in a straight line with the pixel count, from the full budget at 1280x720 to 64 MiB at
  // 2560x1440. 1920x1080 lies 5/12 of the way: 1152000 of 2764800 pixels. The clamp holds sizes
  // beyond either end.
  const double budget = full - (full - kLargeBudget) * (pixels - kDesign) / (kLarge - kDesign);
  return static_cast<size_t>(std::clamp(budget, static_cast<double>(kMinBudgetBytes), full));
}

// Bucket 0 is scale 1, and each kBucketsPerOctave steps double it. Negative buckets are scales
// below 1.
float TextureCache::BucketScale(int bucket) {
  return std::exp2(static_cast<float>(bucket) / static_cast<float>(kBucketsPerOctave));
}

float TextureCache::RasterScaleFor(float wantedScale) {
  float clamped = std::clamp(wantedScale, kMinScale, kMaxScale);
  // Rounds up to a bucket, but lets the raster fall short of the wanted scale by the share
  // kBucketSlack before taking the next larger one.
  float steps = std::log2(clamped * (1.0f - kBucketSlack)) * static_cast<float>(kBucketsPerOctave);
  // The small subtraction keeps float noise from costing a bucket: 2.00001 steps would otherwise
  // round up to 3.
  int bucket = static_cast<int>(std::ceil(steps - 1e-4f));
  const int lowest = static_cast<int>(std::lround(std::log2(kMinScale) * kBucketsPerOctave));
  const int highest = static_cast<int>(std::lround(std::log2(kMaxScale) * kBucketsPerOctave));
  return BucketScale(std::clamp(bucket, lowest, highest));
}

// Bitmaps have a single raster, under bucket 0. An SVG's bucket is lowered until the raster fits
// kMaxRasterPixels or the lowest bucket is reached.
int TextureCache::BucketFor(const File& file, float scale) const {
  if (!file.svg) return 0;
  // RasterScaleFor returns the scale of a whole bucket, so the logarithm is an integer but for
  // float error, which the rounding removes.
  int bucket = static_cast<int>(std::lround(std::log2(RasterScaleFor(scale)) * kBucketsPerOctave));
  const int lowest = static_cast<int>(std::lround(std::log2(kMinScale) * kBucketsPerOctave));
  auto pixels = [&](int b) {
    const double s = BucketScale(b);
    return static_cast<double>(file.nativeWidth) * s * static_cast<double>(file.nativeHeight) * s;
  };
  while (bucket > lowest && pixels(bucket) > static_cast<double>(kMaxRasterPixels)) --bucket;
  return bucket;
}

// The file index sits above the low 8 bits, which hold the shifted bucket: file 3 at bucket -2
// gives 3 * 256 + 62 = 830. The path must have been through FileFor already, as the look-up is not
// checked.
uint64_t TextureCache::KeyOf(const File& file, int bucket) const {
  auto it = fileIndex_.find(file.path);
  return (static_cast<uint64_t>(it->second) << 8) | static_cast<uint64_t>(bucket + kBucketBias);
}

// Reads a file once and keeps its record for the life of the cache. Failures are recorded too, so
// a missing file is logged and tried only the first time.
TextureCache::File* TextureCache::FileFor(const std::string& filePath) {
  auto it = fileIndex_.find(filePath);
  if (it != fileIndex_.end()) return files_[it->second].get();
  auto file = std::make_unique<File>();
  // Must equal the position the record gets in files_: parts and finished rasters find their file
  // by it.
  file->id = files_.size();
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

// Consumes the raster: its surface is freed whether or not the texture could be made. On failure
// the entry keeps a null texture and counts no bytes.
void TextureCache::Upload(const File& file, Raster& raster, Entry& entry) {
  CachedTexture& t = entry.texture;
  t.texture = raster.surface->format->format == SDL_PIXELFORMAT_ARGB8888
                  ? CreateArgbTexture(renderer_, raster.surface->pixels, raster.surface->pitch, raster.surface->w,
                                      raster.surface->h, raster.opaque)
                  : SDL_CreateTextureFromSurface(renderer_, raster.surface);
  t.pixelWidth = raster.surface->w;
  t.pixelHeight = raster.surface->h;
  t.opaque = raster.opaque;
  // Taken before the surface is freed, and charged to rasterBytes_ by the caller.
  entry.bytes = SurfaceBytes(raster.surface);
  SDL_FreeSurface(raster.surface);
  raster.surface = nullptr;
  if (t.texture == nullptr) {
    Log::Error("Texture : could not create texture for " + file.path + ": " + SDL_GetError());
    entry.bytes = 0;
    return;
  }
  SDL_SetTextureBlendMode(t.texture, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // Drawn a little smaller or larger than their bucket: filtered, not point-sampled.
  SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
}

// Stores a whole raster under its file and bucket. Callers make sure the key is absent, since
// replacing an entry here would not destroy its old texture. A failed raster is stored with a null
// texture, so look-ups find it instead of trying again.
TextureCache::Entry& TextureCache::Store(File& file, int bucket, Raster raster) {
  ++rasterisations_;
  Entry entry;
  entry.lastUsed = frame_;
  CachedTexture& t = entry.texture;
  t.scale = file.svg ? BucketScale(bucket) : 1.0f;
  if (raster.surface == nullptr) {
    Log::Error("Texture : could not load " + file.path + ": " + IMG_GetError());
    // A bitmap has no other size to try, so the whole file counts as failed. An SVG can still be
    // asked for at other buckets.
    if (!file.svg) file.failed = true;
  } else {
    // Makes room before the texture is created, so the new entry is not yet among the candidates.
    Evict(SurfaceBytes(raster.surface));
    // A bitmap's size is known only once it is decoded; an SVG's was read from its root in
    // FileFor.
    if (!file.svg) {
      file.nativeWidth = static_cast<float>(raster.surface->w);
      file.nativeHeight = static_cast<float>(raster.surface->h);
    }
    t.nativeWidth = file.nativeWidth;
    t.nativeHeight = file.nativeHeight;
    file.uniform = raster.uniform;
    // The pixel is packed as ARGB: 0xFF336699 gives red 0x33, green 0x66, blue 0x99 and alpha
    // 0xFF.
    file.uniformColor = SDL_Color{static_cast<Uint8>(raster.uniformPixel >> 16), static_cast<Uint8>(raster.uniformPixel >> 8),
                                  static_cast<Uint8>(raster.uniformPixel), static_cast<Uint8>(raster.uniformPixel >> 24)};
    Upload(file, raster, entry);
  }
  rasterBytes_ += entry.bytes;
  return textures_.insert_or_assign(KeyOf(file, bucket), entry).first->second;
}

// Blocks until the raster exists. A job the worker already has is waited for instead of being done
// twice; otherwise the calling thread rasterises.
TextureCache::Entry& TextureCache::Make(File& file, int bucket) {
  const uint64_t key = KeyOf(file, bucket);
  const float scale = BucketScale(bucket);
  if (worker_->Has(key)) return Store(file, bucket, worker_->Wait(key));
  int w = static_cast<int>(std::lround(file.nativeWidth * scale));
  int h = static_cast<int>(std::lround(file.nativeHeight * scale));
  return Store(file, bucket, RasterWorker::Rasterise(*file.bytes, file.svg, w, h));
}

// Computes the same size as Make, because Make may take over this job's result under the same key.
void TextureCache::SubmitToWorker(const File& file, int bucket) {
  const float scale = BucketScale(bucket);
  int w = static_cast<int>(std::lround(file.nativeWidth * scale));
  int h = static_cast<int>(std::lround(file.nativeHeight * scale));
  worker_->Submit(KeyOf(file, bucket), file.bytes, file.svg, w, h);
}

// A hit is returned at once, even one whose texture is null from a failed attempt. For an SVG the
// search then goes outwards, +1, -1, +2, -2, up to an octave either way. With no neighbour cached,
// the call blocks in Make.
const CachedTexture& TextureCache::Get(const std::string& filePath, float scale) {
  File* file = FileFor(filePath);
  if (file->failed) return missing_;
  const int bucket = BucketFor(*file, scale);
  auto it = textures_.find(KeyOf(*file, bucket));
  if (it != textures_.end()) {
    MarkUsed(it->second);
    return it->second.texture;
  }
  if (file->svg) {
    // A neighbouring bucket serves (larger first: drawn down stays sharp) while the
    // worker makes the right one.
    for (int d = 1; d <= kBucketsPerOctave; ++d) {
      for (int candidate : {bucket + d, bucket - d}) {
        auto near = textures_.find(KeyOf(*file, candidate));
        if (near == textures_.end() || near->second.texture.texture == nullptr) continue;
        SubmitToWorker(*file, bucket);
        return StandIn(near->second);
      }
    }
  }
  Entry& made = Make(*file, bucket);
  MarkUsed(made);
  return made.texture;
}

// Gives the key for a part rasterised on its own, or 0 when callers should use the whole image:
// for bitmaps, for small pictures, and for parts covering more than kPartShare of the picture.
// Real keys carry kPartBit, so they are never 0.
uint64_t TextureCache::PartKey(File& file, int bucket, const Rect& part, bool lookOnly) {
  if (!file.svg || file.failed || file.nativeWidth <= 0 || file.nativeHeight <= 0) return 0;
  // The whole raster as the loader makes it from the size Make asks for: one scale, the
  // smaller of the two, and the sides rounded up.
  const float asked = BucketScale(bucket);
  const float scale = std::min(static_cast<float>(std::lround(file.nativeWidth * asked)) / file.nativeWidth,
                               static_cast<float>(std::lround(file.nativeHeight * asked)) / file.nativeHeight);
  // A 33x10 picture asked for at 0.5 rounds to 17x5. The ratios are about 0.515 and 0.5, so the
  // scale is 0.5 and the sides become ceil(16.5) = 17 and 5.
  const int wholeWidth = static_cast<int>(std::ceil(file.nativeWidth * scale));
  const int wholeHeight = static_cast<int>(std::ceil(file.nativeHeight * scale));
  if (static_cast<int64_t>(wholeWidth) * wholeHeight < kPartMinPixels) return 0;
  if (static_cast<double>(part.width) * part.height >
      kPartShare * static_cast<double>(file.nativeWidth) * static_cast<double>(file.nativeHeight)) {
    return 0;
  }
  // Positions count in sixteenths of a unit, so tiny float differences share a raster: 10.01 and
  // 10.02 both become 160.
  const auto id = std::make_tuple(file.id, bucket, static_cast<int>(std::lround(part.x * 16.0f)),
                                  static_cast<int>(std::lround(part.y * 16.0f)),
                                  static_cast<int>(std::lround(part.width * 16.0f)),
                                  static_cast<int>(std::lround(part.height * 16.0f)));
  if (auto known = partKeys_.find(id); known != partKeys_.end()) return known->second;
  // With lookOnly set, a probe for neighbouring buckets registers no new part. Past this point the
  // file has a region, which PartDocument relies on.
  if (lookOnly || !ReadRegion(file)) return 0;
  // The part's pixels of the whole raster, and one more around it: filtering at the
  // part's edge reads its neighbours as it would in the whole raster.
  const double perX = scale;
  const double perY = scale;
  Part info;
  info.scale = scale;
  info.file = file.id;
  info.bucket = bucket;
  info.wholeWidth = wholeWidth;
  info.wholeHeight = wholeHeight;
  // At scale 1.5 a part at x 10 and 20 wide covers pixels 15 to 45, and 14 to 46 with its border,
  // so 32 pixels. At the picture's own edge the border is cut off.
  info.x = std::max(0, static_cast<int>(std::floor(part.x * perX)) - 1);
  info.y = std::max(0, static_cast<int>(std::floor(part.y * perY)) - 1);
  const int x1 = std::min(wholeWidth, static_cast<int>(std::ceil((part.x + part.width) * perX)) + 1);
  const int y1 = std::min(wholeHeight, static_cast<int>(std::ceil((part.y + part.height) * perY)) + 1);
  info.width = x1 - info.x;
  info.height = y1 - info.y;
  // A part lying outside the picture ends up with no width or height here.
  if (info.width <= 0 || info.height <= 0 ||
      static_cast<int64_t>(info.width) * info.height > kMaxRasterPixels) {
    return 0;
  }
  // Entries are not removed from parts_, not even by Clear, so its size gives a number that has
  // not been used.
  const uint64_t key = kPartBit | static_cast<uint64_t>(parts_.size() + 1);
  partKeys_.emplace(id, key);
  parts_.emplace(key, info);
  return key;
}

// Parses the root at most once. A failure leaves the region null and is not tried again. The
// file's bytes must have loaded, which callers ensure by checking failed first.
bool TextureCache::ReadRegion(File& file) {
  if (!file.regionRead) {
    file.regionRead = true;
    if (auto region = SvgRegion::Parse(*file.bytes)) file.region = std::make_shared<const SvgRegion>(*region);
  }
  return file.region != nullptr;
}

// The size a picture takes when fitted into the box with its proportions kept, or 0x0 if it is no
// usable SVG. A 200x100 picture in a 50x50 box has scale 0.25 and gives 50x25.
std::pair<int, int> TextureCache::ExactSize(const std::string& filePath, int width, int height) {
  File* file = FileFor(filePath);
  if (file->failed || !file->svg || file->nativeWidth <= 0 || file->nativeHeight <= 0) return {0, 0};
  const float scale = std::min(static_cast<float>(width) / file->nativeWidth,
                               static_cast<float>(height) / file->nativeHeight);
  return {static_cast<int>(std::ceil(file->nativeWidth * scale)),
          static_cast<int>(std::ceil(file->nativeHeight * scale))};
}

// Hands over a cut-out of the picture fitted into width x height, and the caller then owns the
// surface. Without wait, the first call queues the job and returns an empty raster; later calls
// get the result once CollectWorker has put it in exact_.
Raster TextureCache::TakeRegion(const std::string& filePath, int width, int height, const SDL_Rect& part,
                                bool wait) {
  File* file = FileFor(filePath);
  if (file->failed || !file->svg || width <= 0 || height <= 0 || part.w <= 0 || part.h <= 0 ||
      file->nativeWidth <= 0 || file->nativeHeight <= 0 || !ReadRegion(*file)) {
    return Raster{};
  }
  // These seven numbers do not fit into 64 bits, so each combination is given a running number as
  // its key.
  const auto id = std::make_tuple(file->id, width, height, part.x, part.y, part.w, part.h);
  auto known = regionKeys_.find(id);
  if (known == regionKeys_.end()) {
    const float scale = std::min(static_cast<float>(width) / file->nativeWidth,
                                 static_cast<float>(height) / file->nativeHeight);
    const uint64_t key = kRegionBit | static_cast<uint64_t>(regions_.size() + 1);
    known = regionKeys_.emplace(id, key).first;
    regions_.emplace(key, Region{file->id, scale, part});
  }
  const uint64_t key = known->second;
  // Takes back an earlier ForgetRegion; otherwise CollectWorker would free the raster on arrival.
  unwanted_.erase(key);
  if (auto it = exact_.find(key); it != exact_.end()) {
    Raster raster = it->second.raster;
    exact_.erase(it);
    return raster;
  }
  if (worker_->Has(key)) {
    if (!wait) return Raster{};
    // Counted here because this raster goes straight to the caller. Those that pass through exact_
    // are counted in CollectWorker.
    ++rasterisations_;
    return worker_->Wait(key);
  }
  // The scale is in pixels per native unit, while the document wants pixels per viewBox unit. At
  // scale 2, a picture 100 wide with a viewBox 50 wide gives 2 * 100 / 50 = 4.
  const double perUnit = regions_.at(key).scale * file->nativeWidth / file->region->viewWidth();
  auto document = std::make_shared<const std::string>(
      file->region->Document(*file->bytes, perUnit, part.x, part.y, part.w, part.h));
  if (!wait) {
    worker_->Submit(key, document, true, part.w, part.h);
    return Raster{};
  }
  ++rasterisations_;
  return RasterWorker::Rasterise(*document, true, part.w, part.h);
}

// Withdraws a region asked for through TakeRegion, with the same arguments. A raster that has
// arrived is freed, and a job is cancelled if the worker allows it. The path is looked up
// directly, so an unknown file is not loaded just to be forgotten.
void TextureCache::ForgetRegion(const std::string& filePath, int width, int height, const SDL_Rect& part) {
  auto index = fileIndex_.find(filePath);
  if (index == fileIndex_.end()) return;
  auto known = regionKeys_.find(std::make_tuple(index->second, width, height, part.x, part.y, part.w, part.h));
  if (known == regionKeys_.end()) return;
  const uint64_t key = known->second;
  if (auto it = exact_.find(key); it != exact_.end()) {
    SDL_FreeSurface(it->second.raster.surface);
    exact_.erase(it);
    return;
  }
  // The job could not be cancelled and may still deliver, so its key is noted for CollectWorker to
  // free the raster.
  if (!worker_->Cancel(key) && worker_->Has(key)) unwanted_.insert(key);
}

std::shared_ptr<const std::string> TextureCache::PartDocument(const Part& part) {
  const File& file = *files_[part.file];
  const double perUnit = part.scale * file.nativeWidth / file.region->viewWidth();
  return std::make_shared<const std::string>(
      file.region->Document(*file.bytes, perUnit, part.x, part.y, part.width, part.height));
}

void TextureCache::SubmitPart(uint64_t key) {
  if (textures_.count(key) != 0 || worker_->Has(key)) return;
  const Part& part = parts_.at(key);
  worker_->Submit(key, PartDocument(part), true, part.width, part.height);
}

// Blocks like Make, but renders the part's own small document.
TextureCache::Entry& TextureCache::MakePart(uint64_t key) {
  if (worker_->Has(key)) return StorePart(key, worker_->Wait(key));
  const Part& part = parts_.at(key);
  return StorePart(key, RasterWorker::Rasterise(*PartDocument(part), true, part.width, part.height));
}

// The counterpart of Store for parts. It leaves the file's uniform colour alone, since one plain
// part says nothing about the whole picture, and a failure does not mark the file as failed.
TextureCache::Entry& TextureCache::StorePart(uint64_t key, Raster raster) {
  ++rasterisations_;
  const Part& part = parts_.at(key);
  const File& file = *files_[part.file];
  Entry entry;
  entry.lastUsed = frame_;
  CachedTexture& t = entry.texture;
  t.scale = BucketScale(part.bucket);
  if (raster.surface == nullptr) {
    Log::Error("Texture : could not load " + file.path + ": " + IMG_GetError());
  } else {
    Evict(SurfaceBytes(raster.surface));
    // Native sizes in the whole raster's proportion, so a sprite's rect maps as there.
    const float perX = static_cast<float>(file.nativeWidth) / static_cast<float>(part.wholeWidth);
    const float perY = static_cast<float>(file.nativeHeight) / static_cast<float>(part.wholeHeight);
    t.nativeWidth = static_cast<float>(raster.surface->w) * perX;
    t.nativeHeight = static_cast<float>(raster.surface->h) * perY;
    // Origin in native units. With 200 units across 400 pixels, perX is 0.5: a part raster at
    // pixel 100 and 60 wide has origin 50 and native width 30.
    t.originX = static_cast<float>(part.x) * perX;
    t.originY = static_cast<float>(part.y) * perY;
    Upload(file, raster, entry);
  }
  rasterBytes_ += entry.bytes;
  return textures_.insert_or_assign(key, entry).first->second;
}

const CachedTexture& TextureCache::Get(const std::string& filePath, float scale, const Rect& part) {
  File* file = FileFor(filePath);
  if (file->failed || !file->svg) return Get(filePath, scale);
  // The bucket without the whole raster's size cap: a part is small.
  const int bucket = static_cast<int>(std::lround(std::log2(RasterScaleFor(scale)) * kBucketsPerOctave));
  const uint64_t key = PartKey(*file, bucket, part);
  if (key == 0) return Get(filePath, scale);
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    MarkUsed(it->second);
    return it->second.texture;
  }
  // While the worker makes it, a neighbouring bucket of the part or of the whole image.
  for (int d = 1; d <= kBucketsPerOctave; ++d) {
    for (int candidate : {bucket + d, bucket - d}) {
      auto near = textures_.find(PartKey(*file, candidate, part, true));
      // The whole image at the same bucket is tried only if the part is not cached there. If no
      // bucket within an octave has either, the call blocks in MakePart.
      if (near == textures_.end()) near = textures_.find(KeyOf(*file, candidate));
      if (near == textures_.end() || near->second.texture.texture == nullptr) continue;
      SubmitPart(key);
      return StandIn(near->second);
    }
  }
  Entry& made = MakePart(key);
  MarkUsed(made);
  return made.texture;
}

// Has the worker make a raster ahead of its first use, without blocking on it. Bitmaps are passed
// over and get decoded by their first Get.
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

// Null until a whole raster of the file has been stored, since the colour is found by rasterising.
// The pointer leads into the file's record, which lives as long as the cache.
const SDL_Color* TextureCache::UniformColor(Resources& resources, const std::string& texturePath) {
  const std::string& path = FileOf(resources, texturePath);
  if (path.empty()) return nullptr;
  const File* file = FileFor(path);
  return file != nullptr && file->uniform ? &file->uniformColor : nullptr;
}

// Prefers an .svg to a .png of the same name. A miss is remembered as an empty path, so it is
// searched for and logged once until Clear.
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

const CachedTexture& TextureCache::GetResource(Resources& resources, const std::string& texturePath, float scale,
                                               const Rect& part) {
  const std::string& file = FileOf(resources, texturePath);
  if (file.empty()) return missing_;
  return Get(file, scale, part);
}

void TextureCache::PrewarmResource(Resources& resources, const std::string& texturePath, float scale) {
  const std::string& file = FileOf(resources, texturePath);
  if (!file.empty()) Prewarm(file, scale);
}

void TextureCache::PrewarmResource(Resources& resources, const std::string& texturePath, float scale,
                                   const Rect& part) {
  const std::string& path = FileOf(resources, texturePath);
  if (path.empty()) return;
  File* file = FileFor(path);
  if (file->failed || !file->svg) return;
  // Must pick the bucket just as Get does for a part; otherwise the warmed raster would lie under
  // a key that Get does not ask for.
  const int bucket = static_cast<int>(std::lround(std::log2(RasterScaleFor(scale)) * kBucketsPerOctave));
  const uint64_t key = PartKey(*file, bucket, part);
  if (key == 0) {
    Prewarm(path, scale);
    return;
  }
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    it->second.lastUsed = frame_;
    return;
  }
  SubmitPart(key);
}

std::pair<float, float> TextureCache::NativeSize(const std::string& filePath) {
  File* file = FileFor(filePath);
  if (file->failed) return {0.0f, 0.0f};
  // A bitmap has no size before it is decoded, so this loads it on the spot and may block.
  if (!file->svg && file->nativeWidth <= 0) Get(filePath, 1.0f);
  return {file->nativeWidth, file->nativeHeight};
}

bool TextureCache::HasRegions(const std::string& filePath) {
  File* file = FileFor(filePath);
  return !file->failed && file->svg && ReadRegion(*file);
}

bool TextureCache::IsSvgFile(const std::string& filePath) {
  File* file = FileFor(filePath);
  return !file->failed && file->svg;
}

// Works like TakeRegion for the whole picture: an empty raster means refused, failed or not ready
// yet, and a surface that is returned belongs to the caller.
Raster TextureCache::TakeExact(const std::string& filePath, int width, int height, bool wait) {
  File* file = FileFor(filePath);
  if (file->failed || !file->svg || width <= 0 || height <= 0 || static_cast<uint64_t>(width) > kExactSideMask ||
      static_cast<uint64_t>(height) > kExactSideMask) {
    return Raster{};
  }
  // File index, width and height each have their own bits, so the key can be computed directly and
  // needs no table.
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

// Sorts the worker's finished rasters by the high bits of their keys. The marked kinds have to be
// dealt with first, because only a plain key can be split into file and bucket.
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
    if (unwanted_.erase(key) != 0) {
      SDL_FreeSurface(raster.surface);
      continue;
    }
    if ((key & (kExactBit | kRegionBit)) != 0) {
      ++rasterisations_;
      exact_[key] = Exact{raster, frame_};
      continue;
    }
    if ((key & kPartBit) != 0) {
      if (textures_.count(key) != 0) {
        SDL_FreeSurface(raster.surface);
        continue;
      }
      Entry& stored = StorePart(key, raster);
      // Nothing has drawn it yet, so it is dated a frame back; the test keeps the unsigned counter
      // from wrapping at frame 0.
      stored.lastUsed = frame_ > 0 ? frame_ - 1 : 0;
      stored.keepUntil = frame_ + kPrewarmKeepFrames;
      continue;
    }
    // Undoes KeyOf: key 830 gives file 3 and bucket 62 - 64 = -2.
    File& file = *files_[static_cast<size_t>(key >> 8)];
    const int bucket = static_cast<int>(key & 0xFF) - kBucketBias;
    if (textures_.count(key) != 0) {
      SDL_FreeSurface(raster.surface);  // made in a frame that could not wait
      continue;
    }
    Entry& stored = Store(file, bucket, raster);
    stored.lastUsed = frame_ > 0 ? frame_ - 1 : 0;
    stored.keepUntil = frame_ + kPrewarmKeepFrames;
  }
}

// Makes room for extra bytes about to be added. Called with 0 at the end of a frame, it goes
// through the candidates even when the budget is met, to drop idle ones. The budget can still be
// exceeded if too few entries are evictable.
void TextureCache::Evict(size_t extra) {
  if (extra > 0 && bytes() + extra <= budget_) return;
  std::vector<std::pair<uint64_t, uint64_t>> candidates;  // last used, key
  for (const auto& [key, entry] : textures_) {
    // Released ones first: only baked from, so already in a texture of their own.
    if (Evictable(entry)) candidates.emplace_back(entry.released ? 0 : entry.lastUsed + 1, key);
  }
  // Oldest first. Others are listed with lastUsed + 1, so that an entry last used in frame 0 does
  // not tie with the released ones at 0.
  std::sort(candidates.begin(), candidates.end());
  for (const auto& [order, key] : candidates) {
    const uint64_t lastUsed = textures_.at(key).lastUsed;
    const bool idle = frame_ - lastUsed > kIdleFrames;
    // An idle entry goes whatever the budget; a recent one goes only while space is short.
    if (!idle && bytes() + extra <= budget_) break;
    auto it = textures_.find(key);
    if (it->second.texture.texture != nullptr) SDL_DestroyTexture(it->second.texture.texture);
    rasterBytes_ -= it->second.bytes;
    textures_.erase(it);
  }
}

// Results are collected before evicting, so new textures count towards the budget, and both steps
// run before the counter moves on to the next frame.
void TextureCache::EndFrame() {
  CollectWorker();
  Evict();
  ++frame_;
  for (auto it = baked_.begin(); it != baked_.end();) {
    if (frame_ - it->second.lastUsed > static_cast<uint64_t>(kBakedKeepFrames)) {
      SDL_DestroyTexture(it->second.texture);
      bakedBytes_ -= it->second.bytes;
      it = baked_.erase(it);
    } else {
      ++it;
    }
  }
}

// Leaves the cache untouched and reads the file afresh; the caller owns the surface. Both size
// pointers must be valid. For an SVG they are set before rasterising, so even if that fails; for a
// bitmap they are set only on success, and the scale has no effect.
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
