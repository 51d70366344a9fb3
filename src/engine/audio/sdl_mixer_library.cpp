/*
 * Opens the mixer's shared object on the first Get call and hands every caller the same table of
 * function pointers, or null with the stored error.
 */
#include "engine/audio/sdl_mixer_library.h"

#include <string>

#include "engine/core/shared_library.h"

namespace engine {
namespace {

BoundLibrary<SdlMixerLibrary> Load() {
  auto bindAll = [](const SharedLibrary& library, SdlMixerLibrary& f, std::string& error) {
#define CATDASH_BIND(name) library.Bind(&f.name, #name, &error) &&
    return CATDASH_SDL_MIXER_FUNCTIONS(CATDASH_BIND) true;
#undef CATDASH_BIND
  };
  return OpenAndBind<SdlMixerLibrary>("libSDL2_mixer-2.0.so.0", bindAll);
}

}  // namespace

const SdlMixerLibrary* SdlMixerLibrary::Get(std::string* error) {
  // Initialised once, so a failed load is remembered and not retried by later calls.
  static const BoundLibrary<SdlMixerLibrary> loaded = Load();
  if (!loaded.ok && error != nullptr) *error = loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace engine
