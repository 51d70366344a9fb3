/*
 * Drives the engine frame by frame until it asks to quit or a frame or time limit is reached. Each
 * pass picks a time step, decides whether to draw, runs the frame, serves picture requests and due
 * screenshots, then presents and waits. Headless runs use a fixed step and skip drawing except
 * when a screenshot falls due.
 */
#include "engine/platform/main_loop.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_driver.h"
#include "engine/platform/application.h"
#include "engine/platform/window.h"
#include "engine/render/scene_renderer.h"

namespace engine {

int MainLoop::Run(Engine& engine, Window* window, SceneRenderer* renderer, InputDriver& input,
                  const MainLoopSettings& settings) {
  engine.SetFrameInput(&input);
  auto shots = settings.screenshots;
  size_t nextShot = 0;
  // Shots are consumed in time order through nextShot; the stable sort keeps shots for the same
  // time in the order given.
  std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int64_t frames = 0;
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  int status = 0;
  while (!engine.application().IsQuitRequested()) {
    float dt = settings.headlessFrameSeconds;
    if (!settings.headless) {
      Uint64 now = SDL_GetPerformanceCounter();
      dt = static_cast<float>(static_cast<double>(now - last) / frequency);
      last = now;
      // After a long stall the engine gets a shortened step rather than one big jump.
      if (dt > kMaxFrameSeconds) dt = kMaxFrameSeconds;
    }
    // The frame that reaches a screenshot time is drawn, even headless.
    double frameEnd = engine.time().unscaledTime() + dt;
    // The frame's end is predicted before it runs. With time 0.75 and a step of 0.25, a shot at
    // 1.0 is due in this frame; the small tolerance absorbs rounding.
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
    while (renderer != nullptr && nextShot < shots.size() && shots[nextShot].first <= engine.time().unscaledTime() + 1e-9) {
      // A failed shot sets the exit status but is not retried, and the run goes on.
      if (!renderer->SaveScreenshot(shots[nextShot].second)) status = 1;
      else Log::Info("Screenshot : " + shots[nextShot].second);
      ++nextShot;
    }
    if (window != nullptr) {
      // Presenting comes after the captures because SDL leaves the back buffer undefined
      // afterwards.
      SDL_RenderPresent(window->renderer());
      int fps = input.input().HasFocus() ? engine.time().targetFrameRate() : kUnfocusedFrameRate;
      bool vsync = false;
      SDL_RendererInfo info;
      if (SDL_GetRendererInfo(window->renderer(), &info) == 0) vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
      // Vsync paces the loop only while focused; without focus the lower rate is enforced by
      // waiting. At 60 fps with 5 ms spent, the wait of 11.67 ms is cut to 11.
      if (fps > 0 && (!vsync || !input.input().HasFocus())) {
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / frequency;
        double wait = 1.0 / fps - spent;
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
      }
    }
    // A negative limit means none. The test follows the frame, so a limit of 0 still runs one.
    if (settings.maxFrames >= 0 && frames >= settings.maxFrames) break;
    if (settings.maxSeconds >= 0 && engine.time().unscaledTime() >= settings.maxSeconds - 1e-9) break;
  }
  engine.SetFrameRenderer(nullptr);
  engine.SetFrameInput(nullptr);
  // A script's failure status takes precedence over the screenshot status.
  if (input.script() != nullptr && input.script()->exitStatus() != 0) return input.script()->exitStatus();
  return status;
}

}  // namespace engine
