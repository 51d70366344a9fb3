#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// A picture rasterised from an image file's bytes, with what drawing needs to know of
// its pixels. `surface` is ARGB8888 and owned by whoever holds the raster.
struct Raster {
  SDL_Surface* surface = nullptr;  // null when the bytes could not be read as an image
  bool opaque = false;             // every pixel has alpha 255: drawn without blending
  bool uniform = false;            // every pixel the same (a dimming panel): drawn as a fill
  Uint32 uniformPixel = 0;         // that pixel, ARGB8888
};

// Rasterises image files on a thread of its own, so the textures a scene is about to need
// are made while the current one still plays (during a fade) instead of in one long
// frame. SDL_image's SVG loader and surfaces are safe off the main thread; textures are
// not, so the renderer's owner turns finished rasters into textures itself.
//
// Jobs are keyed by the caller's 64-bit key. Wait(key) returns a job's raster, running it
// on the calling thread when the worker has not started it yet, so a frame that needs a
// prewarmed picture early never waits behind the whole queue.
class RasterWorker {
 public:
  RasterWorker();
  ~RasterWorker();  // drops queued jobs, finishes the running one, frees unclaimed rasters
  RasterWorker(const RasterWorker&) = delete;
  RasterWorker& operator=(const RasterWorker&) = delete;

  // `bytes`: the file; `svg`: rasterise as SVG at width x height pixels (else decode at
  // the file's own size). A key already queued, running or finished is ignored.
  void Submit(uint64_t key, std::shared_ptr<const std::string> bytes, bool svg, int width, int height);
  bool Has(uint64_t key) const;
  // Drops a queued job (false when it runs or ran already).
  bool Cancel(uint64_t key);
  // The raster of a submitted key (null surface when unknown or unreadable); the
  // caller owns it afterwards.
  Raster Wait(uint64_t key);
  // Finished rasters, handed over and forgotten here. The caller owns the surfaces.
  std::map<uint64_t, Raster> TakeFinished();

  // The one rasterising routine, for the worker and for direct calls.
  static Raster Rasterise(const std::string& bytes, bool svg, int width, int height);

 private:
  struct Job {
    uint64_t key = 0;
    std::shared_ptr<const std::string> bytes;
    bool svg = false;
    int width = 0;
    int height = 0;
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;      // a job came, or stop
  std::condition_variable finished_;  // a job finished
  std::deque<Job> queue_;
  uint64_t running_ = 0;
  bool isRunning_ = false;
  std::map<uint64_t, Raster> done_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine
