// The recap strip of the clear and fail boxes: what it marks, what it remembers between
// runs, and the strip itself on real stages through the binary.
#include "stage/stage_recap.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "stage/play_manager.h"
#include "stage_test_run.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using stage_test::StageRun;
using Mark = StageRecap::Mark;

// The scene must hold an object named Recap that carries a StageRecap, because both pointers are
// dereferenced at once. The lookup covers inactive objects too, so the recap need not be showing.
StageRecap& Recap(StageRun& run) { return *run.Object("Recap")->GetComponent<StageRecap>(); }

int Count(const StageRecap& recap, Mark mark) {
  int count = 0;
  for (const auto& shown : recap.shown()) count += shown.mark == mark ? 1 : 0;
  return count;
}

// Reads the file afresh at each call. A missing file gives a null value, which a lookup by key
// turns into an object of nulls, so the comparison fails instead of throwing.
nlohmann::json FoundFile() {
  std::ifstream in(StageRecap::FoundFilePath());
  return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

// The test layout: 3 coins and a bear far above the cat's path.
TEST(StageRecapScene, AFailMarksWhatWasMissedAndWhereTheCatWasLost) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  // Counted before the run takes anything: Coin2 plus the 2 missed coins and 1 missed bear
  // expected below add up to these 4.
  ASSERT_EQ(Recap(run).pickups().size(), 4u);
  run.Object("Coin2")->SetActive(false);  // picked up in this run
  // Read before DoFailStage, because the cat goes on moving after the fail and a later reading
  // would give another place.
  const float lostX = run.cat().gameObject().transform().position().x;
  run.pm().DoFailStage();
  run.RunSeconds(3.0);
  const StageRecap& recap = Recap(run);
  EXPECT_EQ(Count(recap, Mark::MissedCoin), 2);
  EXPECT_EQ(Count(recap, Mark::MissedBear), 1);
  // Has to stop the test when it fails, since back() on an empty list is undefined. The lost mark
  // is also expected to come last in the list.
  ASSERT_EQ(Count(recap, Mark::Lost), 1);
  EXPECT_NEAR(recap.shown().back().position.x, lostX, 0.5f) << "where play ended, not where the cat flew off to";
  // Only what this run found is remembered: Coin2, in tenths of a unit.
  EXPECT_EQ(FoundFile()["Stage2"]["coins"], nlohmann::json::parse("[[810, 300]]"));
  // The bear was missed, so the list is there but empty; a list left out would read as null and
  // fail here.
  EXPECT_EQ(FoundFile()["Stage2"]["bears"], nlohmann::json::array());
}

TEST(StageRecapScene, WhatAnEarlierRunFoundIsMarkedApartAndAClearMarksNoLoss) {
  StageRun run({.stageNumber = 2});
  // Comes after StageRun, whose constructor sets the data folder and the player, so that the
  // seeded file lands in this run's own folder.
  fs::create_directories(fs::path(StageRecap::FoundFilePath()).parent_path());
  // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
  // before play starts.
  std::ofstream(StageRecap::FoundFilePath())
      << R"({"Stage2": {"coins": [[800, 300], [810, 300]], "bears": [[850, 300]]}, "Stage9": {"coins": [[1, 2]]}})";
  run.RunToPlay();
  run.Object("Coin3")->SetActive(false);
  // Set by hand to agree with the one coin taken out of the scene above.
  run.pm().coinPoint = 1;
  run.pm().DoClearStage();
  run.RunSeconds(4.0);
  const StageRecap& recap = Recap(run);
  // The coins left in the scene stand at 800 and 810, both in the seeded file, so neither counts
  // as a plain missed coin.
  EXPECT_EQ(Count(recap, Mark::MissedCoinFoundBefore), 2);
  EXPECT_EQ(Count(recap, Mark::MissedCoin), 0);
  EXPECT_EQ(Count(recap, Mark::MissedBearFoundBefore), 1);
  EXPECT_EQ(Count(recap, Mark::Lost), 0);
  const nlohmann::json found = FoundFile();
  // The file must hold the union: the seeded 800 and 810 stay although this run missed them, and
  // Coin3 adds 820.
  EXPECT_EQ(found["Stage2"]["coins"], nlohmann::json::parse("[[800, 300], [810, 300], [820, 300]]"));
  EXPECT_EQ(found["Stage9"]["coins"], nlohmann::json::parse("[[1, 2]]")) << "other stages are kept";
}

// Real stages through the game binary: the strip is built from the map under each box.
TEST(StageRecapBinary, TheStripStandsUnderTheFailAndClearBoxes) {
  // The process id keeps test processes running side by side out of each other's folder, and the
  // removal below clears what a former process with the same id left.
  const fs::path dir = fs::temp_directory_path() / ("catdash_recap_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto game = [&dir](const std::string& arguments) {
    return test::RunBinary(test::BuildBinary("catdash"),
                           "--headless --user p --data-dir '" + (dir / "data").string() + "' " + arguments);
  };
  // Without input the cat runs into stage 2's first pit.
  const fs::path fail = dir / "fail.script";
  // Each line starts with the second at which it acts. Quitting at 25.1 leaves the checks at 25
  // time to run first.
  std::ofstream(fail) << "25 expect Canvas_Stage/Panel_Fail active\n"
                         "25 expect Canvas_Stage/Panel_Fail/RecapStrip active\n"
                         "25 expect Canvas_Stage/Panel_Fail/RecapStrip/Content_Map/Ground_1 active\n"
                         "25 expect Canvas_Stage/Panel_Fail/RecapStrip/Content_Map/Mark_1 active\n"
                         "25.1 quit\n";
  const test::RunResult failed = game("--stage 2 --script '" + fail.string() + "'");
  EXPECT_EQ(failed.status, 0) << failed.output;
  std::ifstream in(dir / "data" / "Datas" / "Found_g_p.json");
  // With exceptions off, a missing or broken file gives a discarded value, which is not an object,
  // so the assertion below stops the test before any key is looked up.
  const nlohmann::json found = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(found.is_object());
  EXPECT_FALSE(found["Stage2"]["coins"].empty()) << "the coins before the pit were found";

  const fs::path clear = dir / "clear.script";
  // Autoplay must have finished stage 1 by second 62, or the clear box is not there to be checked.
  std::ofstream(clear) << "62 expect Canvas_Clear/RecapStrip active\n"
                          "62 expect Canvas_Clear/RecapStrip/Content_Map/Ground_1 active\n"
                          "62.1 quit\n";
  const test::RunResult cleared = game("--stage 1 --autoplay --script '" + clear.string() + "'");
  EXPECT_EQ(cleared.status, 0) << cleared.output;
  fs::remove_all(dir);
}

}  // namespace
