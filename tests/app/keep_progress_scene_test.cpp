// The player's progress through the game binary when the disk does not cooperate: a save
// the game may not read, a folder it may not write, balances at the ends of their range.
// Each run signs in with a profile, goes from the title to the stage list, and checks
// what the screen shows and what is left on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/play_data_nrbf.h"
#include "data/save_test_records.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kEmerald = "Canvas/Panel_Asset_Info/Image_Emerald_Plate/Text_Emerald";
constexpr const char* kDiamond = "Canvas/Panel_Asset_Info/Image_Diamond_Plate/Text_Diamond";
constexpr const char* kNotice = "SaveNotice/Panel_Notice";
constexpr const char* kNoticeText = "SaveNotice/Panel_Notice/Text_Notice";
// From the sign-in over the title to the stage list, which loads the save.
constexpr const char* kToStageList =
    "3 expect Canvas/Button_Play active\n"
    "4 click Canvas/Button_Play\n";
// The options box's music switch at `seconds`: a setting change is saved at once.
std::string ToggleMusicAt(const std::string& seconds) {
  return seconds + " click Canvas/Button_Option\n" + seconds +
         " click Canvas/OptionBox/Panel_Option/Image_Frame/Button_Music\n";
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class KeepProgress : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("catdash_keep_progress_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    Clean();
    fs::create_directories(Saves());
    std::ofstream(Data() / "profile.json") << R"({"playerId": "123", "displayName": "Nabi"})";
  }
  void TearDown() override { Clean(); }

  void Clean() {
    std::error_code ignored;
    // Give back what a test took away, so the folder can go.
    if (fs::exists(dir_, ignored)) {
      for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored)) {
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0700 : 0600);
      }
      ::chmod(Saves().c_str(), 0700);
    }
    fs::remove_all(dir_, ignored);
  }

  fs::path Data() const { return dir_ / "data"; }
  fs::path Saves() const { return Data() / "Datas"; }
  fs::path SaveFile() const { return Saves() / "PlayData_g_123.ec"; }

  std::vector<std::uint8_t> PutSave(int diamond, int emerald, const std::string& userId = "123") const {
    PlayInfo::PlayData record = save_test::FullPlayer();
    record.userId = userId;
    record.diamond = diamond;
    record.emerald = emerald;
    record.language = Define::Language::EN;  // the notices are checked in English
    const std::vector<std::uint8_t> bytes = PlayDataToNrbf(record);
    std::ofstream(Saves() / ("PlayData_g_" + userId + ".ec"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  // The files in Datas/ besides the save itself (moved-aside copies, temporaries).
  std::vector<std::string> OtherSaveFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Saves())) {
      if (entry.path() != SaveFile()) names.push_back(entry.path().filename().string());
    }
    return names;
  }

  test::RunResult Game(const std::string& script, bool asPlayer = false) const {
    const fs::path file = dir_ / "run.script";
    std::ofstream(file) << script;
    return test::RunBinary(test::BuildBinary("catdash"),
                           "--headless --data-dir '" + Data().string() + "' --script '" + file.string() + "'",
                           asPlayer);
  }

  fs::path dir_;
};

