// Save backups through the binaries: a stage clear keeps the progress it replaces,
// catdash-save lists, checks and restores backups, and the options box puts one back.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/game_folder_test.h"

namespace {

namespace fs = std::filesystem;

// Both tests first let the autopilot clear stage 1, which replaces the first-run save and so
// leaves one backup with 0 stars next to a live save with 3. From there one test restores through
// the command-line tool and the other through the game's options box. Both judge by the stars of
// stage 1 in the live save and by the number and order of the backups. A restore is itself a
// replacement, so it adds a backup.
class SaveBackupsBinary : public test::GameFolderTest {
 protected:
  static test::RunResult Tool(const std::string& arguments) {
    return test::RunBinary(test::BuildBinary("catdash-save"), arguments);
  }
  fs::path Save() const { return dir_ / "data" / "Datas" / "PlayData_g_p.ec"; }
  // Counts whatever lies in the folder, the broken file of the first test included. Directory
  // order is unspecified, so the paths are sorted; with names like PlayData_g_p.20200101-000000.ec
  // that is oldest first.
  std::vector<fs::path> Backups() const {
    std::vector<fs::path> found;
    const fs::path folder = dir_ / "data" / "Datas" / "Backups";
    if (!fs::is_directory(folder)) return found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
  }
  nlohmann::json Show(const fs::path& save) const {
    const test::RunResult shown = Tool("show '" + save.string() + "'");
    EXPECT_EQ(shown.status, 0) << shown.output;
    const nlohmann::json record = nlohmann::json::parse(shown.output, nullptr, false);
    return record.is_object() ? record : nlohmann::json::object();
  }
  // -1 stands for no record of stage 1 or one without stars, which keeps it apart from 0, a stage
  // that is open but not cleared.
  static int StarsOfStage1(const nlohmann::json& record) {
    for (const auto& stage : record.value("stageClearInfoList", nlohmann::json::array())) {
      if (stage.value("stageNumber", 0) == 1) return stage.value("stars", -1);
    }
    return -1;
  }
  // Plays stage 1 with the autopilot: the first run's save, then its clear.
  void ClearStageOne() const {
    const test::RunResult run = Game("--stage 1 --autoplay");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_NE(run.output.find("stage 1: clear stars=3"), std::string::npos) << run.output;
  }
};

TEST_F(SaveBackupsBinary, AClearKeepsTheProgressItReplacesAndTheToolRestoresIt) {
  ClearStageOne();
  ASSERT_EQ(StarsOfStage1(Show(Save())), 3);
  const std::vector<fs::path> kept = Backups();
  ASSERT_EQ(kept.size(), 1u) << "the first-run save, replaced by the clear";
  EXPECT_EQ(StarsOfStage1(Show(kept[0])), 0);
  const test::RunResult checked = Tool("check '" + kept[0].string() + "'");
  EXPECT_EQ(checked.status, 0) << checked.output;
  EXPECT_NE(checked.output.find("OK, 1 stage records"), std::string::npos) << checked.output;

  const test::RunResult listed = Tool("backups '" + Save().string() + "'");
  EXPECT_EQ(listed.status, 0) << listed.output;
  // The two spaces after the path make sure the full name is matched, not the start of a longer
  // one.
  EXPECT_NE(listed.output.find(kept[0].string() + "  "), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("stars=0 diamond=0 emerald=0"), std::string::npos) << listed.output;

  // Only the backup is named; the tool works out which save to replace.
  const test::RunResult restored = Tool("restore '" + kept[0].string() + "'");
  ASSERT_EQ(restored.status, 0) << restored.output;
  EXPECT_EQ(StarsOfStage1(Show(Save())), 0);
  // One from the clear, one from the restore; the backup that was restored stays in the folder.
  ASSERT_EQ(Backups().size(), 2u) << "the replaced save is a backup now";
  const test::RunResult after = Tool("backups '" + Save().string() + "'");
  EXPECT_LT(after.output.find("stars=3"), after.output.find("stars=0")) << "newest first:\n" << after.output;

  // A file that is not a backup, and one that does not load, change nothing.
  const fs::path stray = dir_ / "stray.ec";
  // Its bytes are a good save, so only its place and name can be the reason for the refusal.
  fs::copy_file(kept[0], stray);
  // The opposite case: place and name are right and the content is not a save.
  const fs::path broken = Save().parent_path() / "Backups" / "PlayData_g_p.20200101-000000.ec";
  std::ofstream(broken) << "broken";
  for (const fs::path& bad : {stray, broken}) {
    const test::RunResult refused = Tool("restore '" + bad.string() + "'");
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_EQ(StarsOfStage1(Show(Save())), 0);
  }
}

TEST_F(SaveBackupsBinary, TheOptionsBoxListsBackupsAndRestoresOneAfterAConfirmation) {
  ClearStageOne();
  const fs::path script = dir_ / "restore.script";
  // The clear left a single backup, so row 1 is filled and row 2 is not. Row 1 is picked twice,
  // once to cancel and once to confirm, and the gap from 3.2 to 5.5 gives the restore time to
  // finish. The stream closes at the end of the statement, before the game reads the script.
  std::ofstream(script) << "2.0 click Canvas/Button_Option\n"
                           "2.2 click Canvas/OptionBox/Panel_Option/Image_Frame/Button_Backups\n"
                           "2.4 expect Canvas/BackupBox/Panel_Backups active\n"
                           "2.4 expect Canvas/BackupBox/Panel_Backups/Image_Frame/Text_Title text=バックアップ\n"
                           "2.4 expect Canvas/BackupBox/Panel_Backups/Image_Frame/Button_Backup1 active\n"
                           "2.4 expect Canvas/BackupBox/Panel_Backups/Image_Frame/Button_Backup1/Text_Stars text=0\n"
                           "2.4 expect Canvas/BackupBox/Panel_Backups/Image_Frame/Button_Backup2 inactive\n"
                           "2.5 click Canvas/BackupBox/Panel_Backups/Image_Frame/Button_Backup1\n"
                           "2.7 expect Canvas/BackupBox/Panel_Backup_Confirm active\n"
                           // Cancel first: nothing changes.
                           "2.8 click Canvas/BackupBox/Panel_Backup_Confirm/Image_Frame/Button_Cancel\n"
                           "2.9 expect Canvas/BackupBox/Panel_Backup_Confirm inactive\n"
                           "3.0 click Canvas/BackupBox/Panel_Backups/Image_Frame/Button_Backup1\n"
                           "3.2 click Canvas/BackupBox/Panel_Backup_Confirm/Image_Frame/Button_Ok\n"
                           "5.5 expect Canvas/BackupBox/Panel_Backups inactive\n"
                           "5.6 quit\n";
  // The title in the script is Japanese, so --lang JP has to stay with it.
  const test::RunResult run = Game("--lang JP --scene StageList --script '" + script.string() + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(StarsOfStage1(Show(Save())), 0) << "the first-run progress is back";
  const test::RunResult listed = Tool("backups '" + Save().string() + "'");
  // One from the clear and one from the confirmed restore; the cancelled one added none.
  EXPECT_EQ(Backups().size(), 2u);
  EXPECT_LT(listed.output.find("stars=3"), listed.output.find("stars=0"))
      << "the cleared progress became the newest backup:\n" << listed.output;
}

}  // namespace
