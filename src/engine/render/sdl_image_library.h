#pragma once

#include <SDL_image.h>

#include <string>

namespace engine {

// SDL2_image, opened when a picture is first loaded or saved: a headless run without
// screenshots never draws, and linking it at start-up cost every run the relocation of
// its image codecs. Members carry the C names.
#define CATDASH_SDL_IMAGE_FUNCTIONS(X) X(IMG_Load) X(IMG_Load_RW) X(IMG_LoadSizedSVG_RW) X(IMG_SavePNG)

struct SdlImageLibrary {
#define CATDASH_SDL_IMAGE_MEMBER(name) decltype(&::name) name = nullptr;
  CATDASH_SDL_IMAGE_FUNCTIONS(CATDASH_SDL_IMAGE_MEMBER)
#undef CATDASH_SDL_IMAGE_MEMBER

  // The loaded library, or null with `*error` saying why (the first failure is kept, and
  // logged once). Thread-safe: the raster workers load pictures too.
  static const SdlImageLibrary* Get(std::string* error = nullptr);
};

}  // namespace engine
