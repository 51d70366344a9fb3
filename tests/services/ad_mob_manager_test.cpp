/*
 * Checks when an interstitial may load and show, which unit id a platform gets, and how rewarded
 * adverts pay emeralds and move the reward cycle. Make() sets up a local advert service and the
 * controller; a request goes to the service, its result arrives some frames later, and the outcome
 * is read from PlayInfo, the load and show counts and the log. The clock stands still at `now`, so
 * a wait passes only when a test moves it. PlayInfo, the clock source, the log sink and the
 * controller instance are global, so TearDown undoes them.
 */
#include "services/ad_mob_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/ui/text.h"
#include "platform/advert_panel.h"
#include "platform/advert_service.h"
#include "platform/clock.h"
#include "platform/data_folder.h"
#include "services/localization_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::DateTime;

constexpr std::int64_t kMinute = DateTime::kTicksPerMinute;

// The controller in a scene with a "ScriptManager" (so rewards pay), on a local advert
// layer that fills every load unless told otherwise, with the clock held still.
class AdMobManagerTest : public ::testing::Test {
 protected:
  // The data folder for this test; the one before it comes back with the fixture.
  std::optional<engine::DataFolder::Override> dataFolder_;

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "catdash-ads-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    dataFolder_.emplace(folder.string());
    eng.resources().SetRoots({fs::path(CATDASH_SOURCE_DIR) / "content"});
    PlayInfo::Reset();
    PlayInfo::SetDisplayAD(true);
    PlayInfo::SetEmerald(0);
    now = DateTime::Now();
    // The lambda reads the member at each call, so assigning `now` moves the clock at once. It
    // captures the fixture, as the log sink does, so TearDown must remove both.
    engine::Clock::SetSource([this] { return now; });
    sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink);
    engine::Clock::SetSource({});
    // The controller is persistent and reachable through a static pointer, so it is destroyed by
    // hand. The flush makes that take effect before the advert service it worked with is released.
    if (AdMobManager::instance != nullptr) AdMobManager::instance->gameObject().Destroy();
    eng.scene().FlushDestroyed();
    sdk.reset();
    PlayInfo::Reset();
    fs::remove_all(folder);
  }
  // The service is active before the controller is created, and the "ScriptManager" object has to
  // exist for rewards to be paid. Tests that need failing loads pass their own settings.
  void Make(engine::AdvertService::Settings settings = {}) {
    sdk = std::make_unique<engine::AdvertService>(eng, settings);
    sdk->Activate();
    eng.scene().CreateObject("ScriptManager");
    manager = eng.scene().CreateObject("AdMobManager").AddComponent<AdMobManager>();
  }
  bool Logged(const std::string& text) const {
    for (const auto& line : lines) {
      if (line == text) return true;
    }
    return false;
  }
  engine::AdvertPanel* Panel() {
    for (engine::GameObject* object : eng.scene().AllObjects()) {
      // Destruction is only requested at first and carried out later, so a panel that is already
      // closing is passed over.
      if (auto* panel = object->GetComponent<engine::AdvertPanel>(); panel && !object->isDestroyRequested()) return panel;
    }
    return nullptr;
  }
  // Sets lastAdDisplayTime `minutesAgo` before the held clock.
  void LastAdMinutesAgo(double minutesAgo) {
    // The setter takes no time, so instead of moving the stamp back the held clock is moved
    // forward: with 3, `now` ends up three minutes after the stored time.
    PlayInfo::SetLastAdDisplayTime();
    now = PlayInfo::GetLastAdDisplayTime().AddTicks(static_cast<std::int64_t>(minutesAgo * kMinute));
  }

  fs::path folder;
  engine::Engine eng;
  engine::HeadlessDriver frames{eng};
  std::unique_ptr<engine::AdvertService> sdk;
  AdMobManager* manager = nullptr;
  DateTime now;
  std::vector<std::string> lines;
  int sink = 0;
};

