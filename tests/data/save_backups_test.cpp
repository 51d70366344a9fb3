// Dated backups of a save file: what is kept, how many, and putting one back.
#include "data/save_backups.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <optional>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/play_data_nrbf.h"
#include "data/play_info.h"
#include "data/save_test_records.h"
#include "engine/core/log.h"
#include "platform/data_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a folder named after the process and the test. Most tests hand file paths
// straight to SaveBackups and leave dataFolder_ empty; only the one that goes through PlayInfo
// redirects the data folder.
class SaveBackupsTest : public testing::Test {
 protected:
  // The data folder for this test; the one before it comes back with the fixture.
  std::optional<engine::DataFolder::Override> dataFolder_;

  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("catdash_backups_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "Datas");
    save_ = (folder_ / "Datas" / "PlayData_g_123.ec").string();
  }
  void TearDown() override {
    PlayInfo::Reset();
    fs::remove_all(folder_);
  }

  // A save with `emerald` emeralds, written `minutesAgo` before a fixed moment.
  void PutSave(int emerald, int minutesAgo) const {
    PlayInfo::PlayData record = save_test::FullPlayer();
    record.emerald = emerald;
    Put(save_, PlayDataToNrbf(record));
    // Has to follow the write, which would otherwise set the time to now. Backups are dated by
    // this time, so it decides their names and their order.
    fs::last_write_time(save_, kMoment - std::chrono::minutes(minutesAgo));
  }
  static void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A file that cannot be opened gives an empty vector, not an error.
  static std::vector<std::uint8_t> Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Gives -1 when the file cannot be read as a save, so a failed read never looks like a real
  // balance in these tests.
  static int EmeraldsIn(const std::string& path) {
    const PlayDataNrbfResult read = PlayDataFromNrbf(Get(path));
    return read.data ? read.data->emerald : -1;
  }
  std::vector<std::string> BackupNames() const {
    std::vector<std::string> names;
    if (!fs::exists(folder_ / "Datas" / "Backups")) return names;
    for (const auto& entry : fs::directory_iterator(folder_ / "Datas" / "Backups")) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted to make index access
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Taken once per run, so ages given in minutes are all measured from the same moment.
  static inline const fs::file_time_type kMoment = fs::file_time_type::clock::now();
  fs::path folder_;
  std::string save_;
};

TEST_F(SaveBackupsTest, NamesTellTheirSaveFile) {
  // The date is looked for at the end of the name, so a user id with a dot, such as "a.b",
  // survives. A number after the date, as in "-3", is accepted, but a letter is not. An empty
  // result means the path is no backup.
  const std::pair<std::string, std::string> cases[] = {
      {"/d/Datas/Backups/PlayData_g_123.20261225-190812.ec", "/d/Datas/PlayData_g_123.ec"},
      {"/d/Datas/Backups/PlayData_g_a.b.20261225-190812-3.ec", "/d/Datas/PlayData_g_a.b.ec"},
      {"/d/Datas/Backups/PlayData_g_123.ec", ""},                  // no date
      {"/d/Datas/PlayData_g_123.20261225-190812.ec", ""},          // not in Backups
      {"/d/Datas/Backups/PlayData_g_123.2026122-190812.ec", ""},   // short date
      {"/d/Datas/Backups/PlayData_g_123.20261225-190812-x.ec", ""},
      {"/d/Datas/Backups/PlayData_g_123.20261225-190812.ec.tmp.abc123", ""},
  };
  for (const auto& [backup, save] : cases) EXPECT_EQ(SaveBackups::SaveFileOf(backup), save) << backup;
}

TEST_F(SaveBackupsTest, TheOldFileIsKeptUnderItsOwnDate) {
  // Keep returns an error text, and an empty one means there was no error, which includes having
  // nothing to copy.
  EXPECT_EQ(SaveBackups::Keep(save_), "") << "no save yet: nothing to keep, no error";
  EXPECT_TRUE(BackupNames().empty());

  PutSave(700, 0);
  const std::vector<std::uint8_t> bytes = Get(save_);
  ASSERT_EQ(SaveBackups::Keep(save_), "");
  const std::vector<std::string> names = BackupNames();
  ASSERT_EQ(names.size(), 1u);
  // Named by the time the old file was written, local time.
  struct stat info {};
  ASSERT_EQ(::stat(save_.c_str(), &info), 0);
  // The expected name is built from the file's own modification time, not from the time of the
  // copy.
  const std::time_t written = info.st_mtime;
  std::tm local{};
  localtime_r(&written, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
  EXPECT_EQ(names[0], std::string("PlayData_g_123.") + date + ".ec");
  EXPECT_EQ(Get((folder_ / "Datas" / "Backups" / names[0]).string()), bytes);

  // A second one in the same second gets its own name.
  ASSERT_EQ(SaveBackups::Keep(save_), "");
  EXPECT_EQ(BackupNames().size(), 2u);
}

TEST_F(SaveBackupsTest, TheNewestTenAreKeptAndListedNewestFirst) {
  for (int i = 0; i < 13; ++i) {
    // Runs from 100 emeralds an hour back to 112 emeralds 48 minutes back. Of the 13 backups the
    // ten newest remain, 103 to 112.
    PutSave(100 + i, 60 - i);  // each one a minute newer, with more emeralds
    ASSERT_EQ(SaveBackups::Keep(save_), "");
  }
  EXPECT_EQ(BackupNames().size(), static_cast<std::size_t>(SaveBackups::kKeep));
  const std::vector<SaveBackups::Entry> list = SaveBackups::List(save_);
  ASSERT_EQ(list.size(), static_cast<std::size_t>(SaveBackups::kKeep));
  EXPECT_EQ(list.front().emerald, 112);
  EXPECT_EQ(list.back().emerald, 103) << "the three oldest are gone";
  // Comparing dates as text works because they have a fixed width and start with the year.
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_GT(list[i - 1].date, list[i].date);
  const PlayInfo::PlayData full = save_test::FullPlayer();
  int stars = 0;
  for (const auto& stage : *full.stageClearInfoList) stars += stage->stars;
  EXPECT_EQ(list.front().stars, stars);
  EXPECT_EQ(list.front().diamond, full.diamond);
  EXPECT_EQ(list.front().date.size(), std::string("2026-12-25 19:08:12").size());
}

TEST_F(SaveBackupsTest, AFileThatIsNoSaveIsNotKept) {
  Put(save_, {'n', 'o', 'p', 'e'});
  // The content is checked before copying, so an unreadable save does not take up one of the
  // limited places.
  EXPECT_NE(SaveBackups::Keep(save_), "");
  EXPECT_TRUE(BackupNames().empty());
}

TEST_F(SaveBackupsTest, RestorePutsTheBackupBackAndKeepsTheCurrentSave) {
  // Ten minutes older than the save that follows, so the two backups get different dates and the
  // order checked at the end is fixed.
  PutSave(100, 10);
  ASSERT_EQ(SaveBackups::Keep(save_), "");
  PutSave(5, 0);
  // Uses at() so that an empty list throws and fails the test instead of reading past the end.
  const std::string backup = SaveBackups::List(save_).at(0).path;
  ASSERT_EQ(SaveBackups::Restore(backup), "");
  EXPECT_EQ(EmeraldsIn(save_), 100);
  const std::vector<SaveBackups::Entry> list = SaveBackups::List(save_);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].emerald, 5) << "the progress that was replaced is the newest backup";
  EXPECT_EQ(list[1].emerald, 100);
}

