#pragma once

#include <SDL.h>

namespace engine {

// Opaque pictures are kept in the pixel format of what the renderer draws into when
// that is 32-bit RGB in the same byte order as ARGB8888 (a window's surface is usually
// XRGB8888). The software renderer then copies them with memcpy; from ARGB8888 it
// masks the alpha out of every pixel, which was a fifth of a stage's frame.
Uint32 OpaqueTextureFormat(SDL_Renderer* renderer);

// A texture holding a block of ARGB8888 pixels; opaque ones in OpaqueTextureFormat.
// Streaming, because the software renderer run-length encodes static textures without
// alpha, and a blended draw of those (a fade) would treat black as a colour key.
SDL_Texture* CreateArgbTexture(SDL_Renderer* renderer, const void* pixels, int pitch, int width, int height,
                               bool opaque);

}  // namespace engine
