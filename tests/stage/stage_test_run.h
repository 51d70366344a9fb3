#pragma once

#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <unistd.h>

#include "data/common.h"
#include "data/play_info.h"
#include "data/player_settings.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_layers.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/runtime/input_driver.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/text.h"
#include "flow/history_manager.h"
#include "platform/data_folder.h"
#include "stage/play_manager.h"
#include "stage/player.h"

namespace stage_test {

inline std::filesystem::path FixtureContent() {
  return std::filesystem::path(CATDASH_TESTS_DIR) / "stage" / "fixtures" / "content";
}

// The real "Stage" scene on a small test layout, run headless by the real engine loop.
// Progress lives in a fresh temporary data folder.
class StageRun {
 public:
  struct Options {
    int stageNumber = 2;
    bool shield = false;
    bool claw = false;
    bool boss = false;
    int gameSpeed = 100;           // the player's settings for this run
    bool reducedFlashing = false;
    bool ghost = true;
  };

  explicit StageRun(Options options)
      : dataDir_(FreshFolder(this)), dataFolder_(dataDir_.string()), driver_(engine_), inputDriver_(engine_, nullptr) {
    // The default cloud store, which opens in this run's data folder when first used.
    Common::SetDatabaseUrl("");
    EXPECT_TRUE(engine_.physicsLayers()
                    .LoadFromFile((engine::Resources::DefaultContentDir() / "Physics/layers.json").string())
                    .ok());
    HistoryManager::RemoveAllMenuHistory();
    HistoryManager::isBackDisable = false;

    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("stage-test");
    PlayInfo::SetCurrentStage("Stage" + std::to_string(options.stageNumber));
    PlayInfo::SetShield(options.shield);
    PlayInfo::SetClaw(options.claw);
    PlayerSettings::Forget();
    PlayerSettings::Current().gameSpeed = options.gameSpeed;
    PlayerSettings::Current().reducedFlashing = options.reducedFlashing;
    PlayerSettings::Current().ghost = options.ghost;

    engine_.resources().SetRoots({FixtureContent(), engine::Resources::DefaultContentDir()});
    engine_.SetFrameInput(&inputDriver_);
    EXPECT_TRUE(engine_.LoadSceneNow("Stage"));
    // Placed before the controller starts, so the set-up uses it instead of a map.
    EXPECT_NE(engine_.scene().Instantiate("Prefabs/Test/StageLayout"), nullptr);
    if (options.boss) {
      EXPECT_NE(engine_.scene().Instantiate("Prefabs/Test/BossMarker"), nullptr);
    }
    driver_.RunFrames(1);
  }
  ~StageRun() {
    Common::CloseDatabase();  // its queued writes land before the folder goes
    // The game's components point the class-wide text loader at this engine's
    // resources; they go with it, and the next run must not read them.
    if (Common::assetResources == &engine_.resources()) Common::assetResources = nullptr;
    PlayerSettings::Forget();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  engine::Engine& engine() { return engine_; }
  engine::Scene& scene() { return engine_.scene(); }
  engine::HeadlessDriver& driver() { return driver_; }
  engine::Input& input() { return engine_.input(); }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // The cloud store the game's default database address names in this data folder.
  std::filesystem::path cloudFile() const { return dataDir_ / "cloud.sqlite3"; }

  PlayManager& pm() { return *scene().Find("PlayManager")->GetComponent<PlayManager>(); }
  Player& cat() { return *pm().player->GetComponent<Player>(); }
  float timeScale() { return engine_.time().timeScale(); }
  void RunSeconds(double seconds) { driver_.RunSeconds(seconds); }
  // Until the countdown has ended and play is on.
  void RunToPlay() {
    ASSERT_TRUE(driver_.RunUntil([this] { return cat().isPlayStage; }, 600));
    RunSeconds(0.6);
  }

  // An object by name, inactive ones included.
  engine::GameObject* Object(const std::string& name) {
    for (auto* object : scene().AllObjects(true)) {
      if (object->name() == name) return object;
    }
    return nullptr;
  }
  bool IsActive(const std::string& name) {
    engine::GameObject* object = Object(name);
    return object != nullptr && object->ActiveInHierarchy();
  }
  std::string Label(const std::string& name) {
    engine::GameObject* object = Object(name);
    auto* label = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
    return label != nullptr ? label->text : std::string("(no label)");
  }

  // A pointer event on a button, as the event system would send it.
  void Press(engine::GameObject* button, engine::PointerEventType type) {
    engine::PointerEventData data;
    auto* trigger = button->GetComponent<engine::EventTrigger>();
    ASSERT_NE(trigger, nullptr) << button->name();
    trigger->OnPointerEvent(type, data);
  }
  void Tap(engine::GameObject* button) {
    Press(button, engine::PointerEventType::PointerDown);
    Press(button, engine::PointerEventType::PointerUp);
    Press(button, engine::PointerEventType::PointerClick);
  }
  void TapBackKey() {
    input().InjectButton(engine::InputBindings::kBack, true);
    driver_.RunFrames(1);
    input().InjectButton(engine::InputBindings::kBack, false);
    driver_.RunFrames(1);
  }

 private:
  static std::filesystem::path FreshFolder(const void* run) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("catdash_stage_" + std::to_string(::getpid()) + "_" +
                                    std::to_string(reinterpret_cast<std::uintptr_t>(run)));
    std::filesystem::remove_all(folder);
    return folder;
  }

  // Before the engine: what the scene's teardown saves still lands in this run's folder.
  std::filesystem::path dataDir_;
  engine::DataFolder::Override dataFolder_;
  engine::Engine engine_;
  engine::HeadlessDriver driver_;
  engine::InputDriver inputDriver_;
};

}  // namespace stage_test
