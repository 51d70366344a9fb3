/*
 * Runs the save file through a real folder on disk: plants or writes a file, starts the game's
 * data code, then checks the log, the folder's contents and the loaded progress. PlayInfo and
 * Common hold their state statically, so the fixture resets both around each test and points the
 * data folder at a temporary directory of its own. Tests that check what reached the disk reset
 * the store and set the identity again before loading, so that old values in memory cannot pass
 * for loaded ones. The path tests need no folder, as they look at nothing but the name built from
 * platform and user id.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/common.h"
#include "data/play_data_nrbf.h"
#include "data/play_info.h"
#include "data/save_record_rules.h"
#include "data/save_test_records.h"
#include "engine/core/log.h"
#include "engine/resources/nrbf/nrbf_writer.h"
#include "engine/runtime/engine.h"
#include "platform/data_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Creates the parent folder, so a test can plant a save before the game has made Datas. The stream
// closes on return, which flushes the bytes before the code under test opens the file.
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SaveFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders.
    folder_ = fs::temp_directory_path() / ("catdash-save-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    // A test may call SetUp again; emplace then destroys the old override before it builds the new
    // one.
    dataFolder_.emplace(folder_.string());
    PlayInfo::Reset();
    // While this flag is set, Common::Initialize does nothing, so a value left by an earlier test
    // would turn start-up into a no-op.
    Common::isInitComplete = false;
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("123");
  }
  void TearDown() override {
    PlayInfo::Reset();
    Common::isInitComplete = false;
    fs::remove_all(folder_);
  }

  // A full player under this test's identity.
  static PlayInfo::PlayData Player() {
    PlayInfo::PlayData data = save_test::FullPlayer();
    // The file name is built from the user id, so the record has to carry the id that SavePath()
    // expects.
    data.userId = "123";
    return data;
  }

  fs::path SavePath() const { return folder_ / "Datas" / "PlayData_g_123.ec"; }
  // The same path in the form the log messages print it.
  std::string SavePathText() const { return folder_.string() + "/Datas/PlayData_g_123.ec"; }

  // Lists the damaged saves that were moved aside. Throws if Datas does not exist, so call it only
  // once something has created that folder.
  std::vector<fs::path> KeptFiles() const {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder_ / "Datas")) {
      // rfind with position 0 can match only at the start, which makes it a prefix test.
      if (entry.path().filename().string().rfind("PlayData_g_123.ec.broken-", 0) == 0) {
        kept.push_back(entry.path());
      }
    }
    return kept;
  }

  // The first-run progress, as the store holds it after loading the file back.
  void ExpectFirstRunProgressOnDisk() {
    // Forgetting the progress in memory first means that the values below can come only from the
    // file. A failed ASSERT leaves this helper but not the test that called it.
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("123");
    engine::LogCapture log;
    PlayInfo::LoadData();
    EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << "the written file loads";
    EXPECT_EQ(PlayInfo::GetDiamond(), 0);
    EXPECT_EQ(PlayInfo::GetEmerald(), 0);
    ASSERT_NE(PlayInfo::GetStageClearInfoList(), nullptr);
    ASSERT_EQ(PlayInfo::GetStageClearInfoList()->size(), 1u);
    const auto& stage = *PlayInfo::GetStageClearInfoList()->front();
    EXPECT_EQ(stage.stageNumber, 1);
    EXPECT_EQ(stage.stageName, std::optional<std::string>("Stage1"));
    EXPECT_EQ(stage.stars, 0);
    EXPECT_FALSE(stage.isClear);
    EXPECT_EQ(PlayInfo::GetMyCatName(), "Cat1");
    EXPECT_EQ(PlayInfo::GetMyCatInfoList()->front()->useYN, std::optional<std::string>("Y"));
    EXPECT_EQ(PlayInfo::GetMyGoalName(), "Goal1");
    EXPECT_TRUE(PlayInfo::GetBGM());
    EXPECT_TRUE(PlayInfo::GetSFX());
    EXPECT_EQ(PlayInfo::GetLanguage(), Define::Language::EN);
    EXPECT_TRUE(PlayInfo::GetDisplayAD());
    EXPECT_EQ(PlayInfo::GetRewardIndex(), 0);
    EXPECT_EQ(PlayInfo::GetNextRewardTime(), 0);
  }

  fs::path folder_;
  // Optional because the path is known only in SetUp. Declared before engine_, so it is destroyed
  // after it.
  std::optional<engine::DataFolder::Override> dataFolder_;
  engine::Engine engine_;  // whose labels follow the loaded language
};

TEST_F(SaveFile, FirstRunCreatesTheFolderAndSavesTheStartingProgress) {
  engine::LogCapture log;
  Common::Initialize(engine_);
  EXPECT_TRUE(Common::isInitComplete);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Initialize Complete"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Save file not found in " + SavePathText()));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Data Save Complete..."));
  // A missing file is logged as not found; "Load file error" is kept for a file that exists but
  // does not load.
  EXPECT_FALSE(log.Contains(LogLevel::Error, "Load file error"));
  ASSERT_TRUE(fs::exists(SavePath()));
  ExpectFirstRunProgressOnDisk();
}

TEST_F(SaveFile, SecondInitializeNeitherLoadsNorSaves) {
  Common::Initialize(engine_);
  // Capturing starts after the first call, so any line seen here comes from the second one.
  engine::LogCapture log;
  Common::Initialize(engine_);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveFile, SavedProgressLoadsBackAtStartUp) {
  PlayInfo::SetPlayData(Player());
  PlayInfo::SaveData();
  PlayInfo::Reset();
  PlayInfo::SetPlatform("g");
  PlayInfo::SetUserId("123");
  engine::LogCapture log;
  Common::Initialize(engine_);
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Data Save Complete...")) << "a load does not save";
  EXPECT_EQ(PlayInfo::GetEmerald(), 45300);
  EXPECT_EQ(PlayInfo::GetStageClearInfoList()->size(), 50u);
  EXPECT_EQ(PlayInfo::GetMyCatName(), "Cat3");
  // The record stores goal points as zero, so this 5 has to be worked out again after loading.
  EXPECT_EQ(PlayInfo::GetGoalPoints(), 5);
}

// Files that exist but do not load: kept under another name, then replaced by the
// first-run progress.
TEST_F(SaveFile, UnreadableFileIsKeptAsideAndStartUpGoesOn) {
  const std::vector<std::uint8_t> good = PlayDataToNrbf(save_test::FullPlayer());
  std::vector<std::uint8_t> flipped = good;
  // The stream header takes 17 bytes, one for the record type and four 32-bit integers, so index
  // 17 is the type byte of the next record: 12 ^ 4 = 8.
  flipped[17] ^= 0x04;  // the first record's type: BinaryLibrary becomes an invalid record
  // A well-formed stream whose root is a string holding the class name, so the check has to look
  // at the kind of the root and not at its text.
  engine::nrbf::Writer notARecord;
  notARecord.Header(1);
  notARecord.String("PlayInfo+PlayData");
  notARecord.End();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  // Each reason is a part of the expected error text. The last case holds 2 MiB of zeros, which
  // are no valid header either; expecting the size message shows that the size is checked before
  // the content is parsed.
  const Case cases[] = {
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2), "truncated"},
      {"bit flipped", flipped, "unexpected"},
      {"wrong type", notARecord.bytes(), "not a PlayInfo+PlayData"},
      {"empty", {}, "empty stream"},
      {"text", {'{', '}', '\n'}, "not a SerializedStreamHeader"},
      {"too large", std::vector<std::uint8_t>(2 * 1024 * 1024, 0), "allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case an empty folder. Without it the kept files would pile up and the count of
    // one below would fail from the second case on.
    TearDown();
    SetUp();
    WriteBytes(SavePath(), c.bytes);
    engine::LogCapture log;
    Common::Initialize(engine_);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Load file error... " + SavePathText()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unreadable save file kept as " + SavePathText() + ".broken-"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Data Save Complete..."));
    const std::vector<fs::path> kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept.front()), c.bytes) << "the player's bytes are kept as they were";
    ExpectFirstRunProgressOnDisk();
  }
}

TEST_F(SaveFile, SecondBrokenFileInTheSameSecondGetsItsOwnName) {
  // The kept name holds the time down to the second, and both rounds normally fall within one
  // second. Each load moves the file away, so the next round has to plant a new one; if the names
  // clashed, one kept file would be lost and the count would be 1.
  for (int i = 0; i < 2; ++i) {
    WriteBytes(SavePath(), {1, 2, 3});
    engine::LogCapture log;
    PlayInfo::LoadData();
  }
  EXPECT_EQ(KeptFiles().size(), 2u);
}

TEST_F(SaveFile, FailedSaveLogsAndKeepsPlaying) {
  fs::create_directories(folder_);
  WriteBytes(folder_ / "Datas", {1});  // a file where the folder should be
  engine::LogCapture log;
  PlayInfo::SetEmerald(10);
  PlayInfo::SaveData();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Datas"));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Data Save Complete..."));
  // The failed save leaves the progress in memory as it was.
  EXPECT_EQ(PlayInfo::GetEmerald(), 10);
}

TEST_F(SaveFile, SaveReplacesTheFileWithoutLeavingTemporaries) {
  PlayInfo::SetPlayData(Player());
  PlayInfo::SaveData();
  PlayInfo::SetEmerald(1);
  PlayInfo::SaveData();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_ / "Datas")) {
    names.push_back(entry.path().filename().string());
  }
  // Comparing the whole listing catches any leftover temporary file, whatever its name.
  EXPECT_EQ(names, std::vector<std::string>{"PlayData_g_123.ec"});
  const PlayDataNrbfResult back = PlayDataFromNrbf(ReadBytes(SavePath()));
  ASSERT_NE(back.data, nullptr);
  EXPECT_EQ(back.data->emerald, 1);
}

TEST(SaveFilePath, OrdinaryIdentitiesKeepTheirNames) {
  struct Case {
    NullableString platform, userId;
    const char* path;
  };
  // Letters, digits, dots, dashes and underscores pass unchanged. A null part adds no characters,
  // which leaves the two underscores side by side.
  const Case cases[] = {
      {"g", "a1B2_c-3.x", "/Datas/PlayData_g_a1B2_c-3.x.ec"},
      {"g", "g12345", "/Datas/PlayData_g_g12345.ec"},
      {std::nullopt, std::nullopt, "/Datas/PlayData__.ec"},
      {"", "", "/Datas/PlayData__.ec"},
  };
  for (const Case& c : cases) {
    PlayInfo::SetPlatform(c.platform);
    PlayInfo::SetUserId(c.userId);
    EXPECT_EQ(PlayInfo::GetDataPath(), c.path);
  }
  // The identity is static and would otherwise carry over into later tests.
  PlayInfo::Reset();
}

TEST(SaveFilePath, NoIdentityLeavesTheSaveFolder) {
  const std::string longId(1000, 'a');
  const char* hostile[] = {"..", "../../etc/passwd", "a/b", "/abs", ".hidden", "x\ny", "%2F", "a b",
                           "\xE7\x8C\xAB", "\x7F", "~"};
  std::vector<std::string> names;
  auto check = [&names](const NullableString& platform, const NullableString& userId) {
    PlayInfo::SetPlatform(platform);
    PlayInfo::SetUserId(userId);
    const std::string path = PlayInfo::GetDataPath();
    ASSERT_EQ(path.rfind("/Datas/PlayData_", 0), 0u) << path;
    const std::string name = path.substr(std::string("/Datas/").size());
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_NE(name.front(), '.');
    // Common file systems allow 255 bytes in a name. The suffix of a kept file takes 27 of them,
    // so the save's own name may use at most 228.
    EXPECT_LE(name.size() + std::string(".broken-20261222-231500-999").size(), 255u) << name;
    // Shuts out control characters, the space, DEL and every byte outside ASCII.
    for (unsigned char c : name) EXPECT_TRUE(c > 0x20 && c < 0x7F) << name;
    names.push_back(name);
  };
  for (const char* id : hostile) check("g", id);
  // The explicit length keeps the NUL inside the id; without it the string would end after "a".
  check("g", std::string("a\0b", 3));
  check("g", longId);
  // Differs from the id before it only after 1000 equal characters, so cutting long ids short
  // would give both the same file.
  check("g", longId + "b");
  check(longId, longId);
  // Sorting puts equal names side by side, which adjacent_find needs.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "distinct ids, distinct files";
  PlayInfo::Reset();
}

}  // namespace

namespace {

TEST_F(SaveFile, SavedUserIdsAreTheNamesOfThePlatformsSaves) {
  const std::vector<std::uint8_t> any{1};
  // Ids are read back from the file names with their escapes undone: %2E becomes a dot and %20 a
  // space. Names of another platform, kept and temporary files, an empty id, a tail after a tilde
  // and a cut-off escape must give no id for "g".
  for (const char* name : {"PlayData_g_123.ec", "PlayData_g_%2Ehidden.ec", "PlayData_g_a%20b.ec", "PlayData_x_999.ec",
                           "PlayData_g_123.ec.broken-20261222-231500", "PlayData_g_77.ec.tmp.AbC123",
                           "PlayData_g_.ec", "PlayData_g_aaaa~0123456789ABCDEF.ec", "PlayData_g_bad%2.ec",
                           "notes.txt"}) {
    WriteBytes(folder_ / "Datas" / name, any);
  }
  std::vector<std::string> ids = PlayInfo::SavedUserIds("g");
  // A directory is listed in no fixed order.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{".hidden", "123", "a b"}));
  EXPECT_EQ(PlayInfo::SavedUserIds("x"), std::vector<std::string>{"999"});
  fs::remove_all(folder_);
  EXPECT_EQ(PlayInfo::SavedUserIds("g"), std::vector<std::string>{}) << "no folder, no ids";
}

// A file the system will not let us read is not damaged: it stays, and nothing is
// written over it in this process, not even the first-run progress.
TEST_F(SaveFile, AnUnopenableSaveIsKeptAndNeverWrittenOver) {
  fs::create_directories(SavePath() / "inside");  // there, but not a file we can read
  engine::LogCapture log;
  Common::Initialize(engine_);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Load file error... " + SavePathText()));
  EXPECT_FALSE(log.Contains(LogLevel::Error, "Unreadable save file kept as"));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Data Save Complete..."));
  EXPECT_EQ(PlayInfo::GetSaveHealth(), PlayInfo::SaveHealth::Blocked);
  ASSERT_NE(PlayInfo::GetStageClearInfoList(), nullptr) << "play goes on with the first-run progress";
  PlayInfo::SetEmerald(5);
  // The block outlasts the failed load: a save asked for later is refused as well, and the store
  // stays Blocked.
  PlayInfo::SaveData();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Data not saved: " + SavePathText()));
  EXPECT_TRUE(fs::is_directory(SavePath() / "inside"));
  EXPECT_EQ(KeptFiles().size(), 0u);
  EXPECT_EQ(PlayInfo::GetSaveHealth(), PlayInfo::SaveHealth::Blocked);
}

TEST_F(SaveFile, SaveHealthFollowsTheLastSave) {
  EXPECT_EQ(PlayInfo::GetSaveHealth(), PlayInfo::SaveHealth::Working);
  fs::create_directories(folder_);
  WriteBytes(folder_ / "Datas", {1});  // a file where the folder should be
  engine::LogCapture log;
  PlayInfo::SaveData();
  EXPECT_EQ(PlayInfo::GetSaveHealth(), PlayInfo::SaveHealth::Failing);
  fs::remove(folder_ / "Datas");
  // Failing is not final, unlike Blocked: once the obstacle is gone the next save creates the
  // folder itself and the health returns to Working.
  PlayInfo::SaveData();
  EXPECT_EQ(PlayInfo::GetSaveHealth(), PlayInfo::SaveHealth::Working);
  EXPECT_TRUE(fs::exists(SavePath()));
}

// The game never writes a save it would refuse to read at the next start.
TEST_F(SaveFile, ARecordTooLargeToReadBackIsNotWritten) {
  PlayInfo::SetPlayData(Player());
  PlayInfo::SaveData();
  const std::vector<std::uint8_t> before = ReadBytes(SavePath());
  // The email alone fills the limit, so the rest of the record takes it over.
  PlayInfo::SetEmail(std::string(kMaxSaveFileBytes, 'x'));
  engine::LogCapture log;
  PlayInfo::SaveData();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Data not saved: the record needs"));
  EXPECT_EQ(PlayInfo::GetSaveHealth(), PlayInfo::SaveHealth::Failing);
  EXPECT_EQ(ReadBytes(SavePath()), before) << "the last good save stays";
}

TEST_F(SaveFile, ANegativeBalanceIsNoSave) {
  // One negative balance per round. The second is the smallest int, written as a subtraction
  // because 2147483648 does not fit an int literal.
  for (const auto& [diamond, emerald] : {std::pair{-1, 10}, std::pair{10, -2147483647 - 1}}) {
    SCOPED_TRACE(std::to_string(diamond) + " " + std::to_string(emerald));
    PlayInfo::PlayData data = Player();
    data.diamond = diamond;
    data.emerald = emerald;
    // The bytes are well formed and PlayDataFromNrbf would accept them; it is LoadData that
    // refuses the value.
    WriteBytes(SavePath(), PlayDataToNrbf(data));
    engine::LogCapture log;
    EXPECT_EQ(PlayInfo::LoadData(), PlayInfo::LoadOutcome::Damaged);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "balance is negative"));
  }
  EXPECT_EQ(KeptFiles().size(), 2u);
}

}  // namespace
