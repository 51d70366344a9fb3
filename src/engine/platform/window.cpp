/*
 * Opens an SDL window with its renderer and keeps the centred part of the output that the game
 * draws into. The viewport is recomputed from the renderer's pixel size at creation, on size
 * events and after a fullscreen switch. Mouse positions arrive in window points, and WindowToView
 * converts them to pixels relative to that viewport.
 */
#include "engine/platform/window.h"

#include <SDL_image.h>

#include <cmath>

#include "engine/core/log.h"

namespace engine {

std::unique_ptr<Window> Window::Create(const WindowSettings& settings) {
  // Video may already be running, in which case it is not started a second time.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("Window : no video: ") + SDL_GetError());
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
  if (window == nullptr) {
    Log::Error(std::string("Window : could not open: ") + SDL_GetError());
    return nullptr;
  }
  Uint32 rendererFlags = settings.softwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  // Vsync is requested only with the accelerated renderer; the software fallback below is created
  // without it.
  if (settings.vsync && !settings.softwareRenderer) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, rendererFlags);
  if (renderer == nullptr && !settings.softwareRenderer) {
    // No GPU driver (a virtual display): draw in software instead.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr) {
    Log::Error(std::string("Window : no renderer: ") + SDL_GetError());
    // No Window object owns the handle yet, so it has to be destroyed by hand here. From the
    // construction of result on, the destructor does it.
    SDL_DestroyWindow(window);
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  std::unique_ptr<Window> result(new Window(window, renderer));
  if (!settings.iconFile.empty()) {
    // SDL copies the pixels, so the surface goes right away.
    if (SDL_Surface* icon = IMG_Load(settings.iconFile.c_str())) {
      SDL_SetWindowIcon(window, icon);
      SDL_FreeSurface(icon);
      result->hasIcon_ = true;
    } else {
      // A missing icon is logged but does not stop the window from opening.
      Log::Error("Window : no icon from " + settings.iconFile + ": " + IMG_GetError());
    }
  }
  result->UpdateViewport();
  return result;
}

Window::Window(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

Window::~Window() {
  // The renderer goes before the window it draws to.
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

SDL_Rect Window::ViewportFor(int drawableWidth, int drawableHeight) {
  // A zero height would divide by zero below, so an empty output gets a 1 x 1 viewport.
  if (drawableWidth <= 0 || drawableHeight <= 0) return {0, 0, 1, 1};
  float aspect = static_cast<float>(drawableWidth) / static_cast<float>(drawableHeight);
  int w = drawableWidth;
  int h = drawableHeight;
  // Too wide an output keeps its height and gets side bars; too tall a one keeps its width and
  // gets bars above and below. If kMaxAspect were 2, an output of 3000 x 1000 would give a width
  // of 2000 starting at x = 500.
  if (aspect > kMaxAspect) {
    w = static_cast<int>(std::lround(static_cast<float>(drawableHeight) * kMaxAspect));
  } else if (aspect < kMinAspect) {
    h = static_cast<int>(std::lround(static_cast<float>(drawableWidth) / kMinAspect));
  }
  return {(drawableWidth - w) / 2, (drawableHeight - h) / 2, w, h};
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
    // Key repeats are ignored in the branch below, or holding F11 would keep flipping the mode.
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
  // Updated at once, without waiting for the size event.
  UpdateViewport();
}

// Pixels per window point, from the widths alone: 1600 pixels over 800 points gives 2. A window of
// zero width gives 1.
float Window::PixelRatio() const {
  int points = 0;
  int pointsH = 0;
  SDL_GetWindowSize(window_, &points, &pointsH);
  int pixels = 0;
  int pixelsH = 0;
  SDL_GetRendererOutputSize(renderer_, &pixels, &pixelsH);
  return points > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

// With ratio 2 and a viewport starting at x = 100, window x 300 becomes 500. Nothing is clamped,
// so points on the bars come out negative or beyond the viewport's size.
SDL_FPoint Window::WindowToView(float x, float y) const {
  float ratio = PixelRatio();
  return {x * ratio - static_cast<float>(viewport_.x), y * ratio - static_cast<float>(viewport_.y)};
}

// In window points, not pixels; multiply by PixelRatio to compare with the viewport.
SDL_Point Window::Size() const {
  SDL_Point size{0, 0};
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

}  // namespace engine
