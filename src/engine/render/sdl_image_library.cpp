#include "engine/render/sdl_image_library.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace engine {
namespace {

struct Loaded {
  std::unique_ptr<SharedLibrary> library;
  SdlImageLibrary functions;
  std::string error;
  bool ok = false;
};

Loaded Load() {
  Loaded out;
  out.library = SharedLibrary::Open("libSDL2_image-2.0.so.0", &out.error);
  if (out.library != nullptr) {
    out.ok = true;
#define CATDASH_SDL_IMAGE_BIND(name) out.ok = out.ok && out.library->Bind(&out.functions.name, #name, &out.error);
    CATDASH_SDL_IMAGE_FUNCTIONS(CATDASH_SDL_IMAGE_BIND)
#undef CATDASH_SDL_IMAGE_BIND
  }
  if (!out.ok) Log::Error("Images : no image library, pictures are neither loaded nor saved: " + out.error);
  return out;
}

}  // namespace

const SdlImageLibrary* SdlImageLibrary::Get(std::string* error) {
  static const Loaded loaded = Load();
  if (!loaded.ok && error != nullptr) *error = loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace engine
