/*
 * Runs the sign-in scene headless and checks what it leaves behind: the number of sign-in
 * requests, the log lines, the identity in PlayInfo and the advert objects. Each test calls Start,
 * which activates the games and advert services before loading "Login", and then ReachTitle, which
 * runs frames until the scene has become "Title". A log sink copies each line into a list that
 * Count searches. Saved profiles and other data go to a temporary folder made for the test.
 */
#include "services/login.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "flow/audio_manager.h"
#include "platform/advert_service.h"
#include "platform/data_folder.h"
#include "platform/games_service.h"
#include "services/ad_mob_manager.h"

namespace {

namespace fs = std::filesystem;

// The real sign-in scene on the real content, with the services the app makes.
class LoginSceneTest : public ::testing::Test {
 protected:
  // The data folder for this test; the one before it comes back with the fixture.
  std::optional<engine::DataFolder::Override> dataFolder_;

  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so pattern must be a writable string and
    // holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "catdash-login-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    dataFolder_.emplace(folder.string());
    PlayInfo::Reset();
    eng.resources().SetRoots({fs::path(CATDASH_SOURCE_DIR) / "content",
                              fs::path(CATDASH_SOURCE_DIR) / "tests" / "screens" / "fixtures" / "content"});
    Common::assetResources = &eng.resources();
    // The sink captures this and gets only a view of the line, so each line is copied; TearDown
    // removes the sink before the fixture goes away.
    sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink);
    // The database is closed and the services are released before their folder is deleted.
    Common::CloseDatabase();
    adverts.reset();
    games.reset();
    PlayInfo::Reset();
    fs::remove_all(folder);
  }
  // The first given number of sign-in attempts fail; 0 lets the first one succeed. The ASSERT here
  // only leaves this helper, so tests still have to check ReachTitle themselves.
  void Start(int failures) {
    engine::GamesService::Settings settings;
    settings.dataFolder = folder;
    settings.failFirstAttempts = failures;
    games = std::make_unique<engine::GamesService>(settings);
    games->Activate();
    adverts = std::make_unique<engine::AdvertService>(eng, engine::AdvertService::Settings{});
    adverts->Activate();
    ASSERT_TRUE(eng.LoadSceneNow("Login"));
  }
  // Compares whole entries, so a message with line breaks counts as one line and a partial match
  // counts as none.
  int Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines) n += line == text ? 1 : 0;
    return n;
  }
  bool ReachTitle() {
    // The limit makes a scene that never moves on fail the test instead of hanging it.
    return frames.RunUntil([this] { return eng.scene().name() == "Title"; }, 120);
  }

  fs::path folder;
  engine::Engine eng;
  engine::HeadlessDriver frames{eng};
  std::unique_ptr<engine::GamesService> games;
  std::unique_ptr<engine::AdvertService> adverts;
  std::vector<std::string> lines;
  int sink = 0;
};

TEST_F(LoginSceneTest, TwoFailedAttemptsThenASuccessGiveThreeRequestsAndOneMoveToTitle) {
  Start(2);
  ASSERT_TRUE(ReachTitle());
  EXPECT_EQ(games->attemptCount(), 3);
  EXPECT_EQ(Count("Authentication failed"), 2);
  EXPECT_EQ(Count("Authentication successful"), 1);

  // The identity keys the save file.
  EXPECT_EQ(PlayInfo::GetPlatform().value_or(""), "g");
  EXPECT_EQ(PlayInfo::GetUserId().value_or(""), games->localUser().id);
  EXPECT_EQ(PlayInfo::GetDataPath(), "/Datas/PlayData_g_" + games->localUser().id + ".ec");
  EXPECT_GT(PlayInfo::GetLastAdDisplayTime().Ticks(), 0);
  EXPECT_TRUE(adverts->isInitialized());
  EXPECT_TRUE(adverts->iOSAppPauseOnBackground());
  // Further frames would expose a late second request or another scene change.
  frames.RunFrames(30);
  EXPECT_EQ(eng.scene().name(), "Title");
  EXPECT_EQ(games->attemptCount(), 3);
}

TEST_F(LoginSceneTest, AKnownPlayerSignsInAutomaticallyWithTheSameIdentity) {
  engine::LocalProfile known;
  known.playerId = "123";
  known.displayName = "Nabi";
  known.email = "nabi@example.org";
  // The profile must be on disk before Start, whose games service is given the same folder. The
  // sign-in then needs no request, hence the attempt count of 0.
  ASSERT_TRUE(known.Save(folder, nullptr));
  Start(0);
  ASSERT_TRUE(ReachTitle());
  EXPECT_EQ(games->attemptCount(), 0);
  EXPECT_EQ(Count("Auto Login..."), 1);
  EXPECT_EQ(Count("Username: Nabi\nUser ID: 123\nUser E-mail: nabi@example.org\nIsUnderage: False"), 1);
  EXPECT_EQ(PlayInfo::GetPlatform().value_or(""), "g");
  EXPECT_EQ(PlayInfo::GetUserId().value_or(""), "123");
  EXPECT_EQ(PlayInfo::GetEmail().value_or(""), "nabi@example.org");
}

TEST_F(LoginSceneTest, TheSignInSceneStartsTheOneAdvertController) {
  Start(0);
  ASSERT_TRUE(ReachTitle());
  ASSERT_NE(AdMobManager::instance, nullptr);
  ASSERT_NE(AudioManager::instance, nullptr);
  EXPECT_TRUE(AdMobManager::instance->gameObject().isPersistent());
}

TEST_F(LoginSceneTest, UserText) {
  engine::GamesService::LocalUser user{"42", "Mimi", "", true};
  // An empty address still leaves its caption and the blank after it.
  EXPECT_EQ(Login::UserText(user), "Username: Mimi\nUser ID: 42\nUser E-mail: \nIsUnderage: True");
}

}  // namespace
