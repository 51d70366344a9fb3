// What the stage controller tells the outside services: the fall report and the
// "stage_clear" event in the cloud store (the default SQLite store of the run's data
// folder, read back row by row), the rank achievements of the games service, and the
// interstitial advert asked for at set-up and shown on leaving.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/log.h"
#include "platform/advert_service.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/games_service.h"
#include "services/achievements.h"
#include "services/ad_mob_manager.h"
#include "stage/stage_test_run.h"

using stage_test::StageRun;

namespace {

constexpr std::int64_t kMinute = engine::DateTime::kTicksPerMinute;

// The rows of `sql` (one text parameter) in the store's file, each as its columns' text.
// The database is closed first, which lands every queued write.
std::vector<std::vector<std::string>> Rows(const StageRun& run, const char* sql, const std::string& value) {
  Common::CloseDatabase();
  std::vector<std::vector<std::string>> rows;
  if (!std::filesystem::exists(run.cloudFile())) return rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(run.cloudFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db);
  } else {
    sqlite3_bind_text(stmt, 1, value.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const unsigned char* text = sqlite3_column_text(stmt, c);
        row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
      }
      rows.push_back(std::move(row));
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

std::vector<std::vector<std::string>> FallReports(const StageRun& run, const std::string& stage) {
  return Rows(run, "SELECT report FROM fall_reports WHERE stage = ?1 ORDER BY id", stage);
}

std::vector<std::vector<std::string>> Events(const StageRun& run, const std::string& name) {
  return Rows(run, "SELECT param_name, param_value FROM analytics_events WHERE name = ?1 ORDER BY id", name);
}

// The test layout holds 3 coins and 1 bear.
void ClearAndFinish(StageRun& run) {
  run.RunToPlay();
  run.pm().DoClearStage();
  run.RunSeconds(8.0);
}

}  // namespace

// ---- fall report ------------------------------------------------------------------------

TEST(PlayManagerServicesScene, AFallDuringPlayWritesOneReportWithWhereTheCatWas) {
  StageRun run({.stageNumber = 7});
  run.RunToPlay();
  run.pm().player->transform().SetPosition({5.3f, -150.25f, 0.0f});
  run.driver().RunFrames(2);
  run.RunSeconds(3.0);  // the fail sequence: a fall during it only parks the cat
  run.pm().player->transform().SetPosition({9.0f, -200.0f, 0.0f});
  run.driver().RunFrames(2);

  const auto reports = FallReports(run, "Stage7");
  ASSERT_EQ(reports.size(), 1u);
  // Taken before the cat was parked, each coordinate as the float reads.
  EXPECT_EQ(nlohmann::json::parse(reports[0][0]), nlohmann::json({{"x", 5.3}, {"y", -150.25}, {"z", 0.0}}));
  EXPECT_TRUE(FallReports(run, "Stage2").empty());
}

TEST(PlayManagerServicesScene, AFallBeforePlayOnlyParksTheCat) {
  StageRun run({.stageNumber = 7});
  run.RunSeconds(1.0);  // still counting down
  ASSERT_FALSE(run.cat().isPlayStage);
  run.pm().player->transform().SetPosition({5.0f, -150.0f, 0.0f});
  run.driver().RunFrames(2);
  EXPECT_EQ(run.pm().player->transform().position(), engine::Vec3(-100.0f, 100.0f, 0.0f));
  EXPECT_FALSE(run.pm().isFail);
  EXPECT_TRUE(FallReports(run, "Stage7").empty());
}

TEST(PlayManagerServicesScene, AFailedReportChangesNothingInTheGame) {
  engine::LogCapture log;
  StageRun run({.stageNumber = 7});
  Common::SetDatabaseUrl("nosuchscheme:/x");  // no store understands it
  run.RunToPlay();
  ASSERT_FALSE(log.Contains(engine::LogLevel::Error, "Database Error : "));
  run.pm().player->transform().SetPosition({5.0f, -150.0f, 0.0f});
  run.RunSeconds(3.0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Database Error : "));
  EXPECT_TRUE(run.IsActive("Panel_Fail"));
  Common::SetDatabaseUrl("");
}

// ---- first clears: analytics and achievements ---------------------------------------------

TEST(PlayManagerServicesScene, AFirstClearOfAStageByItsOwnRecordLogsStageClearAndItsRank) {
  // The stage's record before the clear: none, open (not cleared yet) or cleared.
  enum class Record { None, Open, Cleared };
  const struct {
    const char* name;
    int stage;
    Record record;
    int lastStageNumber;  // as the stage list last counted it: every open stage
    bool isNew;
    const char* rank;     // the achievement of the stage, or null
  } kCases[] = {
      {"an open stage picked on the list", 2, Record::Open, 2, true, nullptr},
      {"an open stage in a new process (nothing counted)", 2, Record::Open, 0, true, nullptr},
      {"a stage without a record", 2, Record::None, 1, true, nullptr},
      {"a replayed stage", 2, Record::Cleared, 2, false, nullptr},
      {"a replayed stage beyond the count", 2, Record::Cleared, 0, false, nullptr},
      {"stage 20 opened", 20, Record::Open, 20, true, "catdash.rank.intermediate"},
      {"stage 20 again", 20, Record::Cleared, 20, false, "catdash.rank.intermediate"},
      {"stage 10 opened", 10, Record::Open, 10, true, "catdash.rank.junior"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StageRun run({.stageNumber = c.stage});
    engine::GamesService::Settings settings;
    settings.dataFolder = run.dataDir();
    engine::GamesService games(settings);
    games.InitializeInstance(run.engine(), {});
    games.Activate();
    Achievements::Register();
    games.Authenticate([](bool, const std::string&) {});
    run.driver().RunFrames(engine::GamesService::kDeliveryFrames);
    ASSERT_TRUE(games.IsAuthenticated());

    if (c.record != Record::None) {
      const bool cleared = c.record == Record::Cleared;
      PlayInfo::SetStageClearInfo(std::make_shared<Define::StageClearInfo>(
          c.stage, "Stage" + std::to_string(c.stage), cleared ? 1 : 0, cleared));
    }
    PlayInfo::SetLastStageNumber(c.lastStageNumber);
    ClearAndFinish(run);

    const auto events = Events(run, "stage_clear");
    if (c.isNew) {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0][0], "stage_" + std::to_string(c.stage));
      EXPECT_EQ(events[0][1], "1");
    } else {
      EXPECT_TRUE(events.empty());
    }
    for (const Achievements::Rank& rank : Achievements::Ranks()) {
      const bool reported = c.isNew && c.rank != nullptr && std::string(rank.id) == c.rank;
      EXPECT_EQ(games.Progress(rank.id), reported ? engine::GamesService::kFullProgress : 0) << rank.id;
    }
  }
}

TEST(PlayManagerServicesScene, ClearsWithoutAGamesServiceStillLogTheEvent) {
  StageRun run({.stageNumber = 10});
  ASSERT_EQ(engine::GamesService::Active(), nullptr);
  ClearAndFinish(run);
  EXPECT_EQ(Events(run, "stage_clear").size(), 1u);
  ASSERT_NE(run.Object("Button_Next_Stage"), nullptr) << "the clear ran to its end";
}

// ---- interstitial adverts -----------------------------------------------------------------

namespace {

// Advert rules of the progress store, set before the stage is built.
struct AdRules {
  bool isDisplayAd = true;
  int lastStageNumber = 6;
  double minutesSinceLastAd = 5.0;
};

// A local advert layer on the run's engine, with the clock held still. The stage is built
// again once the layer is active and the rules are set (the run's first build had
// neither): the advert manager of that first build stays, and the second scene's copy
// removes itself.
class AdvertRun {
 public:
  AdvertRun(StageRun& run, int stage, AdRules rules, engine::AdvertService::Settings settings = {})
      : run_(run), clock_([this] { return now_; }) {
    PlayInfo::SetDisplayAD(rules.isDisplayAd);
    PlayInfo::SetLastStageNumber(rules.lastStageNumber);
    PlayInfo::SetLastAdDisplayTime();
    now_ = PlayInfo::GetLastAdDisplayTime().AddTicks(static_cast<std::int64_t>(rules.minutesSinceLastAd * kMinute));
    sdk_ = std::make_unique<engine::AdvertService>(run.engine(), settings);
    sdk_->Activate();
    PlayInfo::SetCurrentStage("Stage" + std::to_string(stage));
    EXPECT_TRUE(run.engine().LoadSceneNow("Stage"));
    EXPECT_NE(run.scene().Instantiate("Prefabs/Test/StageLayout"), nullptr);
    run.driver().RunFrames(1);
  }
  ~AdvertRun() {
    // The manager holds adverts of this layer: it goes first.
    if (AdMobManager::instance != nullptr) AdMobManager::instance->gameObject().Destroy();
    run_.scene().FlushDestroyed();
    sdk_.reset();
  }
  AdvertRun(const AdvertRun&) = delete;
  AdvertRun& operator=(const AdvertRun&) = delete;

