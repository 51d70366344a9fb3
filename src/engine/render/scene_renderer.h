#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/frame_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/render/world_renderer.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class Engine;

// The engine's render step: the world through the main camera, then the UI canvases on
// top, into an SDL_Renderer — a window's, or an offscreen software one (OffscreenTarget)
// for headless screenshots. Bars outside the game view are black.
class SceneRenderer : public FrameRenderer {
 public:
  // `viewport` gives the game view in the renderer's output pixels each frame.
  SceneRenderer(SDL_Renderer* renderer, std::function<SDL_Rect()> viewport);

  void Render(Engine& engine, float interpolation) override;

  // PNG of the game view as last rendered (SDL_image). False (logged) on failure.
  bool SaveScreenshot(const std::string& path);
  // PNG of the whole output as last rendered (bars included), at the output's pixel size.
  // "" on success, else why not; a half-written file never stands under `path`.
  std::string SaveWholeOutput(const std::string& path);

  TextureCache& textures() { return textures_; }
  const WorldRenderer& world() const { return world_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Rect viewport() const { return viewport_(); }

  // Draws only the UI of a scene (benches, tests); the viewport must be set.
  void DrawUi(Engine& engine);

 private:
  SDL_Renderer* renderer_;
  std::function<SDL_Rect()> viewport_;
  TextureCache textures_;
  WorldRenderer world_;
  UiDrawList ui_;
};

// A software renderer drawing into a surface: headless runs, screenshots without a
// window, benches. Needs no video subsystem.
class OffscreenTarget {
 public:
  static std::unique_ptr<OffscreenTarget> Create(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }
  SDL_Rect viewport() const { return {0, 0, surface_->w, surface_->h}; }

 private:
  OffscreenTarget(SDL_Surface* surface, SDL_Renderer* renderer) : surface_(surface), renderer_(renderer) {}
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

}  // namespace engine
