/*
 * Decodes image bytes into ARGB8888 surfaces, on one background thread or on the thread that
 * calls, and notes whether the pixels are opaque or all alike. A job goes from queue_ to the
 * running_ mark to done_, and its surface leaves through Wait or TakeFinished; Cancel reaches it
 * only in the queue. One mutex guards all of this and is released while pixels are rasterised, so
 * queueing or asking about a job does not wait for a decode.
 */
#include "engine/render/raster_worker.h"

#include <algorithm>

#include "engine/render/sdl_image_library.h"

namespace engine {

// thread_ is the last member declared, so the mutex, conditions and queue that Run uses are
// constructed before the thread starts.
RasterWorker::RasterWorker() : thread_([this] { Run(); }) {}

RasterWorker::~RasterWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  thread_.join();
  // The worker has been joined, so done_ is read without the lock.
  for (auto& [key, raster] : done_) SDL_FreeSurface(raster.surface);
}

namespace {

// The loader's RGBA bytes (ABGR8888) turned into ARGB8888 in place: a converted copy
// would double a large picture's memory for as long as the conversion takes.
SDL_Surface* ToArgbInPlace(SDL_Surface* surface) {
  if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
  // Consumes its argument on every path: the surface is handed back, or freed and replaced by the
  // copy, which is null when the conversion fails.
  if (surface->format->format != SDL_PIXELFORMAT_ABGR8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
  }
  SDL_PixelFormat* argb = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
  if (argb == nullptr) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const Uint32 p = row[x];
      // Alpha and green stay in place while the outer two colour bytes trade: 0xFF332211 becomes
      // 0xFF112233.
      row[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // Same size and layout, red and blue swapped: only the format description changes.
  // The surface was never blitted, so its blit map holds nothing of the old format.
  SDL_FreeFormat(surface->format);
  surface->format = argb;
  return surface;
}

}  // namespace

Raster RasterWorker::Rasterise(const std::string& bytes, bool svg, int width, int height) {
  Raster out;
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (in == nullptr) return out;
  const SdlImageLibrary* images = SdlImageLibrary::Get();
  // The stream reads straight from `bytes` and is closed here, not by the loader. An SVG size of
  // zero or less is raised to 1.
  SDL_Surface* loaded = images == nullptr ? nullptr
                        : svg    ? images->IMG_LoadSizedSVG_RW(in, std::max(1, width), std::max(1, height))
                                 : images->IMG_Load_RW(in, 0);
  SDL_RWclose(in);
  if (loaded == nullptr) return out;
  SDL_Surface* converted = ToArgbInPlace(loaded);
  if (converted == nullptr) return out;
  bool opaque = true;
  // Stops at the first pixel that is not fully opaque, so only opaque pictures pay for a whole
  // scan.
  for (int y = 0; y < converted->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(converted->pixels) + y * converted->pitch);
    for (int x = 0; x < converted->w; ++x) {
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
    }
  }
  const Uint32 first = converted->w > 0 && converted->h > 0 ? *static_cast<const Uint32*>(converted->pixels) : 0;
  bool uniform = converted->w > 0 && converted->h > 0;
  for (int y = 0; y < converted->h && uniform; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(converted->pixels) + y * converted->pitch);
    uniform = std::all_of(row, row + converted->w, [first](Uint32 pixel) { return pixel == first; });
  }
  out.surface = converted;
  out.opaque = opaque;
  out.uniform = uniform;
  out.uniformPixel = first;
  return out;
}

void RasterWorker::Submit(uint64_t key, std::shared_ptr<const std::string> bytes, bool svg, int width, int height) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A key can be in one of three places: finished, running or queued. All are checked under one
    // lock, so the same key is not rasterised twice at once.
    if (done_.count(key) != 0 || (isRunning_ && running_ == key)) return;
    for (const Job& job : queue_) {
      if (job.key == key) return;
    }
    queue_.push_back(Job{key, std::move(bytes), svg, width, height});
  }
  wake_.notify_one();
}

bool RasterWorker::Has(uint64_t key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (done_.count(key) != 0 || (isRunning_ && running_ == key)) return true;
  return std::any_of(queue_.begin(), queue_.end(), [key](const Job& job) { return job.key == key; });
}

bool RasterWorker::Cancel(uint64_t key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto queued = std::find_if(queue_.begin(), queue_.end(), [key](const Job& job) { return job.key == key; });
  if (queued == queue_.end()) return false;
  queue_.erase(queued);
  return true;
}

Raster RasterWorker::Wait(uint64_t key) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto queued = std::find_if(queue_.begin(), queue_.end(), [key](const Job& job) { return job.key == key; });
  if (queued != queue_.end()) {
    Job job = std::move(*queued);
    // Taken out of the queue before the lock is released, so the worker cannot start it too. The
    // result goes straight to the caller and never enters done_.
    queue_.erase(queued);
    lock.unlock();
    return Rasterise(*job.bytes, job.svg, job.width, job.height);
  }
  // Blocks only while this very key is running. For an unknown key, or one already taken, the
  // condition holds at once and the lookup below returns an empty raster.
  finished_.wait(lock, [&] { return !(isRunning_ && running_ == key); });
  auto found = done_.find(key);
  if (found == done_.end()) return Raster{};
  Raster raster = found->second;
  done_.erase(found);
  return raster;
}

std::map<uint64_t, Raster> RasterWorker::TakeFinished() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::map<uint64_t, Raster> out;
  out.swap(done_);
  return out;
}

void RasterWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    // Checked before the queue, so a stop wins over waiting jobs.
    if (stop_) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    running_ = job.key;
    isRunning_ = true;
    lock.unlock();
    Raster raster = Rasterise(*job.bytes, job.svg, job.width, job.height);
    lock.lock();
    isRunning_ = false;
    // The running mark is cleared and the raster stored under the same lock, so Wait cannot find
    // the key in neither place. A failed decode is stored as well, with a null surface.
    done_[job.key] = raster;
    finished_.notify_all();
  }
}

}  // namespace engine