// Only a file that was read and did not decode is damaged. A file the system would not
// let us read stays exactly as it is, nothing is written over it, and the player is told.
TEST_F(KeepProgress, ASaveThatCannotBeOpenedIsLeftAloneAndThePlayerIsTold) {
  const struct {
    const char* what;
    void (*spoil)(const fs::path& save);
  } cases[] = {
      {"permission denied", [](const fs::path& save) { ::chmod(save.c_str(), 0); }},
      {"not a regular file",
       [](const fs::path& save) {
         fs::remove(save);
         fs::create_directories(save / "inside");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const std::vector<std::uint8_t> bytes = PutSave(120, 45300);
    c.spoil(SaveFile());
    const test::RunResult run = Game(std::string(kToStageList) +
                                         "7 expect " + kNotice + " active\n"
                                         "7 expect " + kNoticeText +
                                         " text=Your save file could not be read: progress of this session is not saved\n"
                                         // First-run progress in memory, not the player's.
                                         "7 expect " + kEmerald + " text=0\n" +
                                         ToggleMusicAt("8") +
                                         "9 quit\n",
                                     /*asPlayer=*/true);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Load file error... "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Data not saved: "), std::string::npos) << run.output;
    EXPECT_EQ(OtherSaveFiles(), std::vector<std::string>{}) << "nothing moved aside, nothing left behind";
    if (fs::is_regular_file(SaveFile())) {
      struct stat info {};
      ASSERT_EQ(::stat(SaveFile().c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0u) << "the mode is the player's business";
      ::chmod(SaveFile().c_str(), 0600);
      EXPECT_EQ(ReadBytes(SaveFile()), bytes) << "the player's progress is untouched";
    } else {
      EXPECT_TRUE(fs::is_directory(SaveFile() / "inside"));
    }
  }
}

// Every save fails in a read-only folder: the player sees it the first time.
TEST_F(KeepProgress, SavesThatFailInAReadOnlyFolderAreShown) {
  PutSave(120, 45300);
  ::chmod(Saves().c_str(), 0555);
  const test::RunResult run = Game(std::string(kToStageList) +
                                       "7 expect " + kNotice + " inactive\n"
                                       "7 expect " + kEmerald + " text=45300\n" +
                                       ToggleMusicAt("8") +
                                       "8.5 expect " + kNotice + " active\n"
                                       "8.5 expect " + kNoticeText + " text=Progress could not be saved\n"
                                       // Shown for a while, then out of the way.
                                       "14 expect " + kNotice + " inactive\n"
                                       "14.5 quit\n",
                                   /*asPlayer=*/true);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(OtherSaveFiles(), std::vector<std::string>{});
}

// The stage list's counters roll towards balances anywhere in the int range.
TEST_F(KeepProgress, TheCountersShowBalancesUpToTheLargestInt) {
  PutSave(2147483647, 1500000000);
  const test::RunResult run = Game(std::string(kToStageList) +
                                   "12 expect " + kEmerald + " text=1500000000\n"
                                   "12 expect " + kDiamond + " text=2147483647\n"
                                   "12.5 quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
}

// A negative balance is no progress the game makes: the save is refused as damaged
// (kept aside), as the cloud load refuses such a copy.
TEST_F(KeepProgress, ASaveWithANegativeBalanceIsKeptAsideNotPlayed) {
  const std::vector<std::uint8_t> bytes = PutSave(5, -2147483647 - 1);
  const test::RunResult run = Game(std::string(kToStageList) +
                                   "8 expect " + kEmerald + " text=0\n"
                                   "8 expect " + kDiamond + " text=0\n"
                                   "8.5 quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("the emerald balance is negative (-2147483648)"), std::string::npos) << run.output;
  const std::vector<std::string> others = OtherSaveFiles();
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others.front().rfind("PlayData_g_123.ec.broken-", 0), 0u) << others.front();
  EXPECT_EQ(ReadBytes(Saves() / others.front()), bytes);
}

// A damaged profile must not make a new player and orphan the saves: the id is found
// again beside the profile or from the one save in Datas/.
TEST_F(KeepProgress, ADamagedProfileFindsItsPlayerAgain) {
  const struct {
    const char* what;
    const char* profile;
    const char* idCopy;  // nullptr: none
    bool secondSave;     // another player's save beside ours
  } cases[] = {
      {"broken JSON, one save", "{\"playerId\": \"12", nullptr, false},
      {"broken JSON, the id copy and two saves", "\x01\x02", "123\n", true},
      {"an id that is no id, one save", R"({"playerId": "../123", "displayName": "Nabi"})", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::ofstream(Data() / "profile.json") << c.profile;
    if (c.idCopy != nullptr) std::ofstream(Data() / "profile-id.txt") << c.idCopy;
    PutSave(120, 45300);
    if (c.secondSave) PutSave(1, 7, "456");
    const test::RunResult run = Game(std::string(kToStageList) +
                                     "12 expect " + kEmerald + " text=45300\n"
                                     "12.5 quit\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Profile damaged: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the player id 123 was recovered"), std::string::npos) << run.output;
    std::ifstream profile(Data() / "profile.json");
    const auto saved = nlohmann::json::parse(profile, nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved.value("playerId", ""), "123");
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(Data())) {
      aside += entry.path().filename().string().rfind("profile.json.damaged-", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(aside, 1) << "the damaged profile is kept";
  }
}

// A profile the game may not read is no damaged profile: it stays as it is and is not
// replaced by a new one; the player's save is still found.
TEST_F(KeepProgress, AProfileThatCannotBeReadIsNeverWrittenOver) {
  const std::string profile = R"({"playerId": "123", "cloud": {"user": "catdash_p_ab", "password": "kept"}})";
  std::ofstream(Data() / "profile.json") << profile;
  ::chmod((Data() / "profile.json").c_str(), 0);
  PutSave(120, 45300);
  const test::RunResult run = Game(std::string(kToStageList) +
                                       "12 expect " + kEmerald + " text=45300\n"
                                       "12.5 quit\n",
                                   /*asPlayer=*/true);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Profile not readable: "), std::string::npos) << run.output;
  struct stat info {};
  ASSERT_EQ(::stat((Data() / "profile.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0u);
  ::chmod((Data() / "profile.json").c_str(), 0600);
  std::ifstream in(Data() / "profile.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), profile);
}

// Ids and names from the profile cannot add lines to the log.
TEST_F(KeepProgress, ProfileTextsCannotForgeLogLines) {
  std::ofstream(Data() / "profile.json") << R"({"playerId": "123", "displayName": "Nabi\n[error] forged", )"
                                         << R"("email": "a@b\r\u001b[2J"})";
  const test::RunResult run = Game("1 quit\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Username: Nabi\\n[error] forged\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\n[error] forged"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
}

// Nor can a data folder's name or an id given on the command line.
TEST_F(KeepProgress, PathsAndIdsCannotForgeLogLines) {
  const fs::path odd = dir_ / "data\n[error] forged";
  fs::create_directories(odd);
  const test::RunResult run =
      test::RunBinary(test::BuildBinary("catdash"),
                      "--headless --frames 20 --data-dir '" + odd.string() + "' --user 'x\n[error] forged'");
  EXPECT_NE(run.output.find("data\\n[error] forged"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"x\\n[error] forged\""), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\n[error] forged"), std::string::npos) << run.output;
}

}  // namespace
