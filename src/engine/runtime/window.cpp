#include "engine/runtime/window.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/render/sdl_image_library.h"
#include "engine/render/view_fit.h"

namespace engine {
namespace {

// True for an OpenGL renderer whose driver rasterises on the CPU (Mesa's llvmpipe and
// softpipe, the old swrast). The renderer's context is current after its creation.
bool IsEmulatedGpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
  const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (std::strstr(name, cpu) != nullptr) return true;
  }
  return false;
}

// False when the machine plainly has no graphics device (Linux: no DRM node, no NVIDIA
// device): OpenGL could then only be emulated, and loading it to find out costs a
// hundred milliseconds of start-up and tens of megabytes.
bool MayHaveGpu() {
#ifdef __linux__
  std::error_code error;
  if (std::filesystem::exists("/dev/nvidia0", error)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
#else
  return true;
#endif
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("Window : no video: ") + SDL_GetError());
    return nullptr;
  }
  // SDL's software renderer hands its frames to the X server through shared memory; a
  // texture framebuffer would bring a GL context along, on a virtual display an emulated
  // one that keeps a thread per core busy. An environment setting still wins.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  auto open = [&] {
    return SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                            settings.height, flags);
  };
  SDL_Window* window = open();
  if (window == nullptr) {
    Log::Error(std::string("Window : could not open: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = nullptr;
  // An explicit SDL_RENDER_DRIVER is the user's choice: SDL honours it either way.
  const bool forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (!settings.softwareRenderer && (forced || MayHaveGpu())) {
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
    if (settings.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    renderer = SDL_CreateRenderer(window, -1, rendererFlags);
    if (renderer != nullptr && IsEmulatedGpu(renderer)) {
      // OpenGL emulated on the CPU (a virtual display): SDL's own 2D blitter does the
      // same drawing on one core with far less memory. The window is made again, since
      // one that had a GL context cannot always take a software framebuffer.
      Log::Info("Window : the GPU is emulated; drawing with SDL's software renderer");
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
      SDL_DestroyWindow(window);
      window = open();
      if (window == nullptr) {
        Log::Error(std::string("Window : could not open: ") + SDL_GetError());
        return nullptr;
      }
    }
  }
  if (renderer == nullptr) {
    // No GPU driver, or an emulated one: draw in software.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr) {
    Log::Error(std::string("Window : no renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  std::unique_ptr<Window> result(new Window(window, renderer));
  if (!settings.iconFile.empty()) {
    // SDL copies the pixels, so the surface goes right away.
    const SdlImageLibrary* images = SdlImageLibrary::Get();
    if (SDL_Surface* icon = images != nullptr ? images->IMG_Load(settings.iconFile.c_str()) : nullptr) {
      SDL_SetWindowIcon(window, icon);
      SDL_FreeSurface(icon);
      result->hasIcon_ = true;
    } else {
      Log::Error("Window : no icon from " + settings.iconFile + ": " + IMG_GetError());
    }
  }
  result->UpdateViewport();
  return result;
}

Window::Window(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

Window::~Window() {
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

SDL_Rect Window::ViewportFor(int drawableWidth, int drawableHeight) {
  return ViewFit::For(drawableWidth, drawableHeight);
}

void Window::UpdateViewport() {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  viewport_ = ViewportFor(w, h);
}

void Window::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                        event.window.event == SDL_WINDOWEVENT_RESIZED)) {
    UpdateViewport();
  } else if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
             event.key.keysym.scancode == SDL_SCANCODE_F11) {
    ToggleFullscreen();
  }
}

bool Window::IsFullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ToggleFullscreen() {
  SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateViewport();
}

float Window::PixelRatio() const {
  int points = 0;
  int pointsH = 0;
  SDL_GetWindowSize(window_, &points, &pointsH);
  int pixels = 0;
  int pixelsH = 0;
  SDL_GetRendererOutputSize(renderer_, &pixels, &pixelsH);
  return points > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

SDL_FPoint Window::WindowToView(float x, float y) const {
  float ratio = PixelRatio();
  return {x * ratio - static_cast<float>(viewport_.x), y * ratio - static_cast<float>(viewport_.y)};
}

SDL_Point Window::Size() const {
  SDL_Point size{0, 0};
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

}  // namespace engine
