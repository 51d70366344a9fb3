/*
 * Draws a frame of a scene through an SDL renderer: background, world, then UI on top, inside the
 * rectangle that the viewport callback returns. Render sets the viewport for the world and UI
 * passes and resets it afterwards, so the screenshot methods, called between frames, address
 * pixels of the whole output. Both read the pixels back, force them opaque and write a PNG.
 * OffscreenTarget pairs a memory surface with a software renderer, so drawing needs no window.
 */
#include "engine/render/scene_renderer.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_draw.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::function<SDL_Rect()> viewport)
    : renderer_(renderer), viewport_(std::move(viewport)), textures_(renderer) {}

void SceneRenderer::Render(Engine& engine, float interpolation) {
  SDL_Rect view = viewport_();
  // The engine's screen is the view without its bars, and it is set before the camera and the UI
  // are looked at.
  engine.SetScreenSize({static_cast<float>(view.w), static_cast<float>(view.h)});
  Scene& scene = engine.scene();
  Color background = Color::Black();
  if (Camera* camera = Camera::Main(scene)) background = camera->backgroundColor;
  SDL_Color bg = SpriteDraw::ToSdl(background);
  int outputW = 0;
  int outputH = 0;
  SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  // The fill below takes `view` in output pixels, so no viewport may shift it.
  SDL_RenderSetViewport(renderer_, nullptr);
  // Opaque fills without blending: a blended full-screen fill costs milliseconds in
  // the software renderer.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // SDL_RenderClear ignores the viewport and paints the whole output, so bars need a black clear
  // and then a fill of the view. A 1440x1080 view at x 240 in a 1920x1080 output leaves a
  // 240-pixel bar on each side.
  bool bars = view.x != 0 || view.y != 0 || view.w != outputW || view.h != outputH;
  if (bars) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &view);
  } else {
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderSetViewport(renderer_, &view);
  // Drawing is now relative to the viewport, so the world gets a rectangle that starts at 0, 0.
  SDL_Rect local{0, 0, view.w, view.h};
  world_.Draw(renderer_, local, scene, engine.resources(), textures_, interpolation);
  DrawUi(engine);
  SDL_RenderSetViewport(renderer_, nullptr);
  // Run the queued drawing now: an offscreen target is never presented, and a window's
  // present would do the same work a moment later.
  SDL_RenderFlush(renderer_);
  // Comes after the flush, so the frame's queued copies have run before the cache does its
  // end-of-frame work.
  textures_.EndFrame();
}

void SceneRenderer::DrawUi(Engine& engine) {
  SDL_Rect view = viewport_();
  Vec2 size{static_cast<float>(view.w), static_cast<float>(view.h)};
  ui_.Build(engine.scene(), size);
  UiDrawContext context;
  context.renderer = renderer_;
  context.textures = &textures_;
  context.resources = &engine.resources();
  context.viewHeight = size.y;
  bool clipping = false;
  for (const UiDrawItem& item : ui_.items()) {
    if (item.clipped) {
      // UI rectangles measure y upwards from the bottom, SDL downwards from the top: in a view 720
      // high, a clip at y 100 with height 200 starts at 720 - 100 - 200 = 420. Sizes are rounded
      // to the nearest pixel, positions cut to whole ones.
      SDL_Rect clip{static_cast<int>(item.clip.x), static_cast<int>(size.y - item.clip.y - item.clip.height),
                    static_cast<int>(item.clip.width + 0.5f), static_cast<int>(item.clip.height + 0.5f)};
      SDL_RenderSetClipRect(renderer_, &clip);
      clipping = true;
    } else if (clipping) {
      // The clip is lifted only after a clipped item, so a run of unclipped items does not touch
      // the renderer's state.
      SDL_RenderSetClipRect(renderer_, nullptr);
      clipping = false;
    }
    context.alpha = item.alpha;
    item.graphic->Draw(context);
  }
  // Without this, a clip set by the last item would stay on for whatever is drawn next.
  if (clipping) SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SceneRenderer::SaveScreenshot(const std::string& path) {
  SDL_Rect view = viewport_();
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, view.w, view.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (shot == nullptr) {
    Log::Error(std::string("Screenshot : ") + SDL_GetError());
    return false;
  }
  // Reads the view only, leaving the bars out of the picture.
  bool ok = SDL_RenderReadPixels(renderer_, &view, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (ok) {
    // Screenshots are opaque: the view has no meaningful alpha.
    SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
    Uint32* pixels = static_cast<Uint32*>(shot->pixels);
    for (int y = 0; y < shot->h; ++y) {
      // Rows are stepped by the pitch in bytes, as a surface's row may be longer than its pixels.
      Uint32* row = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(pixels) + y * shot->pitch);
      for (int x = 0; x < shot->w; ++x) row[x] |= 0xFF000000u;
    }
    ok = IMG_SavePNG(shot, path.c_str()) == 0;
  }
  if (!ok) Log::Error("Screenshot : could not write " + Log::Escaped(path) + ": " + SDL_GetError());
  SDL_FreeSurface(shot);
  return ok;
}

// Returns an empty string on success, otherwise the reason. Unlike SaveScreenshot it takes the
// whole output, bars included, and leaves logging to the caller.
std::string SceneRenderer::SaveWholeOutput(const std::string& path) {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
    return std::string("no drawing output: ") + SDL_GetError();
  }
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (shot == nullptr) return SDL_GetError();
  std::string error;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
    error = SDL_GetError();
  } else {
    SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
    for (int y = 0; y < shot->h; ++y) {
      Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shot->pixels) + y * shot->pitch);
      for (int x = 0; x < shot->w; ++x) row[x] |= 0xFF000000u;
    }
    // Written beside its name and renamed: a picture is whole or absent.
    const std::string partial = path + ".part";
    if (IMG_SavePNG(shot, partial.c_str()) != 0) {
      error = "cannot write " + Log::Escaped(partial) + ": " + SDL_GetError();
      std::remove(partial.c_str());
    } else if (std::rename(partial.c_str(), path.c_str()) != 0) {
      // The message is built before the remove below, which could overwrite errno.
      error = "cannot rename " + Log::Escaped(partial) + ": " + std::strerror(errno);
      std::remove(partial.c_str());
    }
  }
  SDL_FreeSurface(shot);
  return error;
}

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    Log::Error(std::string("Offscreen : ") + SDL_GetError());
    return nullptr;
  }
  // The renderer draws into `surface` without owning it, so both are kept, and a failure here must
  // free the surface.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    Log::Error(std::string("Offscreen : ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(surface, renderer));
}

OffscreenTarget::~OffscreenTarget() {
  // The renderer goes first because it still refers to the surface.
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

}  // namespace engine
