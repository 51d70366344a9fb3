// catdash-save, run as the binary players and support use.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/play_data_json.h"
#include "data/play_data_nrbf.h"
#include "data/save_record_rules.h"
#include "data/save_test_records.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

using Result = test::RunResult;

// Runs the built catdash-save binary on files in a temporary folder and judges it by exit status,
// output text and the files it leaves. Most inputs are made in-process with the save encoders, so
// a test can compare what the tool says with a record it knows. Status 1 goes with a file that is
// refused, and 0 with one that is accepted. Tests that expect a refused write put three marker
// bytes in the target first, which show whether it was touched.
fs::path ToolPath() { return test::BuildBinary("catdash-save"); }
Result Tool(const std::string& arguments) { return test::RunBinary(ToolPath(), arguments); }

class SaveToolTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing binary gives this
    // hint and not a row of odd statuses.
    ASSERT_TRUE(fs::exists(ToolPath())) << "build the catdash-save target first: " << ToolPath();
    folder_ = fs::temp_directory_path() / ("catdash-save-tool-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    // Binary mode keeps the bytes as they are, and the stream closes on return, so the tool finds
    // a complete file.
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::uint8_t> Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    // The {} is the end-of-stream iterator. A file that does not open gives an empty vector, which
    // does not match the marker bytes.
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path folder_;
};

TEST_F(SaveToolTest, CheckAnswersWhetherAFileLoads) {
  const std::vector<std::uint8_t> good = PlayDataToNrbf(save_test::FullPlayer());
  Put("good.ec", good);
  // 100 bytes are enough to get past the header and end inside the record, while the two bytes of
  // text.ec fail at offset 0.
  Put("truncated.ec", std::vector<std::uint8_t>(good.begin(), good.begin() + 100));
  Put("text.ec", {'h', 'i'});
  struct Case {
    const char* arguments;
    int status;
    const char* output;
  };
  const std::string good_ = "check '" + Path("good.ec") + "'";
  const std::string truncated = "check '" + Path("truncated.ec") + "'";
  const std::string text = "check '" + Path("text.ec") + "'";
  const std::string missing = "check '" + Path("missing.ec") + "'";
  // The last two rows name no subcommand, so they never reach check and end with 106 instead of
  // the 1 of a file that does not load.
  const std::pair<std::string, Case> cases[] = {
      {good_, {"", 0, "OK, 50 stage records, 9 cats, 6 goals, 42 room items"}},
      {truncated, {"", 1, "truncated"}},
      {text, {"", 1, "not a SerializedStreamHeader at offset 0"}},
      {missing, {"", 1, "No such file"}},
      {folder_.string(), {"", 106, "subcommand"}},
      {"", {"", 106, "A subcommand is required"}},
  };
  for (const auto& [arguments, c] : cases) {
    SCOPED_TRACE(arguments);
    const Result result = Tool(arguments);
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
  }
}

