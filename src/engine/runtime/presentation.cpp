/*
 * Turns command-line options into a running game. Two parsers turn flag text into values, and Run
 * builds a drawing target, the renderer on it and the input driver, then hands them to the main
 * loop and returns its status. A run has either a window or an offscreen target, and later steps
 * tell the modes apart by whether the window pointer is null. The engine comes from the caller and
 * outlives everything built here, so Run detaches its renderer before returning.
 */
#include "engine/runtime/presentation.h"

#include <SDL.h>

#include <malloc.h>

#include <charconv>
#include <cstdlib>
#include <memory>

#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/input_driver.h"
#include "engine/runtime/input_script_runner.h"
#include "engine/runtime/large_block_recycler.h"
#include "engine/runtime/main_loop.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/window.h"
#include "engine/ui/font_cache.h"

namespace engine {
namespace {
constexpr int kOwnMappingBytes = 1 << 20;
}  // namespace

namespace {
// The game's icon, the same art the desktop's launcher shows.
constexpr const char* kWindowIcon = "Icons/catdash";
}  // namespace

// Splits at the first colon, so the file name may hold more of them: "3:a:b.png" gives 3 and
// "a:b.png". An empty side is refused.
std::optional<std::pair<double, std::string>> Presentation::ParseScreenshotFlag(std::string_view flag) {
  size_t colon = flag.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= flag.size()) return std::nullopt;
  double seconds = 0.0;
  auto [end, error] = std::from_chars(flag.data(), flag.data() + colon, seconds);
  // The number must fill the whole part before the colon: "5s:a.png" stops at the "s" and is
  // refused.
  if (error != std::errc() || end != flag.data() + colon || seconds < 0) return std::nullopt;
  return std::make_pair(seconds, std::string(flag.substr(colon + 1)));
}

// Splits at the first "x" of either case. A second one stays in the height text and fails there,
// so "1x2x3" gives nullopt.
std::optional<std::pair<int, int>> Presentation::ParseWindowSize(std::string_view flag) {
  size_t x = flag.find_first_of("xX");
  if (x == std::string_view::npos || x == 0 || x + 1 >= flag.size()) return std::nullopt;
  auto side = [](std::string_view text) -> std::optional<int> {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow sets the error, trailing text leaves the end pointer short, and the range check
    // refuses 0 and 16385.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxWindowSide) {
      return std::nullopt;
    }
    return value;
  };
  auto w = side(flag.substr(0, x));
  auto h = side(flag.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return std::make_pair(*w, *h);
}

// Locals are destroyed in reverse order: the driver, then the renderer, then the window or
// offscreen target. Keep the declarations in this order, because the script hooks refer to the
// renderer and the renderer draws through the target's SDL_Renderer.
int Presentation::Run(Engine& engine, const PresentationOptions& options) {
  std::unique_ptr<InputScriptRunner> runner;
  std::optional<InputScript> script;
  if (!options.scriptFile.empty()) {
    std::string error;
    // Loaded before anything is opened, so a bad script ends the run without a window flashing up.
    script = InputScript::Load(options.scriptFile, error);
    if (!script) {
      Log::Error(error);
      return InputScriptRunner::kScriptErrorStatus;
    }
  }

  // Pictures of many megabytes come and go (rasters, cells cut from them): each in a
  // mapping of its own, so freeing one gives the memory back instead of leaving the heap
  // at its high-water mark (glibc would raise this threshold after the first free).
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  if (!options.headless) LargeBlockRecycler::InstallForSdl();

  std::unique_ptr<Window> window;
  std::unique_ptr<OffscreenTarget> offscreen;
  if (options.headless) {
    offscreen = OffscreenTarget::Create(options.width, options.height);
    if (!offscreen) return 1;
    SDL_Rect view = offscreen->viewport();
    engine.SetScreenSize({static_cast<float>(view.w), static_cast<float>(view.h)});
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
      Log::Error(std::string("Window : SDL could not start: ") + SDL_GetError());
      return 1;
    }
    WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    // When no icon is found iconFile stays empty, and Window::Create then skips the icon.
    if (const auto icon = engine.resources().Locate(kWindowIcon, ".svg")) settings.iconFile = icon->string();
    window = Window::Create(settings);
    if (!window) return 1;
    engine.SetAudioBackend(SdlMixerBackend::Create());
    std::string content = engine.resources().roots().empty() ? Resources::DefaultContentDir().string()
                                                             : engine.resources().roots().front().string();
    Input::LoadControllerMappings(content);
  }

  SDL_Renderer* sdl = window ? window->renderer() : offscreen->renderer();
  Window* windowPtr = window.get();
  OffscreenTarget* offscreenPtr = offscreen.get();
  // Asked again at each use rather than stored, so a resized window is followed on the next frame.
  SceneRenderer renderer(sdl, [windowPtr, offscreenPtr] {
    return windowPtr != nullptr ? windowPtr->Viewport() : offscreenPtr->viewport();
  });

  InputBindings bindings = InputBindings::Defaults();
  bindings.ApplyUserFile();
  engine.input().SetBindings(std::move(bindings));
  InputDriver driver(engine, window.get());
  if (script) {
    InputScriptRunner::Hooks hooks;
    // Captures locals of Run by reference, so the hook must not be called after Run returns.
    hooks.screenshot = [&engine, &renderer](const std::string& file) {
      // Drawn now, so the picture shows the scene as the script sees it.
      renderer.Render(engine, engine.interpolation());
      return renderer.SaveScreenshot(file);
    };
    // Does nothing in a headless run, where the pointer is null.
    hooks.toggleFullscreen = [windowPtr] {
      if (windowPtr != nullptr) windowPtr->ToggleFullscreen();
    };
    driver.SetScript(std::make_unique<InputScriptRunner>(std::move(*script), hooks));
  }

  if (window) {
    // The first scene's pictures start on the raster worker before its first frame.
    engine.SetFrameRenderer(&renderer);
    // A scene waiting to be loaded takes precedence over the current one.
    engine.PrepareScene(engine.pendingSceneName().empty() ? engine.scene().name() : engine.pendingSceneName());
  }

  MainLoopSettings loop;
  loop.headless = options.headless;
  loop.maxSeconds = options.maxSeconds;
  loop.maxFrames = options.maxFrames;
  loop.screenshots = options.screenshots;
  loop.frameLogFile = options.frameLogFile;
  // The option wins; the environment variable only fills an empty one.
  if (const char* log = std::getenv("CATDASH_FRAME_LOG"); loop.frameLogFile.empty() && log != nullptr) {
    loop.frameLogFile = log;
  }
  int status = MainLoop::Run(engine, window.get(), &renderer, driver, loop);
  // The renderer dies with this call, so the engine must not keep its address.
  engine.SetFrameRenderer(nullptr);
  engine.SetFrameInput(nullptr);
  // The run is over, however it ended (quit, window closed, time up): fonts go with it.
  FontCache::Shutdown();
  return status;
}

}  // namespace engine
