#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/view_fit.h"

namespace engine {

struct WindowSettings {
  std::string title = "Catdash";
  int width = 1280;   // window size in SDL window coordinates (points)
  int height = 720;
  bool fullscreen = false;  // desktop fullscreen
  bool vsync = true;
  // Use SDL's software renderer (what the window tests use under Xvfb).
  bool softwareRenderer = false;
  // The window's icon, an image file SDL_image reads (the game's SVG); "" = none. A
  // file that does not load is logged and the window opens without it.
  std::string iconFile;
};

// The desktop window with its renderer. HiDPI aware: drawing happens in drawable pixels,
// which may be more than the window's points. The game view sits in the drawable area as
// ViewFit places it (letterbox for tall windows, pillarbox for wide ones); the design size
// is 1280 x 720 (16:9) but any ratio in the allowed range is used as it is, since the UI
// adapts its height to the 480-unit width.
class Window {
 public:
  static constexpr float kMinAspect = ViewFit::kMinAspect;
  static constexpr float kMaxAspect = ViewFit::kMaxAspect;
  static constexpr int kDesignWidth = 1280;
  static constexpr int kDesignHeight = 720;

  // Null (with a logged error) when SDL cannot open a window: no display, no renderer.
  // Initialises SDL's video subsystem when needed.
  static std::unique_ptr<Window> Create(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

  // Resizes and F11 are handled here; pass every event.
  void HandleEvent(const SDL_Event& event);
  void ToggleFullscreen();
  bool IsFullscreen() const;

  // The game view in drawable pixels.
  SDL_Rect Viewport() const { return viewport_; }
  // Drawable pixels per window point (2 on a typical HiDPI screen).
  float PixelRatio() const;
  // A point in window coordinates (mouse events) to game-view pixels.
  SDL_FPoint WindowToView(float x, float y) const;
  // Window size in points.
  SDL_Point Size() const;

  // Centred viewport of an allowed aspect inside a drawable area (pure, for tests).
  static SDL_Rect ViewportFor(int drawableWidth, int drawableHeight);

  // Recomputes the viewport after the drawable size changed.
  void UpdateViewport();

  // Whether the icon file was loaded and handed to the window manager.
  bool HasIcon() const { return hasIcon_; }

 private:
  Window(SDL_Window* window, SDL_Renderer* renderer);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Rect viewport_{0, 0, kDesignWidth, kDesignHeight};
  bool hasIcon_ = false;
};

}  // namespace engine
