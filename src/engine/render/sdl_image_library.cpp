/*
 * Opens the SDL2_image shared library on the first Get call, fills a table of function pointers
 * from it, and gives every later caller that same result.
 */
#include "engine/render/sdl_image_library.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace engine {
namespace {

BoundLibrary<SdlImageLibrary> Load() {
  auto bindAll = [](const SharedLibrary& library, SdlImageLibrary& f, std::string& error) {
// Each listed name becomes a Bind call followed by &&, so binding stops at the first missing
// symbol and the closing true completes the chain.
#define CATDASH_BIND(name) library.Bind(&f.name, #name, &error) &&
    return CATDASH_SDL_IMAGE_FUNCTIONS(CATDASH_BIND) true;
#undef CATDASH_BIND
  };
  auto loaded = OpenAndBind<SdlImageLibrary>("libSDL2_image-2.0.so.0", bindAll);
  if (!loaded.ok) Log::Error("Images : no image library, pictures are neither loaded nor saved: " + loaded.error);
  return loaded;
}

}  // namespace

const SdlImageLibrary* SdlImageLibrary::Get(std::string* error) {
  static const BoundLibrary<SdlImageLibrary> loaded = Load();
  if (!loaded.ok && error != nullptr) *error = loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace engine
