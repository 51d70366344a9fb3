// Feeds arbitrary bytes to the game-pad mapping loader as Input/gamecontrollerdb.txt
// (SDL's mapping parser behind our loader): no input may crash it.
#include <SDL.h>

#include <cstdlib>

#include "engine/input/input.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No player's own mappings: they would be read on every input.
  ::setenv("XDG_CONFIG_HOME", (fuzz::ScratchFolder() / "config").c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto content = fuzz::ScratchFolder() / "mappings";
  fuzz::WriteFile(content / "Input" / "gamecontrollerdb.txt", fuzz::Text(data, size));
  if (engine::Input::LoadControllerMappings(content.string()) < 0) std::abort();
  return 0;
}
