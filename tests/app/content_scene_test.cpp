// Every piece of shipped content loads without one error line: each scene (built and run
// for a few frames), each template and stage map (instantiated), each animator controller
// (loaded on an object), each sprite and sprite sheet. A content file the engine refuses
// fails here, not in front of a player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/runtime/input_driver.h"
#include "flow/history_manager.h"
#include "platform/data_folder.h"
#include "services/online_services.h"

namespace {

namespace fs = std::filesystem;

// Resource paths (no extension) of the files under `folder` of the content with one of
// the extensions, sorted so failures read the same on every machine.
std::vector<std::string> ResourcePaths(const std::string& folder, const std::vector<std::string>& extensions) {
  const fs::path root = engine::Resources::DefaultContentDir();
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    for (const std::string& extension : extensions) {
      if (name.size() > extension.size() && name.ends_with(extension)) {
        std::string path = fs::relative(entry.path(), root).generic_string();
        path.resize(path.size() - extension.size());
        paths.push_back(path);
        break;
      }
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string ErrorLines(const engine::LogCapture& log) {
  std::string lines;
  for (const auto& line : log.Lines()) {
    if (line.level == engine::LogLevel::Error) lines += "  " + line.text + "\n";
  }
  return lines;
}

class ShippedContent : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = fs::temp_directory_path() / ("catdash_content_" + std::to_string(::getpid()));
    fs::remove_all(dataDir_);
    dataFolder_.emplace(dataDir_.string());
    Common::SetDatabaseUrl("");
    ASSERT_TRUE(eng_.physicsLayers()
                    .LoadFromFile((engine::Resources::DefaultContentDir() / "Physics/layers.json").string())
                    .ok());
    HistoryManager::RemoveAllMenuHistory();
    HistoryManager::isBackDisable = false;
    eng_.resources().SetRoots(engine::Resources::DefaultRoots());
    Common::assetResources = &eng_.resources();
    Common::localizedText.reset();
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("content-test");
    eng_.SetFrameInput(&inputDriver_);
    // The services the sign-in scene expects, and a first run's progress (its "Save file
    // not found" is the first run's, not the content's).
    OnlineServices::Start(eng_, {.userId = "content-test"});
    Common::Initialize(eng_);
    PlayInfo::SetCurrentStage("Stage1");
  }
  void TearDown() override {
    OnlineServices::Stop();
    HistoryManager::RemoveAllMenuHistory();
    Common::CloseDatabase();
    Common::assetResources = nullptr;
    Common::localizedText.reset();
    std::error_code ignored;
    fs::remove_all(dataDir_, ignored);
  }

  fs::path dataDir_;
  std::optional<engine::DataFolder::Override> dataFolder_;
  engine::Engine eng_;
  engine::InputDriver inputDriver_{eng_, nullptr};
  engine::HeadlessDriver frames_{eng_};
};

TEST_F(ShippedContent, LoadsWithoutAnErrorLine) {
  const std::vector<std::string> scenes = ResourcePaths("Scenes", {".json"});
  const std::vector<std::string> templates = ResourcePaths("Prefabs", {".json", ".tmj"});
  const std::vector<std::string> controllers = ResourcePaths("Animators", {".json"});
  const std::vector<std::string> sheets = ResourcePaths("Sprites", {".sheet.json"});
  const std::vector<std::string> pictures = ResourcePaths("Sprites", {".svg"});
  // A folder that went missing must not make the test pass on nothing.
  ASSERT_GE(scenes.size(), 5u);
  ASSERT_GE(templates.size(), 50u);
  ASSERT_GE(controllers.size(), 30u);
  ASSERT_GE(sheets.size(), 10u);

  for (const std::string& path : scenes) {
    engine::LogCapture log;
    const std::string name = path.substr(std::string("Scenes/").size());
    EXPECT_TRUE(eng_.LoadSceneNow(name)) << name;
    frames_.RunFrames(3);
    EXPECT_EQ(ErrorLines(log), "") << "scene " << name;
  }

  ASSERT_TRUE(eng_.LoadSceneNow("Demo"));
  for (const std::string& path : templates) {
    engine::LogCapture log;
    engine::GameObject* made = eng_.scene().Instantiate(path);
    EXPECT_NE(made, nullptr) << path;
    if (made != nullptr) made->Destroy();
    EXPECT_EQ(ErrorLines(log), "") << "template " << path;
  }

  for (const std::string& path : controllers) {
    engine::LogCapture log;
    engine::GameObject& object = eng_.scene().CreateObject("Animated " + path);
    object.AddComponent<engine::SpriteRenderer>();
    auto* animator = object.AddComponent<engine::Animator>();
    animator->controller = path;
    EXPECT_TRUE(animator->Load()) << path;
    object.Destroy();
    EXPECT_EQ(ErrorLines(log), "") << "animator controller " << path;
  }

  for (const std::string& path : sheets) {
    engine::LogCapture log;
    const engine::SpriteSheetPtr sheet = eng_.resources().LoadSpriteSheet(path);
    EXPECT_TRUE(sheet != nullptr && !sheet->frames.empty()) << path;
    EXPECT_EQ(ErrorLines(log), "") << "sprite sheet " << path;
  }
  for (const std::string& path : pictures) {
    engine::LogCapture log;
    EXPECT_NE(eng_.resources().LoadSprite(path), nullptr) << path;
    EXPECT_EQ(ErrorLines(log), "") << "sprite " << path;
  }
  frames_.RunFrames(1);
}

// The dog's and the bosses' controllers keep what they are for: an attack plays and
// returns to the idle or running loop after its exit time, and a death stays.
TEST_F(ShippedContent, DogsAndBossesAttackReturnAndDieForGood) {
  struct Case {
    const char* controller;
    const char* attack;  // triggers
    const char* die;
    const char* loopState;
    const char* attackState;
    const char* dieState;
    double backAfterSeconds;  // exit time of the attack state
  };
  const Case cases[] = {
      {"Animators/Dog", "EnemyAttack", "EnemyDie", "DogIdle", "DogAttack", "DogDie", 1.5},
      {"Animators/Boss1", "BossAttack", "BossDie", "BossRun", "BossAttack", "BossDie", 0.375},
      {"Animators/Boss5", "BossAttack", "BossDie", "BossRun", "BossAttack", "BossDie", 0.375},
  };
  ASSERT_TRUE(eng_.LoadSceneNow("Demo"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    engine::LogCapture log;
    engine::GameObject& object = eng_.scene().CreateObject("Animated");
    object.AddComponent<engine::SpriteRenderer>();
    auto* animator = object.AddComponent<engine::Animator>();
    animator->controller = c.controller;
    ASSERT_TRUE(animator->Load());
    EXPECT_TRUE(animator->IsCurrentState(c.loopState));
    animator->SetTrigger(c.attack);
    frames_.RunFrames(2);
    EXPECT_TRUE(animator->IsCurrentState(c.attackState));
    frames_.RunSeconds(c.backAfterSeconds + 0.2);
    EXPECT_TRUE(animator->IsCurrentState(c.loopState)) << "back from the attack";
    animator->SetTrigger(c.attack);
    frames_.RunFrames(2);
    animator->SetTrigger(c.die);
    frames_.RunFrames(2);
    EXPECT_TRUE(animator->IsCurrentState(c.dieState));
    frames_.RunSeconds(c.backAfterSeconds + 1.0);
    EXPECT_TRUE(animator->IsCurrentState(c.dieState)) << "a death is for good";
    object.Destroy();
    frames_.RunFrames(1);
    EXPECT_EQ(ErrorLines(log), "");
  }
}

}  // namespace
