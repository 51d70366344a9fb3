// catdash: the game.
#include <iostream>

#include "app/app_options.h"
#include "engine/core/engine.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/presentation.h"
#include "engine/resources/resources.h"

namespace {

// The sign-in scene opens the game; it moves on to the title by itself.
constexpr const char* kFirstScene = "Login";

}  // namespace

int main(int argc, char** argv) {
  AppOptionsResult parsed = ParseAppOptions(argc, argv);
  if (!parsed.options) return parsed.exitStatus;
  const AppOptions& options = *parsed.options;
  if (options.showVersion) {
    std::cout << "catdash " << CATDASH_VERSION << "\n";
    return 0;
  }
  if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);

  engine::Engine engine;
  const std::string scene = options.scene.empty() ? kFirstScene : options.scene;
  if (!engine.resources().Exists("Scenes/" + scene, ".json")) {
    std::cerr << "catdash: there is no scene \"" << scene << "\" in the content folders:";
    for (const auto& root : engine.resources().roots()) std::cerr << " " << root.string();
    std::cerr << "\n";
    return 1;
  }
  // Deferred, so the scene starts on the first frame with the window and sound ready.
  engine.LoadScene(scene);
  return engine::Presentation::Run(engine, options.presentation);
}
