// The notice that tells the player when saving fails and when it works again, on the real
// engine loop: saves fail because a file stands where the save folder goes.
#include "screens/save_notice.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/ui/text.h"
#include "platform/data_folder.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = CATDASH_SOURCE_DIR;

class SaveNoticeTest : public testing::Test {
 protected:
  // The data folder for this test; the one before it comes back with the fixture.
  std::optional<engine::DataFolder::Override> dataFolder_;

  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("catdash_save_notice_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    dataFolder_.emplace(folder_.string());
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("123");
    Common::localizedText.reset();
    eng.resources().SetRoots({kSource / "tests" / "screens" / "fixtures" / "content", kSource / "content"});
    Common::assetResources = &eng.resources();
    ASSERT_TRUE(eng.LoadSceneNow("SaveNoticePreview"));
    frames.RunFrames(2);
    ASSERT_NE(SaveNotice::instance, nullptr);
  }
  void TearDown() override {
    eng.time().SetTimeScale(1.0f);
    Common::assetResources = nullptr;
    Common::localizedText.reset();
    PlayInfo::Reset();
    fs::remove_all(folder_);
  }

  void BreakSaving() {
    fs::remove_all(folder_ / "Datas");
    std::ofstream(folder_ / "Datas") << "not a folder";
  }
  void MendSaving() { fs::remove(folder_ / "Datas"); }
  engine::GameObject* Panel() const { return SaveNotice::instance->gameObject().FindDescendant("Panel_Notice"); }
  std::string Shown() const {
    engine::GameObject* panel = Panel();
    if (panel == nullptr || !panel->activeSelf()) return "";
    return panel->FindDescendant("Text_Notice")->GetComponent<engine::Text>()->text;
  }

  fs::path folder_;
  engine::Engine eng;
  engine::HeadlessDriver frames{eng};
};

TEST_F(SaveNoticeTest, AFailingSaveIsToldOnceAndSavingAgainIsToldToo) {
  engine::LogCapture log;
  EXPECT_EQ(Shown(), "");
  PlayInfo::SaveData();  // works
  frames.RunFrames(1);
  EXPECT_EQ(Shown(), "") << "nothing to say while saves work";

  BreakSaving();
  PlayInfo::SaveData();
  frames.RunFrames(1);
  EXPECT_EQ(Shown(), "Progress could not be saved");
  EXPECT_EQ(SaveNotice::instance->shownKey(), SaveNotice::kFailedKey);
  frames.RunSeconds(SaveNotice::kShowSeconds + 0.5);
  EXPECT_EQ(Shown(), "") << "out of the way after a while";

  PlayInfo::SaveData();  // fails again: already told
  frames.RunFrames(1);
  EXPECT_EQ(Shown(), "");

  MendSaving();
  PlayInfo::SaveData();
  frames.RunFrames(1);
  EXPECT_EQ(Shown(), "Progress is being saved again");
}

// A paused stage stops scaled time; the notice still goes away, and it stays with the
// player across a scene change.
TEST_F(SaveNoticeTest, TheNoticeOutlivesScenesAndPauses) {
  SaveNotice* first = SaveNotice::instance;
  BreakSaving();
  PlayInfo::SaveData();
  frames.RunFrames(1);
  ASSERT_EQ(Shown(), "Progress could not be saved");
  eng.LoadScene("SaveNoticePreview");
  frames.RunFrames(2);
  EXPECT_EQ(SaveNotice::instance, first) << "the scene's copy removes itself";
  EXPECT_EQ(Shown(), "Progress could not be saved");
  eng.time().SetTimeScale(0.0f);
  frames.RunSeconds(SaveNotice::kShowSeconds + 0.5);
  EXPECT_EQ(Shown(), "");
}

// The notice speaks the player's language.
TEST_F(SaveNoticeTest, TheNoticeIsInTheCurrentLanguage) {
  Common::LoadLocalizedText("JP");
  fs::create_directories(folder_ / "Datas" / "PlayData_g_123.ec");  // a save we may not read
  Common::isInitComplete = false;
  Common::Initialize(eng);
  frames.RunFrames(1);
  EXPECT_EQ(SaveNotice::instance->shownKey(), SaveNotice::kBlockedKey);
  EXPECT_EQ(Shown(), Common::GetLocalizedText(SaveNotice::kBlockedKey));
  EXPECT_NE(Shown(), std::string(SaveNotice::kBlockedKey));
  Common::isInitComplete = false;
}

}  // namespace
