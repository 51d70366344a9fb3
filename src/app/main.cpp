// catdash: the game.
#include <iostream>

#include "app/app_options.h"
#include "data/common.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_layers.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/presentation.h"
#include "engine/resources/resources.h"
#include "services/online_services.h"
#include "stage/play_manager.h"
#include "stage/stage_launcher.h"

namespace {

// The sign-in scene opens the game; it moves on to the title by itself.
constexpr const char* kFirstScene = "Login";
constexpr const char* kPhysicsLayersFile = "Physics/layers.json";

// Starts the first scene (or one stage) and runs the main loop; returns the exit status.
int Run(engine::Engine& engine, const AppOptions& options);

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
  // The project's layer matrix; without it every layer would meet every other.
  if (const auto layers = engine.resources().LoadText(kPhysicsLayersFile)) {
    engine::PhysicsLayers::LoadFromJson(*layers, kPhysicsLayersFile);
  } else {
    std::cerr << "catdash: " << kPhysicsLayersFile << " is missing from the content folders\n";
  }
  if (!options.cloudUrl.empty()) Common::SetDatabaseUrl(options.cloudUrl);
  // What a stage's set-up instantiates, made ready while the stage list fades out.
  engine.SetSceneResources("Stage", &PlayManager::PreparedResources);
  OnlineServices::Start(engine, {.userId = options.userId});
  const int status = Run(engine, options);
  OnlineServices::Stop();
  Common::CloseDatabase();
  return status;
}

namespace {

int Run(engine::Engine& engine, const AppOptions& options) {
  if (options.stage != 0 || !options.replayFile.empty()) {
    std::string error;
    const StageLaunchOptions stage{options.stage, options.cat, options.goal, options.autoplay, options.recordFile,
                                   options.replayFile};
    if (!StageLauncher::Launch(engine, stage, error)) {
      std::cerr << "catdash: " << error << "\n";
      return 2;
    }
    return StageLauncher::ExitStatus(engine::Presentation::Run(engine, options.presentation));
  }
  const std::string scene = options.scene.empty() ? kFirstScene : options.scene;
  if (!engine.resources().Exists("Scenes/" + scene, ".json")) {
    std::cerr << "catdash: there is no scene \"" << scene << "\" in the content folders:";
    for (const auto& root : engine.resources().roots()) std::cerr << " " << root.string();
    std::cerr << "\n";
    return 1;
  }
  if (options.autoplay) StageLauncher::AttachAutopilot(engine);
  // Deferred, so the scene starts on the first frame with the window and sound ready.
  engine.LoadScene(scene);
  return engine::Presentation::Run(engine, options.presentation);
}

}  // namespace