  engine::AdvertService& sdk() { return *sdk_; }
  engine::DateTime& now() { return now_; }
  // The interstitial the manager holds, loaded or not; null when none was asked for.
  static engine::AdvertService::Ad* Interstitial() {
    return AdMobManager::instance != nullptr ? AdMobManager::instance->interstitialAd.get() : nullptr;
  }

 private:
  StageRun& run_;
  engine::DateTime now_ = engine::DateTime::Now();
  engine::Clock::ScopedOverride clock_;
  std::unique_ptr<engine::AdvertService> sdk_;
};

}  // namespace

TEST(PlayManagerServicesScene, TheStageSceneKeepsTheFirstAdvertManager) {
  StageRun run({.stageNumber = 7});
  AdMobManager* first = AdMobManager::instance;
  ASSERT_NE(first, nullptr) << "the stage scene brings one when started on its own";
  EXPECT_TRUE(first->gameObject().isPersistent());
  AdvertRun again(run, 7, {});
  EXPECT_EQ(AdMobManager::instance, first);
  int managers = 0;
  for (engine::GameObject* object : run.scene().AllObjects(true)) {
    if (object->GetComponent<AdMobManager>() != nullptr && !object->isDestroyRequested()) ++managers;
  }
  EXPECT_EQ(managers, 1);
}

TEST(PlayManagerServicesScene, SetUpAsksForAnInterstitialOnlyUnderTheAdvertRules) {
  const struct {
    const char* name;
    AdRules rules;
    int loads;
  } kCases[] = {
      {"allowed", {}, 1},
      {"adverts off", {.isDisplayAd = false}, 0},
      {"before stage 6", {.lastStageNumber = 5}, 0},
      {"too soon after the last", {.minutesSinceLastAd = 3.0}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StageRun run({.stageNumber = 7});
    AdvertRun adverts(run, 7, c.rules);
    EXPECT_EQ(adverts.sdk().loadCount(), c.loads);
    EXPECT_EQ(AdvertRun::Interstitial() != nullptr, c.loads == 1);
  }
}

TEST(PlayManagerServicesScene, LeavingShowsThePreparedInterstitial) {
  const struct {
    const char* how;
    void (PlayManager::*leave)();
  } kWays[] = {
      {"restart", &PlayManager::RestartStage},
      {"stage list", &PlayManager::GoStageList},
      {"next stage", &PlayManager::GoNextStage},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.how);
    StageRun run({.stageNumber = 7});
    AdvertRun adverts(run, 7, {});
    run.driver().RunFrames(engine::AdvertService::kLoadFrames + 1);
    ASSERT_NE(AdvertRun::Interstitial(), nullptr);
    ASSERT_TRUE(AdvertRun::Interstitial()->IsLoaded());
    EXPECT_EQ(adverts.sdk().showCount(), 0) << "not before the player leaves";
    const std::int64_t lastAd = PlayInfo::GetLastAdDisplayTime().Ticks();

    (run.pm().*way.leave)();
    EXPECT_EQ(adverts.sdk().showCount(), 1);
    EXPECT_GT(PlayInfo::GetLastAdDisplayTime().Ticks(), lastAd) << "the time of this advert is kept";
  }
}

TEST(PlayManagerServicesScene, LeavingWithoutALoadedAdvertShowsNothing) {
  const struct {
    const char* name;
    AdRules rules;
    float fillRate;
  } kCases[] = {
      {"nothing was asked for", {.lastStageNumber = 5}, 1.0f},
      {"the network had no advert", {}, 0.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StageRun run({.stageNumber = 7});
    AdvertRun adverts(run, 7, c.rules, {.fillRate = c.fillRate});
    run.driver().RunFrames(engine::AdvertService::kLoadFrames + 1);
    run.pm().GoStageList();
    EXPECT_EQ(adverts.sdk().showCount(), 0);
  }
}
