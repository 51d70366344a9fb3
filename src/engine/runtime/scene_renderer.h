#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/chunk_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/render/view_fit.h"
#include "engine/render/world_renderer.h"
#include "engine/runtime/frame_renderer.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class Engine;
class Resources;

// The engine's render step: the world through the main camera, then the UI canvases on
// top, into an SDL_Renderer — a window's, or an offscreen software one (OffscreenTarget)
// for headless screenshots. Bars outside the game view (ViewFit) have ViewFit::kBarColor.
class SceneRenderer : public FrameRenderer {
 public:
  // `viewport` gives the game view in the renderer's output pixels each frame.
  SceneRenderer(SDL_Renderer* renderer, std::function<SDL_Rect()> viewport);

  void Render(Engine& engine, float interpolation) override;
  // Starts every picture the scene will draw on the raster worker: the sprites and
  // sheets named by its document, by the templates those name (recursively) and by
  // `resources`, at the scale its main camera shows the world (UI art is drawn at about
  // the same scale; a guess within an octave is enough, see TextureCache).
  void Prepare(Engine& engine, std::string_view sceneName, const std::vector<std::string>& resources) override;
  // Sprite and sheet resource paths of document trees ("Scenes/...", templates, or
  // sprites themselves), following template paths ("Prefabs/...") through `resources`;
  // `ui` for art named inside an "Image" component. Public for tests.
  struct PreparedSprite {
    std::string path;
    bool ui = false;
    bool operator==(const PreparedSprite&) const = default;
  };
  static std::vector<PreparedSprite> SpritePathsOf(Resources& resources, const std::vector<std::string>& roots);

  // PNG of the whole output as last rendered, bars included (SDL_image). False (logged)
  // on failure.
  bool SaveScreenshot(const std::string& path);
  // PNG of the whole output as last rendered (bars included), at the output's pixel size.
  // "" on success, else why not; a half-written file never stands under `path`.
  std::string SaveWholeOutput(const std::string& path);

  TextureCache& textures() { return textures_; }
  ChunkCache& chunks() { return chunks_; }
  const WorldRenderer& world() const { return world_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Rect viewport() const { return viewport_(); }

  // Draws only the UI of a scene (benches, tests); the viewport must be set.
  void DrawUi(Engine& engine);

 private:
  SDL_Renderer* renderer_;
  std::function<SDL_Rect()> viewport_;
  TextureCache textures_;
  ChunkCache chunks_{textures_};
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
  // The game view inside the surface, placed as a window would place it (ViewFit).
  SDL_Rect viewport() const { return ViewFit::For(surface_->w, surface_->h); }

 private:
  OffscreenTarget(SDL_Surface* surface, SDL_Renderer* renderer) : surface_(surface), renderer_(renderer) {}
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

}  // namespace engine
