// catdash: the game.
#include <iostream>

#include "app/app_options.h"
#include "autoplay/stage_launcher.h"
#include "data/common.h"
#include "engine/physics/physics_layers.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/presentation.h"
#include "platform/data_folder.h"
#include "services/login.h"
#include "services/online_services.h"
#include "stage/play_manager.h"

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
  // For the whole run ("" leaves the environment's folder).
  const engine::DataFolder::Override dataFolder(options.dataDir);

  engine::Engine engine;
  // The project's layer matrix; without it every layer would meet every other, and no
  // stage would play as made.
  const auto layers = engine.resources().LoadText(kPhysicsLayersFile);
  if (!layers || !engine.physicsLayers().LoadFromJson(*layers, kPhysicsLayersFile).ok()) {
    std::cerr << "catdash: " << kPhysicsLayersFile << " is missing or not readable in the content folders:";
    for (const auto& root : engine.resources().roots()) std::cerr << " " << root.string();
    std::cerr << "\n";
    return 1;
  }
  if (!options.cloudUrl.empty()) Common::SetDatabaseUrl(options.cloudUrl);
  Common::assetResources = &engine.resources();
  if (!options.language.empty()) {
    // For this run only: the store keeps the saved choice.
    Common::languageOverride = Common::LanguageFromCode(options.language);
    Common::ApplyLanguage(*Common::languageOverride, engine);
  }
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
    const StageLaunchOptions stage{options.stage, options.cat, options.goal, options.autoplay, options.recordFile,
                                   options.replayFile};
    if (const engine::Result<void> launched = StageLauncher::Launch(engine, stage); !launched.ok()) {
      std::cerr << "catdash: " << launched.error().message << "\n";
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
  if (scene != kFirstScene) {
    // Past the sign-in scene: its sign-in is done here, so the save is the player's.
    std::string error;
    if (!Login::SignInWithoutScene(engine, error)) {
      std::cerr << "catdash: cannot sign in: " << error << "\n";
      return 2;
    }
  }
  if (options.autoplay) StageLauncher::AttachAutopilot(engine);
  // Deferred, so the scene starts on the first frame with the window and sound ready.
  engine.LoadScene(scene);
  return engine::Presentation::Run(engine, options.presentation);
}

}  // namespace