TEST(AdMobManagerRules, InterstitialNeedsAdvertsStageSixAndFourMinutes) {
  struct Case {
    const char* name;
    bool isDisplayAd;
    int lastStage;
    double minutesAgo;
    bool allowed;
  };
  const Case cases[] = {
      {"stage 5 never", true, 5, 60.0, false},        {"stage 6 after 4 minutes", true, 6, 4.5, true},
      {"exactly 4.0 minutes", true, 6, 4.0, true},    {"3.99 minutes is too soon", true, 6, 3.99, false},
      {"adverts off", false, 30, 60.0, false},        {"far stage, long ago", true, 50, 600.0, true},
  };
  // Both times are built from the same base, so the outcome depends on their distance and not on
  // the day the test runs.
  const DateTime last(DateTime::kUnixEpochTicks, DateTime::Kind::Local);
  for (const Case& c : cases) {
    const DateTime at = last.AddTicks(static_cast<std::int64_t>(c.minutesAgo * kMinute));
    EXPECT_EQ(AdMobManager::IsInterstitialAllowed(c.isDisplayAd, c.lastStage, last, at), c.allowed) << c.name;
  }
}

// Linux shares the Android interstitial unit, the Apple platforms checked here get the test units,
// and a platform without adverts gets an empty id. On Android the rewarded unit follows the
// position in the reward cycle.
TEST(AdMobManagerRules, UnitIdsByPlatform) {
  EXPECT_EQ(AdMobManager::InterstitialUnitId("Linux"), AdMobManager::kInterstitialUnit);
  EXPECT_EQ(AdMobManager::InterstitialUnitId("Android"), AdMobManager::kInterstitialUnit);
  EXPECT_EQ(AdMobManager::InterstitialUnitId("IPhonePlayer"), AdMobManager::kTestInterstitialUnit);
  EXPECT_EQ(AdMobManager::InterstitialUnitId("WebGL"), "");
  for (int i = 0; i < AdMobManager::kRewardsPerCycle; ++i) {
    EXPECT_EQ(AdMobManager::RewardedUnitId("Android", i), AdMobManager::kRewardedUnits[i]);
  }
  EXPECT_EQ(AdMobManager::RewardedUnitId("OSXPlayer", 2), AdMobManager::kTestRewardedUnit);
  EXPECT_EQ(AdMobManager::RewardedUnitId("WebGL", 0), "");
}

// The controller that came first stays the instance and survives scene changes; the later one asks
// for its own destruction.
TEST_F(AdMobManagerTest, ASecondControllerRemovesItself) {
  Make();
  auto* second = eng.scene().CreateObject("AdMobManager").AddComponent<AdMobManager>();
  EXPECT_EQ(AdMobManager::instance, manager);
  EXPECT_TRUE(second->gameObject().isDestroyRequested());
  EXPECT_TRUE(manager->gameObject().isPersistent());
}

TEST_F(AdMobManagerTest, InterstitialIsRequestedOnlyUnderTheRulesAndShownWhenLoaded) {
  Make();
  PlayInfo::SetLastStageNumber(5);
  // Ten minutes are enough, so here the stage alone blocks the request; in the next step the stage
  // is high enough and the three minutes block it.
  LastAdMinutesAgo(10);
  manager->RequestInterstitial();
  EXPECT_EQ(sdk->loadCount(), 0);

  PlayInfo::SetLastStageNumber(6);
  LastAdMinutesAgo(3);
  manager->RequestInterstitial();
  EXPECT_EQ(sdk->loadCount(), 0);

  LastAdMinutesAgo(4);
  manager->RequestInterstitial();
  EXPECT_EQ(sdk->loadCount(), 1);
  EXPECT_TRUE(Logged("Request Interstitial"));

  manager->ShowRandomAd();  // not loaded yet: nothing
  EXPECT_EQ(sdk->showCount(), 0);
  frames.RunFrames(engine::AdvertService::kLoadFrames);
  ASSERT_TRUE(manager->interstitialAd->IsLoaded());

  // Switching adverts off also holds back an advert that has already loaded. It stays loaded, so
  // the same one can be shown below without a new request.
  PlayInfo::SetDisplayAD(false);
  manager->ShowRandomAd();
  EXPECT_EQ(sdk->showCount(), 0);
  PlayInfo::SetDisplayAD(true);

  now = now.AddTicks(kMinute);
  manager->ShowRandomAd();
  EXPECT_EQ(sdk->showCount(), 1);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_TRUE(Panel()->gameObject().isPersistent());
  // The panel closes only after its countdown, and only by the player.
  Panel()->Close();
  EXPECT_NE(Panel(), nullptr);
  frames.RunSeconds(engine::AdvertService::kInterstitialSeconds + 0.1);
  ASSERT_TRUE(Panel()->isCloseable());
  Panel()->Close();
  frames.RunFrames(1);
  EXPECT_EQ(Panel(), nullptr);
}

