#include "engine/audio/sdl_mixer_library.h"

#include <memory>

#include "engine/core/shared_library.h"

namespace engine {
namespace {

struct Loaded {
  std::unique_ptr<SharedLibrary> library;
  SdlMixerLibrary functions;
  std::string error;
  bool ok = false;
};

Loaded Load() {
  Loaded out;
  out.library = SharedLibrary::Open("libSDL2_mixer-2.0.so.0", &out.error);
  if (out.library == nullptr) return out;
#define CATDASH_SDL_MIXER_BIND(name) \
  if (!out.library->Bind(&out.functions.name, #name, &out.error)) return out;
  CATDASH_SDL_MIXER_FUNCTIONS(CATDASH_SDL_MIXER_BIND)
#undef CATDASH_SDL_MIXER_BIND
  out.ok = true;
  return out;
}

}  // namespace

const SdlMixerLibrary* SdlMixerLibrary::Get(std::string* error) {
  static const Loaded loaded = Load();
  if (!loaded.ok && error != nullptr) *error = loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace engine
