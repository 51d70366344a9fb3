// The player's settings file beside the save.
#include "data/player_settings.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "data/play_info.h"
#include "engine/core/log.h"
#include "platform/data_folder.h"

namespace {

namespace fs = std::filesystem;

class PlayerSettingsTest : public testing::Test {
 protected:
  // The data folder for this test; the one before it comes back with the fixture.
  std::optional<engine::DataFolder::Override> dataFolder_;

  // The settings path depends on the data folder, the platform and the user id, so all three are
  // set before any test asks for settings. Forget drops settings held in memory from an earlier
  // test. The process id keeps parallel runs out of each other's folder.
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("catdash_settings_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    dataFolder_.emplace(folder_.string());
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("123");
    PlayerSettings::Forget();
  }
  void TearDown() override {
    PlayerSettings::Forget();
    PlayInfo::Reset();
    fs::remove_all(folder_);
  }
  // Spelled out by hand instead of calling PlayerSettings::Path, so that the path itself can be
  // tested against it.
  fs::path File() const { return folder_ / "Datas" / "Settings_g_123.json"; }
  void Put(const std::string& text) const {
    fs::create_directories(File().parent_path());
    std::ofstream(File()) << text;
  }

  fs::path folder_;
};

TEST_F(PlayerSettingsTest, DefaultsThenWhatWasSaved) {
  EXPECT_EQ(PlayerSettings::Path(), File().string());
  PlayerSettings& settings = PlayerSettings::Current();
  EXPECT_TRUE(settings.ghost);
  EXPECT_EQ(settings.gameSpeed, 100);
  EXPECT_FALSE(settings.reducedFlashing);
  EXPECT_FALSE(fs::exists(File())) << "nothing is written until something changes";

  settings.ghost = false;
  settings.gameSpeed = 70;
  settings.reducedFlashing = true;
  ASSERT_TRUE(PlayerSettings::Save());
  std::ifstream in(File());
  const nlohmann::json document = nlohmann::json::parse(in);
  // Compares the whole document, so an extra or a renamed key fails as well.
  EXPECT_EQ(document, nlohmann::json::parse(R"({"ghost": false, "gameSpeed": 70, "reducedFlashing": true})"));

  // Without this the values below could come from memory and would prove nothing about the file.
  PlayerSettings::Forget();
  EXPECT_FALSE(PlayerSettings::Current().ghost);
  EXPECT_EQ(PlayerSettings::Current().gameSpeed, 70);
  EXPECT_FLOAT_EQ(PlayerSettings::Current().TimeScale(), 0.7f);
}

TEST_F(PlayerSettingsTest, EachPlayerHasTheirOwn) {
  PlayerSettings::Current().ghost = false;
  PlayerSettings::Save();
  // No Forget is needed here: Current notices the change of user by itself. This user has no file
  // yet and gets the defaults.
  PlayInfo::SetUserId("456");
  EXPECT_TRUE(PlayerSettings::Current().ghost);
  PlayInfo::SetUserId("123");
  EXPECT_FALSE(PlayerSettings::Current().ghost);
}

TEST_F(PlayerSettingsTest, BadValuesGiveTheDefaults) {
  // Fields fall back one by one: a ghost value of the wrong type leaves the valid speed of 85 in
  // force. A whole number that is no offered speed, such as 50, is logged, while 70.5 is replaced
  // by 100 silently.
  const struct {
    const char* file;
    bool ghost;
    int speed;
    bool logged;
  } cases[] = {
      {"not json", true, 100, true},
      {"[1, 2]", true, 100, true},
      {R"({"ghost": "no", "gameSpeed": 85})", true, 85, false},
      {R"({"ghost": false, "gameSpeed": 50})", false, 100, true},
      {R"({"gameSpeed": 70.5})", true, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Put(c.file);
    PlayerSettings::Forget();
    // Must exist before the first Current call, which is where the file is read and errors are
    // logged.
    engine::LogCapture log;
    EXPECT_EQ(PlayerSettings::Current().ghost, c.ghost);
    EXPECT_EQ(PlayerSettings::Current().gameSpeed, c.speed);
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Settings"), c.logged);
  }
}

TEST_F(PlayerSettingsTest, SpeedsGoRound) {
  EXPECT_EQ(PlayerSettings::NextSpeed(100), 85);
  EXPECT_EQ(PlayerSettings::NextSpeed(85), 70);
  EXPECT_EQ(PlayerSettings::NextSpeed(70), 100);
  // A speed outside the cycle leads back to 100, so a cycle can start from any value.
  EXPECT_EQ(PlayerSettings::NextSpeed(42), 100);
}

}  // namespace
