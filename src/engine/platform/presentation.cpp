/*
 * Sets up what a run needs to be seen and controlled, hands it to MainLoop and cleans up
 * afterwards. Either a window or an offscreen target is created, and the scene renderer draws to
 * whichever exists. Input bindings, the input driver and an optional script are built on top of
 * that. The local objects refer to each other, so their order of declaration matters.
 */
#include "engine/platform/presentation.h"

#include <SDL.h>

#include <charconv>
#include <memory>

#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/input/input_script.h"
#include "engine/input/input_script_runner.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/scene_renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/font_cache.h"

namespace engine {

namespace {
// The game's icon, the same art the desktop's launcher shows.
constexpr const char* kWindowIcon = "Icons/catdash";
}  // namespace

// Splits at the first colon, so "2.5:a:b.png" gives 2.5 seconds and the file "a:b.png". An empty
// time or file name yields nullopt.
std::optional<std::pair<double, std::string>> Presentation::ParseScreenshotFlag(std::string_view flag) {
  size_t colon = flag.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= flag.size()) return std::nullopt;
  double seconds = 0.0;
  auto [end, error] = std::from_chars(flag.data(), flag.data() + colon, seconds);
  // The number must reach right up to the colon: "2s:a.png" stops at the "s" and is rejected, as
  // is a negative time.
  if (error != std::errc() || end != flag.data() + colon || seconds < 0) return std::nullopt;
  return std::make_pair(seconds, std::string(flag.substr(colon + 1)));
}

int Presentation::Run(Engine& engine, const PresentationOptions& options) {
  std::unique_ptr<InputScriptRunner> runner;
  std::optional<InputScript> script;
  // Loaded before any window opens, so a bad script ends the run with its own status and no SDL
  // setup.
  if (!options.scriptFile.empty()) {
    std::string error;
    script = InputScript::Load(options.scriptFile, error);
    if (!script) {
      Log::Error(error);
      return InputScriptRunner::kScriptErrorStatus;
    }
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<OffscreenTarget> offscreen;
  if (options.headless) {
    offscreen = OffscreenTarget::Create(options.width, options.height);
    if (!offscreen) return 1;
    // There is no window to take the size from, so the engine is given the requested one.
    engine.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
      Log::Error(std::string("Window : SDL could not start: ") + SDL_GetError());
      return 1;
    }
    WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    if (const auto icon = engine.resources().Locate(kWindowIcon, ".svg")) settings.iconFile = icon->string();
    window = Window::Create(settings);
    if (!window) return 1;
    engine.SetAudioBackend(SdlMixerBackend::Create());
    // Controller mappings come from the first resource root, or the default content folder when
    // there are no roots.
    std::string content = engine.resources().roots().empty() ? Resources::DefaultContentDir().string()
                                                             : engine.resources().roots().front().string();
    Input::LoadControllerMappings(content);
  }

  SDL_Renderer* sdl = window ? window->renderer() : offscreen->renderer();
  Window* windowPtr = window.get();
  OffscreenTarget* offscreenPtr = offscreen.get();
  // The viewport is asked for through a callback, so a resize or fullscreen switch is picked up
  // without rebuilding the renderer. The raw pointers stay valid because window and offscreen are
  // declared earlier and so destroyed later.
  SceneRenderer renderer(sdl, [windowPtr, offscreenPtr] {
    return windowPtr != nullptr ? windowPtr->Viewport() : offscreenPtr->viewport();
  });

  InputBindings bindings = InputBindings::Defaults();
  bindings.ApplyUserFile();
  Input input(std::move(bindings));
  InputDriver driver(input, window.get());
  if (script) {
    InputScriptRunner::Hooks hooks;
    // Captures engine and renderer by reference; the driver that owns the script runner is
    // declared after the renderer and is destroyed before it.
    hooks.screenshot = [&engine, &renderer](const std::string& file) {
      // Drawn now, so the picture shows the scene as the script sees it.
      renderer.Render(engine, engine.interpolation());
      return renderer.SaveScreenshot(file);
    };
    // Does nothing in a headless run, so the same script works in both modes.
    hooks.toggleFullscreen = [windowPtr] {
      if (windowPtr != nullptr) windowPtr->ToggleFullscreen();
    };
    driver.SetScript(std::make_unique<InputScriptRunner>(std::move(*script), hooks));
  }

  MainLoopSettings loop;
  loop.headless = options.headless;
  loop.maxSeconds = options.maxSeconds;
  loop.maxFrames = options.maxFrames;
  loop.screenshots = options.screenshots;
  int status = MainLoop::Run(engine, window.get(), &renderer, driver, loop);
  // The engine outlives this function, while the renderer and driver are locals, so it must not
  // keep pointers to them.
  engine.SetFrameRenderer(nullptr);
  engine.SetFrameInput(nullptr);
  // The run is over, however it ended (quit, window closed, time up): fonts go with it.
  FontCache::Shutdown();
  return status;
}

}  // namespace engine
