#pragma once

#include <SDL.h>

#include "engine/core/math.h"

namespace engine {

class ChunkCache;
class Resources;
class TextureCache;

// What a UI graphic needs to draw itself. UI world space is screen pixels with y up;
// SDL draws with y down, so screenToSdl flips about the view's height.
struct UiDrawContext {
  SDL_Renderer* renderer = nullptr;
  TextureCache* textures = nullptr;
  ChunkCache* chunks = nullptr;  // large pictures drawn as cells, when set
  Resources* resources = nullptr;
  float viewHeight = 720.0f;  // pixels
  float alpha = 1.0f;         // product of the canvas groups above the graphic

  Affine2 ScreenToSdl() const { return Affine2{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, viewHeight}; }
};

}  // namespace engine