// Only the first load is made to fail. The failure stamps the last advert time, so the request one
// minute later falls inside the four-minute wait and the load count stays at 1.
TEST_F(AdMobManagerTest, AFailedInterstitialRestartsTheFourMinuteWait) {
  engine::AdvertService::Settings settings;
  settings.failFirstLoads = 1;
  Make(settings);
  PlayInfo::SetLastStageNumber(10);
  LastAdMinutesAgo(5);
  const std::int64_t before = PlayInfo::GetLastAdDisplayTime().Ticks();
  manager->RequestInterstitial();
  frames.RunFrames(engine::AdvertService::kLoadFrames);
  EXPECT_TRUE(Logged(std::string("HandleFailedToReceiveAd event received with message : ") +
                     engine::AdvertService::kForcedFailureMessage));
  EXPECT_GT(PlayInfo::GetLastAdDisplayTime().Ticks(), before);
  manager->ShowRandomAd();
  EXPECT_EQ(sdk->showCount(), 0);
  // The failure set the clock to now, so a request right after waits again.
  now = PlayInfo::GetLastAdDisplayTime().AddTicks(kMinute);
  manager->RequestInterstitial();
  EXPECT_EQ(sdk->loadCount(), 1);
}

// With adverts off the reward is paid at once and nothing is loaded. The payments add up to 50,
// 150 and 300; the third one wraps the index from 2 to 0 and sets the next reward time 20 minutes
// ahead.
TEST_F(AdMobManagerTest, AdvertsOffPay50_100_150ThenStartTheTwentyMinuteWait) {
  Make();
  PlayInfo::SetDisplayAD(false);
  struct Step {
    int emeraldsAfter;
    int indexAfter;
    bool waits;
  };
  for (const Step s : {Step{50, 1, false}, Step{150, 2, false}, Step{300, 0, true}}) {
    manager->RequestRewardedAd();
    EXPECT_EQ(PlayInfo::GetEmerald(), s.emeraldsAfter);
    EXPECT_EQ(PlayInfo::GetRewardIndex(), s.indexAfter);
    EXPECT_EQ(PlayInfo::GetNextRewardTime(), s.waits ? now.AddTicks(20 * kMinute).Ticks() : 0);
  }
  EXPECT_EQ(sdk->loadCount(), 0);
  // The leading slash is cut off because joining an absolute path with / would drop the folder.
  EXPECT_TRUE(fs::exists(folder / PlayInfo::GetDataPath().substr(1)));
}

// A fill rate of 0 makes the load fail. Index 1 is worth 100, paid when the failure is reported
// and not at the request, and no panel opens.
TEST_F(AdMobManagerTest, AFailedRewardedLoadStillPays) {
  engine::AdvertService::Settings settings;
  settings.fillRate = 0.0f;
  Make(settings);
  PlayInfo::SetRewardIndex(1);
  manager->RequestRewardedAd();
  EXPECT_EQ(PlayInfo::GetEmerald(), 0);
  frames.RunFrames(engine::AdvertService::kLoadFrames);
  EXPECT_TRUE(Logged(std::string("HandleRewardedAdFailedToLoad event received with message : ") +
                     engine::AdvertService::kNoFillMessage));
  EXPECT_EQ(PlayInfo::GetEmerald(), 100);
  EXPECT_EQ(PlayInfo::GetRewardIndex(), 2);
  EXPECT_EQ(Panel(), nullptr);
}

