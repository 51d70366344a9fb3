#include "engine/render/opaque_texture.h"

namespace engine {

Uint32 OpaqueTextureFormat(SDL_Renderer* renderer) {
  // A texture target or an offscreen surface renderer: ARGB8888 is what they are made of.
  if (renderer == nullptr || SDL_GetRenderTarget(renderer) != nullptr) return SDL_PIXELFORMAT_ARGB8888;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  if (window == nullptr) return SDL_PIXELFORMAT_ARGB8888;
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  return format == SDL_PIXELFORMAT_RGB888 ? format : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

SDL_Texture* CreateArgbTexture(SDL_Renderer* renderer, const void* pixels, int pitch, int width, int height,
                               bool opaque) {
  const Uint32 format = opaque ? OpaqueTextureFormat(renderer) : Uint32{SDL_PIXELFORMAT_ARGB8888};
  const int access = format == SDL_PIXELFORMAT_ARGB8888 ? SDL_TEXTUREACCESS_STATIC : SDL_TEXTUREACCESS_STREAMING;
  SDL_Texture* texture = SDL_CreateTexture(renderer, format, access, width, height);
  if (texture == nullptr) return nullptr;
  // XRGB8888 has the same bytes as ARGB8888; the alpha byte is ignored.
  if (SDL_UpdateTexture(texture, nullptr, pixels, pitch) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  return texture;
}

}  // namespace engine
