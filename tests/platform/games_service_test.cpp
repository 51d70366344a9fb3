#include "platform/games_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct SignIn {
  std::optional<bool> success;
  std::string message;
  int calls = 0;
};

class GamesServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "catdash-games-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    eng.resources().SetRoots({fs::path(CATDASH_SOURCE_DIR) / "content"});
  }
  void TearDown() override { fs::remove_all(folder); }

  GamesService::Settings Settings(int failures = 0, std::string user = "") const {
    GamesService::Settings s;
    s.dataFolder = folder;
    s.failFirstAttempts = failures;
    s.playerIdOverride = std::move(user);
    return s;
  }
  static GamesService::ClientConfiguration WithEmail() {
    GamesService::ClientConfiguration c;
    c.requestEmail = true;
    return c;
  }
  void Ask(GamesService& service, SignIn& result) {
    service.Authenticate([&result](bool ok, const std::string& message) {
      result.success = ok;
      result.message = message;
      ++result.calls;
    });
  }
  LocalProfile Stored() const {
    LocalProfile p;
    p.Load(folder);
    return p;
  }

  fs::path folder;
  Engine eng;
  HeadlessDriver frames{eng};
};

TEST_F(GamesServiceTest, FirstSignInMakesAnIdKeepsItAndAnswersTwoFramesLater) {
  GamesService service(Settings());
  service.InitializeInstance(eng, WithEmail());
  EXPECT_FALSE(service.IsAuthenticated());

  SignIn result;
  Ask(service, result);
  EXPECT_FALSE(result.success.has_value());  // never synchronous
  frames.RunFrames(GamesService::kDeliveryFrames - 1);
  EXPECT_FALSE(result.success.has_value());
  frames.RunFrames(1);
  ASSERT_TRUE(result.success.has_value());
  EXPECT_TRUE(*result.success);
  EXPECT_EQ(result.calls, 1);
  EXPECT_TRUE(service.IsAuthenticated());
  EXPECT_EQ(service.localUser().id.size(), static_cast<size_t>(GamesService::kPlayerIdDigits));
  EXPECT_EQ(Stored().playerId, service.localUser().id);
  EXPECT_FALSE(service.localUser().userName.empty());

  // The next run is the same player and needs no request.
  GamesService again(Settings());
  again.InitializeInstance(eng, WithEmail());
  EXPECT_TRUE(again.IsAuthenticated());
  EXPECT_EQ(again.localUser().id, service.localUser().id);
}

TEST_F(GamesServiceTest, ForcedFailuresFailTheFirstAttemptsOnly) {
  struct Case {
    int failures;
    int attemptsUntilSuccess;
  };
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}}) {
    fs::remove(folder / LocalProfile::kFileName);
    GamesService service(Settings(c.failures));
    service.InitializeInstance(eng, WithEmail());
    int attempts = 0;
    SignIn result;
    while (!result.success.value_or(false) && attempts < 10) {
      result = {};
      Ask(service, result);
      ++attempts;
      frames.RunFrames(GamesService::kDeliveryFrames);
      ASSERT_TRUE(result.success.has_value());
      EXPECT_EQ(*result.success, attempts > c.failures) << c.failures;
    }
    EXPECT_EQ(attempts, c.attemptsUntilSuccess) << c.failures;
    EXPECT_EQ(service.attemptCount(), c.attemptsUntilSuccess);
  }
}

TEST_F(GamesServiceTest, ForcedFailuresAlsoStopTheSilentSignIn) {
  LocalProfile known;
  known.playerId = "777";
  ASSERT_TRUE(known.Save(folder, nullptr));
  GamesService service(Settings(1));
  service.InitializeInstance(eng, WithEmail());
  EXPECT_FALSE(service.IsAuthenticated());
}

TEST_F(GamesServiceTest, UserIdFromTheCommandLine) {
  struct Case {
    const char* id;
    bool accepted;
  };
  for (const Case c : {Case{"tester-1", true}, Case{"../../etc", false}, Case{"a b", false},
                       Case{"0123456789012345678901234567890123456789012345678901234567890123456789", false}}) {
    GamesService service(Settings(0, c.id));
    service.InitializeInstance(eng, WithEmail());
    SignIn result;
    Ask(service, result);
    frames.RunFrames(GamesService::kDeliveryFrames);
    EXPECT_EQ(result.success.value_or(!c.accepted), c.accepted) << c.id;
    if (c.accepted) {
      EXPECT_EQ(service.localUser().id, c.id);
    }
  }
}