// Payment comes when the countdown ends, before the panel is closed. The reward line logs index 2,
// as it is written before the cycle moves on; the line for closing already shows 0.
TEST_F(AdMobManagerTest, AWatchedAdvertPaysItsUnitsRewardWhenTheCountdownEnds) {
  Make();
  PlayInfo::SetRewardIndex(2);
  manager->RequestRewardedAd();
  frames.RunFrames(engine::AdvertService::kLoadFrames);
  EXPECT_TRUE(Logged("HandleRewardedAdLoaded event received"));
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(PlayInfo::GetEmerald(), 0);
  frames.RunSeconds(engine::AdvertService::kRewardedSeconds + 0.1);
  EXPECT_EQ(PlayInfo::GetEmerald(), 150);
  EXPECT_TRUE(Logged("HandleRewardedAdRewarded event received for 150 EMERALD / rewardIndex : 2"));
  EXPECT_EQ(PlayInfo::GetRewardIndex(), 0);
  EXPECT_EQ(PlayInfo::GetNextRewardTime(), now.AddTicks(20 * kMinute).Ticks());
  Panel()->Close();
  EXPECT_TRUE(Logged("HandleRewardedAdClosed / rewardIndex : 0"));
}

// The panel outlives the scene it opened in: its labels are translated once, and the
// localizer of the next scene leaves them alone instead of looking the translations up
// as keys ("Localized text not found : AD").
TEST_F(AdMobManagerTest, ThePanelIsTranslatedOnceThoughItMovesIntoTheNextScene) {
  Common::assetResources = &eng.resources();
  Common::LoadLocalizedText("EN");
  Make();
  manager->RequestRewardedAd();
  frames.RunFrames(engine::AdvertService::kLoadFrames);
  ASSERT_NE(Panel(), nullptr);
  engine::GameObject* body = Panel()->gameObject().FindDescendant("Text_AdBody");
  ASSERT_NE(body, nullptr);
  const std::string translated = body->GetComponent<engine::Text>()->text;
  EXPECT_EQ(translated, "Draw a new cat from the cat box and decorate your room!");

  // Dropped so that the search below sees just what the localizer logs from here on.
  lines.clear();
  // A new localizer in the same scene stands in for the one the next scene would bring; the open
  // panel is among the objects it meets.
  eng.scene().CreateObject("Localizer").AddComponent<LocalizationManager>();
  frames.RunFrames(2);
  EXPECT_EQ(body->GetComponent<engine::Text>()->text, translated);
  for (const std::string& line : lines) EXPECT_EQ(line.find("Localized text not found"), std::string::npos) << line;
  Common::assetResources = nullptr;
}

// The handler is called directly, without an advert. "Emerald" matches in any case and the amount
// is cut to a whole number, 75.9 to 75; another or an empty type pays 0. Over the four cases the
// index goes 1, 2, 0, 1.
TEST_F(AdMobManagerTest, RewardTypesAndAmounts) {
  Make();
  struct Case {
    const char* type;
    double amount;
    int paid;
  };
  const Case cases[] = {{"Emerald", 75.9, 75}, {"emerald", 50, 50}, {"Diamond", 100, 0}, {"", 10, 0}};
  int index = 0;
  for (const Case& c : cases) {
    const int before = PlayInfo::GetEmerald();
    manager->HandleUserEarnedReward(c.type, c.amount);
    EXPECT_EQ(PlayInfo::GetEmerald() - before, c.paid) << c.type;
    index = (index + 1) % AdMobManager::kRewardsPerCycle;
    EXPECT_EQ(PlayInfo::GetRewardIndex(), index) << c.type;  // the cycle moves on anyway
  }
}

TEST_F(AdMobManagerTest, WithoutAScriptManagerNothingIsPaidButTheCycleMoves) {
  Make();
  eng.scene().Find("ScriptManager")->Destroy();
  // Without the flush the object could still be found, since Destroy only marks it.
  eng.scene().FlushDestroyed();
  manager->HandleUserEarnedReward("Emerald", 50);
  EXPECT_EQ(PlayInfo::GetEmerald(), 0);
  EXPECT_EQ(PlayInfo::GetRewardIndex(), 1);
}

}  // namespace