TEST_F(SaveBackupsTest, RestoreRefusesWhatTheGameWouldNotLoad) {
  PutSave(5, 0);
  const std::vector<std::uint8_t> current = Get(save_);
  fs::create_directories(folder_ / "Datas" / "Backups");
  const std::string broken = (folder_ / "Datas" / "Backups" / "PlayData_g_123.20260101-000000.ec").string();
  Put(broken, {1, 2, 3});
  PlayInfo::PlayData negative = save_test::FullPlayer();
  // This file parses without trouble; it is the negative balance that must get it refused.
  negative.emerald = -5;
  const std::string edited = (folder_ / "Datas" / "Backups" / "PlayData_g_123.20260102-000000.ec").string();
  Put(edited, PlayDataToNrbf(negative));
  const std::string stray = (folder_ / "stray.ec").string();
  Put(stray, PlayDataToNrbf(save_test::FullPlayer()));
  // Four different reasons to refuse: unreadable bytes, an impossible balance, a good save lying
  // outside the Backups folder, and a well-formed name with no file behind it. Each time the
  // current save must stay the same byte for byte.
  for (const std::string& path : {broken, edited, stray, (folder_ / "Datas/Backups/missing.20260101-000000.ec").string()}) {
    SCOPED_TRACE(path);
    EXPECT_NE(SaveBackups::Restore(path), "");
    EXPECT_EQ(Get(save_), current);
  }
  EXPECT_TRUE(SaveBackups::List(save_).empty()) << "files that do not load are not listed";
}

// Through the store: only the saves that ask for it leave a backup.
TEST_F(SaveBackupsTest, OnlyKeepBackupSavesLeaveOne) {
  dataFolder_.emplace(folder_.string());
  PlayInfo::Reset();
  // Platform and user id must match the file name in save_, or the store would write to a
  // different file than the one examined here.
  PlayInfo::SetPlatform("g");
  PlayInfo::SetUserId("123");
  PlayInfo::SetEmerald(10);
  PlayInfo::SaveData();
  PlayInfo::SetEmerald(20);
  PlayInfo::SaveData();
  EXPECT_TRUE(BackupNames().empty());
  PlayInfo::SetEmerald(30);
  // The file being replaced is what gets backed up, before the new one is written. The backup
  // therefore holds 20 emeralds and the save holds 30.
  PlayInfo::SaveData(PlayInfo::SaveKind::KeepBackup);
  const std::vector<SaveBackups::Entry> list = SaveBackups::List(save_);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].emerald, 20);
  EXPECT_EQ(EmeraldsIn(save_), 30);
}

}  // namespace
