#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

// SDL2_mixer, opened when a real audio device is wanted: headless runs and tests play
// through the silent backend, and linking the mixer at start-up cost every run the
// relocation of its decoders and synthesisers. Members carry the C names.
#define CATDASH_SDL_MIXER_FUNCTIONS(X)                                                      \
  X(Mix_AllocateChannels) X(Mix_CloseAudio) X(Mix_FreeChunk) X(Mix_HaltChannel) X(Mix_Init) \
  X(Mix_LoadWAV) X(Mix_OpenAudio) X(Mix_Pause) X(Mix_Paused) X(Mix_PlayChannel)             \
  X(Mix_Playing) X(Mix_QuerySpec) X(Mix_QuickLoad_RAW) X(Mix_Quit) X(Mix_Resume) X(Mix_Volume)

struct SdlMixerLibrary {
#define CATDASH_SDL_MIXER_MEMBER(name) decltype(&::name) name = nullptr;
  CATDASH_SDL_MIXER_FUNCTIONS(CATDASH_SDL_MIXER_MEMBER)
#undef CATDASH_SDL_MIXER_MEMBER

  // The loaded library, or null with `*error` saying why (the first failure is kept).
  static const SdlMixerLibrary* Get(std::string* error);
};

}  // namespace engine
