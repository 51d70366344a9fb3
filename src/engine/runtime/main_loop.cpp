/*
 * Repeats the engine's frame until a quit request or a limit, on real or fixed time. Each pass
 * picks the time step, decides whether to draw, runs the frame, serves picture requests and due
 * screenshots, and with a window presents, logs and sleeps. The input driver and renderer are lent
 * to the engine only for the duration of the loop, so the caller must keep them alive throughout.
 */
#include "engine/runtime/main_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/frame_pacer.h"
#include "engine/runtime/input_driver.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/window.h"

namespace engine {
namespace {

// CPU time of the calling thread: a frame's own work, whatever else the machine runs.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int MainLoop::Run(Engine& engine, Window* window, SceneRenderer* renderer, InputDriver& input,
                  const MainLoopSettings& settings) {
  engine.SetFrameInput(&input);
  auto shots = settings.screenshots;
  size_t nextShot = 0;
  // Sorting a copy by time lets one index track what is still to be written; shots with equal
  // times keep their given order.
  std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int64_t frames = 0;
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  int status = 0;
  FramePacer pacer;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameLog(nullptr, &std::fclose);
  if (!settings.frameLogFile.empty()) {
    frameLog.reset(std::fopen(settings.frameLogFile.c_str(), "w"));
    if (!frameLog) Log::Error("Frame log : could not write " + settings.frameLogFile);
  }
  while (!engine.application().IsQuitRequested()) {
    float dt = settings.headlessFrameSeconds;
    Uint64 frameStart = SDL_GetPerformanceCounter();
    const double cpuStart = frameLog ? ThreadCpuSeconds() : 0.0;
    double interval = static_cast<double>(frameStart - last) / frequency;
    if (!settings.headless) {
      dt = static_cast<float>(interval);
      last = frameStart;
      // After a 3 s stall the game advances only 0.1 s, while the frame log still shows the full
      // interval.
      if (dt > kMaxFrameSeconds) dt = kMaxFrameSeconds;
    }
    // The frame that reaches a screenshot time is drawn, even headless.
    double frameEnd = engine.time().unscaledTime() + dt;
    // The renderer has to be attached before RunFrame, so the time the frame will end at is
    // predicted here.
    bool shotDue = nextShot < shots.size() && shots[nextShot].first <= frameEnd + 1e-9;
    bool draw = renderer != nullptr && (!settings.headless || shotDue);
    engine.SetFrameRenderer(draw ? renderer : nullptr);
    engine.RunFrame(dt);
    ++frames;
    if (std::optional<Engine::PictureRequest> picture = engine.TakePictureRequest()) {
      std::string error = "no drawing output";
      if (renderer != nullptr) {
        // Drawn now (headless frames are not), so the picture is this frame.
        renderer->Render(engine, engine.interpolation());
        error = renderer->SaveWholeOutput(picture->path);
      }
      if (picture->done) picture->done(error);
    }
    // A loop, since one long frame can pass several screenshot times; they then all show the same
    // frame.
    while (renderer != nullptr && nextShot < shots.size() && shots[nextShot].first <= engine.time().unscaledTime() + 1e-9) {
      if (!renderer->SaveScreenshot(shots[nextShot].second)) status = 1;
      else Log::Info("Screenshot : " + shots[nextShot].second);
      ++nextShot;
    }
    if (window != nullptr) {
      // SDL leaves the back buffer undefined after a present, so whatever reads the drawn frame
      // belongs above this line.
      SDL_RenderPresent(window->renderer());
      Uint64 presented = SDL_GetPerformanceCounter();
      if (frameLog) {
        double work = static_cast<double>(presented - frameStart) / frequency;
        double cpu = ThreadCpuSeconds() - cpuStart;
        std::fprintf(frameLog.get(), "%.3f %.3f %.3f %s\n", work * 1000.0, interval * 1000.0, cpu * 1000.0,
                     engine.scene().name().c_str());
        if (frames == 1) std::fflush(frameLog.get());
      }
      // Without focus the period is 50 ms. The changed rate also makes the pacer start a new
      // schedule.
      int fps = input.input().HasFocus() ? engine.time().targetFrameRate() : kUnfocusedFrameRate;
      double wait = pacer.SleepSeconds(static_cast<double>(frameStart) / frequency,
                                       static_cast<double>(presented) / frequency, fps);
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    // Limits are tested after the frame, so a limit of 0 still runs one.
    if (settings.maxFrames >= 0 && frames >= settings.maxFrames) break;
    if (settings.maxSeconds >= 0 && engine.time().unscaledTime() >= settings.maxSeconds - 1e-9) break;
  }
  engine.SetFrameRenderer(nullptr);
  engine.SetFrameInput(nullptr);
  // A script failure outranks the 1 left by a screenshot that could not be saved.
  if (input.script() != nullptr && input.script()->exitStatus() != 0) return input.script()->exitStatus();
  return status;
}

}  // namespace engine