TEST_F(SaveToolTest, ShowPrintsTheRecordWithItsDate) {
  Put("good.ec", PlayDataToNrbf(save_test::FullPlayer()));
  const Result result = Tool("show '" + Path("good.ec") + "'");
  ASSERT_EQ(result.status, 0) << result.output;
  const nlohmann::json shown = nlohmann::json::parse(result.output);
  EXPECT_EQ(shown["emerald"], 45300);
  EXPECT_EQ(shown["stageClearInfoList"].size(), 50u);
  EXPECT_EQ(shown["language"], static_cast<int>(Define::Language::KR));
  // The conversion to a string throws if the key is missing or holds something else. Only the
  // first ten characters are compared, the year, month and day; the time is left out.
  const std::string date = shown["lastAdDisplayTime"];
  EXPECT_EQ(date.substr(0, 10), engine::DateTime(638'700'000'000'000'000, engine::DateTime::Kind::Local)
                                    .ToIso8601().substr(0, 10));
}

TEST_F(SaveToolTest, WriteTurnsShownJsonBackIntoTheSameSave) {
  const PlayInfo::PlayData record = save_test::FullPlayer();
  Put("good.ec", PlayDataToNrbf(record));
  const Result shown = Tool("show '" + Path("good.ec") + "'");
  ASSERT_EQ(shown.status, 0);
  Put("record.json", std::vector<std::uint8_t>(shown.output.begin(), shown.output.end()));
  const Result written = Tool("write '" + Path("record.json") + "' '" + Path("copy.ec") + "'");
  ASSERT_EQ(written.status, 0) << written.output;
  // Decoded here and not with show, so that a mistake made the same way in show and write cannot
  // cancel out.
  const PlayDataNrbfResult copy = PlayDataFromNrbf(Get("copy.ec"));
  ASSERT_NE(copy.data, nullptr) << copy.error;
  // The JSON form writes null strings as "", so those come back empty; the date that
  // show adds comes back as it was.
  PlayInfo::PlayData expected = *PlayDataFromJson(PlayDataToJson(record)).data;
  expected.lastAdDisplayTime = record.lastAdDisplayTime;
  EXPECT_EQ(save_test::Dump(*copy.data), save_test::Dump(expected));
}

TEST_F(SaveToolTest, BadJsonLeavesTheTargetAlone) {
  Put("target.ec", {9, 9, 9});
  // The rows fail at different points: a wrong type, a bad date, broken JSON, and a record that is
  // well formed but breaks a rule. The emerald value is the smallest 32-bit int, and it is refused
  // for being negative, not for its type.
  const std::pair<std::string, const char*> cases[] = {
      {"{\"diamond\": \"many\"}", "diamond"},
      {"{\"lastAdDisplayTime\": \"yesterday\"}", "not an ISO 8601 date"},
      {"[1, 2", ""},
      // A record the game would refuse at start-up.
      {"{\"emerald\": -2147483648}", "emerald balance is negative"},
  };
  for (const auto& [json, reason] : cases) {
    SCOPED_TRACE(json);
    Put("bad.json", std::vector<std::uint8_t>(json.begin(), json.end()));
    const Result result = Tool("write '" + Path("bad.json") + "' '" + Path("target.ec") + "'");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find(reason), std::string::npos) << result.output;
    EXPECT_EQ(Get("target.ec"), (std::vector<std::uint8_t>{9, 9, 9}));
  }
}

// check says what the game would say at start-up: the same size limit and rules. show
// still reads such a file, so it can be inspected and repaired.
TEST_F(SaveToolTest, CheckKeepsToTheGamesLimitsAndShowStillShows) {
  // This file decodes without error and breaks only a rule on the values.
  PlayInfo::PlayData negative = save_test::FullPlayer();
  negative.diamond = -1;
  Put("negative.ec", PlayDataToNrbf(negative));
  PlayInfo::PlayData large = save_test::FullPlayer();
  // The e-mail alone is as long as the limit, so the rest of the record takes the file over it.
  large.email = std::string(kMaxSaveFileBytes, 'x');
  Put("large.ec", PlayDataToNrbf(large));
  const std::pair<const char*, const char*> cases[] = {
      {"negative.ec", "diamond balance is negative"},
      {"large.ec", "allowed"},
  };
  for (const auto& [file, reason] : cases) {
    SCOPED_TRACE(file);
    const Result checked = Tool("check '" + Path(file) + "'");
    EXPECT_EQ(checked.status, 1) << checked.output;
    EXPECT_NE(checked.output.find(reason), std::string::npos) << checked.output;
    // The redirect drops the printed record, which for large.ec would be huge; only the status
    // matters.
    EXPECT_EQ(Tool("show '" + Path(file) + "' >/dev/null").status, 0);
  }
}

TEST_F(SaveToolTest, WriteNeverMakesASaveTheGameWouldNotRead) {
  PlayInfo::PlayData large = save_test::FullPlayer();
  large.email = std::string(kMaxSaveFileBytes, 'x');
  const std::string json = PlayDataToJson(large);
  Put("large.json", std::vector<std::uint8_t>(json.begin(), json.end()));
  Put("target.ec", {9, 9, 9});
  const Result result = Tool("write '" + Path("large.json") + "' '" + Path("target.ec") + "'");
  EXPECT_EQ(result.status, 1) << result.output;
  // Built from the constant, so the expected text follows when the limit changes.
  EXPECT_NE(result.output.find("more than the " + std::to_string(kMaxSaveFileBytes)), std::string::npos)
      << result.output;
  // Still the marker bytes: the size is checked before the target is replaced.
  EXPECT_EQ(Get("target.ec"), (std::vector<std::uint8_t>{9, 9, 9}));
}

}  // namespace