TEST_F(GamesServiceTest, TheProfileGivesNameMailAndUnderAgeAndMailOnlyWhenAsked) {
  LocalProfile known;
  known.playerId = "4242";
  known.displayName = "Nabi";
  known.email = "nabi@example.org";
  known.underAge = true;
  ASSERT_TRUE(known.Save(folder, nullptr));

  GamesService withMail(Settings());
  withMail.InitializeInstance(eng, WithEmail());
  ASSERT_TRUE(withMail.IsAuthenticated());
  EXPECT_EQ(withMail.localUser().userName, "Nabi");
  EXPECT_EQ(withMail.localUser().email, "nabi@example.org");
  EXPECT_TRUE(withMail.localUser().underage);

  GamesService withoutMail(Settings());
  withoutMail.InitializeInstance(eng, {});
  EXPECT_EQ(withoutMail.localUser().email, "");
}

TEST_F(GamesServiceTest, ADamagedProfileIsKeptAsideAndANewOneIsMade) {
  std::ofstream(folder / LocalProfile::kFileName) << "{ not json";
  GamesService service(Settings());
  service.InitializeInstance(eng, WithEmail());
  SignIn result;
  Ask(service, result);
  frames.RunFrames(GamesService::kDeliveryFrames);
  EXPECT_TRUE(result.success.value_or(false));
  EXPECT_EQ(Stored().playerId, service.localUser().id);
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("profile.json.damaged-", 0) == 0) ++aside;
  }
  EXPECT_EQ(aside, 1);
}

TEST_F(GamesServiceTest, ProgressReportsAreKeptNeverGoDownAndNeedSignIn) {
  GamesService service(Settings());
  service.InitializeInstance(eng, WithEmail());
  service.SetAchievements({{"rank.junior", "Junior", "Clear stage 10"}, {"rank.senior", "Senior", "Clear stage 30"}});
  EXPECT_FALSE(service.ReportProgress("rank.junior", 100, nullptr));  // not signed in

  SignIn result;
  Ask(service, result);
  frames.RunFrames(GamesService::kDeliveryFrames);

  std::optional<bool> reported;
  EXPECT_TRUE(service.ReportProgress("rank.junior", 100, [&](bool ok) { reported = ok; }));
  EXPECT_FALSE(reported.has_value());
  frames.RunFrames(GamesService::kDeliveryFrames);
  EXPECT_TRUE(reported.value_or(false));
  EXPECT_TRUE(service.ReportProgress("rank.junior", 40, nullptr));
  EXPECT_EQ(service.Progress("rank.junior"), 100);
  EXPECT_FALSE(service.ReportProgress("rank.unknown", 100, nullptr));
  EXPECT_EQ(Stored().achievements.at("rank.junior"), 100);

  // The list screen: one row per achievement with its progress; close removes it.
  GameObject* list = service.ShowAchievementsUI(eng.scene(), "Achievements");
  ASSERT_NE(list, nullptr);
  GameObject* junior = list->FindDescendant("Achievement_rank.junior");
  GameObject* senior = list->FindDescendant("Achievement_rank.senior");
  ASSERT_NE(junior, nullptr);
  ASSERT_NE(senior, nullptr);
  EXPECT_EQ(junior->FindDescendant("Text_Progress")->GetComponent<Text>()->text, "100%");
  EXPECT_EQ(senior->FindDescendant("Text_Progress")->GetComponent<Text>()->text, "0%");
  EXPECT_EQ(senior->FindDescendant("Text_Name")->GetComponent<Text>()->text, "Senior");
  EXPECT_LT(senior->rect()->anchoredPosition().y, junior->rect()->anchoredPosition().y);
  for (auto& click : list->FindDescendant("Button_Close")->GetComponent<Button>()->onClick) click();
  EXPECT_TRUE(list->isDestroyRequested());
}

TEST_F(GamesServiceTest, SignInBeforeInitialisationFailsAtOnce) {
  GamesService service(Settings());
  SignIn result;
  Ask(service, result);
  EXPECT_FALSE(result.success.value_or(true));
}

}  // namespace
}  // namespace engine
