/*
 * Exercises saving, loading and repairing a LocalProfile on disk, and finding a lost player id
 * again. The fixture gives a test its own temporary folder; a test puts a file there through Save
 * or as raw text, calls Load, then compares the status, the fields and the files left behind.
 * Where log lines matter, a LogCapture is created before the call under test so that it sees them.
 * Tests that loop over cases reset what the previous round left in the folder.
 */
#include "platform/local_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class LocalProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs this string's own writable
    // buffer, and the finished name is read back from the same string.
    std::string pattern = (fs::temp_directory_path() / "catdash-profile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path File() const { return folder_ / LocalProfile::kFileName; }
  void Write(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
  static unsigned Mode(const fs::path& file) {
    struct stat info{};
    ::stat(file.c_str(), &info);
    // The mask drops the file type bits, leaving permissions to compare with 0600. If stat fails,
    // the zeroed struct gives 0, which does not match.
    return info.st_mode & 0777;
  }

  fs::path folder_;
};

// Other tests rely on these literals: the password is searched for in the summary and the log, and
// the id "123" is expected back from the id copy.
LocalProfile Sample() {
  LocalProfile p;
  p.playerId = "123";
  p.displayName = "Nabi";
  p.email = "nabi@example.org";
  p.underAge = true;
  p.achievements = {{"rank_1", 100}, {"rank_2", 40}};
  p.cloud = {"postgresql://db.example/catdash", "catdash_p_ab", "pa55word-secret"};
  return p;
}

TEST_F(LocalProfileTest, RoundTripsEveryFieldInAPrivateFile) {
  const LocalProfile saved = Sample();
  std::string error;
  ASSERT_TRUE(saved.Save(folder_, &error)) << error;
  EXPECT_EQ(Mode(File()), 0600u);
  LocalProfile loaded;
  EXPECT_EQ(loaded.Load(folder_).status, LocalProfile::LoadStatus::Loaded);
  EXPECT_EQ(loaded, saved);
  // Saving again replaces the file and leaves no temporary behind: the profile and the
  // copy of its id are all there is.
  ASSERT_TRUE(saved.Save(folder_, &error));
  // A set makes the comparison independent of the order in which the directory is listed.
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder_)) files.insert(entry.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{LocalProfile::kFileName, LocalProfile::kIdFileName}));
}

TEST_F(LocalProfileTest, MissingFileGivesAnEmptyProfile) {
  // Starts filled in, so a Load that left old values in place when the file is missing would fail
  // the comparison below.
  LocalProfile profile = Sample();
  EXPECT_EQ(profile.Load(folder_).status, LocalProfile::LoadStatus::Missing);
  EXPECT_EQ(profile, LocalProfile());
}

TEST_F(LocalProfileTest, DamagedFilesAreMovedAsideWithAClearError) {
  // The first text is not JSON and the second is valid JSON but no object. The other three give a
  // known field the wrong type.
  for (const char* text : {"{not json", "[1,2]", R"({"playerId": 5})", R"({"cloud": "x"})",
                           R"({"achievements": {"a": "full"}})"}) {
    Write(text);
    LogCapture log;
    LocalProfile profile;
    auto result = profile.Load(folder_);
    EXPECT_EQ(result.status, LocalProfile::LoadStatus::Damaged) << text;
    EXPECT_NE(result.error.find("profile.json"), std::string::npos) << result.error;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Profile damaged")) << text;
    EXPECT_FALSE(fs::exists(File())) << text;
    // Counts the file moved aside and removes it, since a leftover would be counted again in the
    // next round.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename().string().starts_with("profile.json.damaged-")) {
        ++aside;
        fs::remove(entry.path());
      }
    }
    EXPECT_EQ(aside, 1) << text;
  }
}

TEST_F(LocalProfileTest, UnknownFieldsAndMissingOnesAreTolerated) {
  Write(R"({"playerId": "9", "future": [1], "cloud": {"url": "sqlite:/x"}})");
  LocalProfile profile;
  ASSERT_EQ(profile.Load(folder_).status, LocalProfile::LoadStatus::Loaded);
  EXPECT_EQ(profile.playerId, "9");
  EXPECT_EQ(profile.cloud.url, "sqlite:/x");
  EXPECT_TRUE(profile.achievements.empty());
}

TEST_F(LocalProfileTest, AFileOthersCanReadIsMadePrivate) {
  Write(R"({"playerId": "9"})");
  // Group and others may read at 0644. No Save follows, so Load itself has to tighten the mode.
  fs::permissions(File(), fs::perms(0644));
  LocalProfile profile;
  profile.Load(folder_);
  EXPECT_EQ(Mode(File()), 0600u);
}

TEST_F(LocalProfileTest, ThePasswordNeverAppearsInTheSummaryOrTheLog) {
  LocalProfile profile = Sample();
  // Adds a second secret inside the URL, so hiding the password field alone is not enough.
  profile.cloud.url = "postgresql://u:urlsecret@db/catdash";
  LogCapture log;
  std::string error;
  ASSERT_TRUE(profile.Save(folder_, &error));
  profile.Load(folder_);
  const std::string summary = profile.RedactedSummary();
  // The user name must show up; otherwise an empty summary would pass the searches below.
  EXPECT_NE(summary.find("catdash_p_ab"), std::string::npos) << summary;
  for (const char* secret : {"pa55word-secret", "urlsecret"}) {
    EXPECT_EQ(summary.find(secret), std::string::npos) << summary;
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(secret), std::string::npos);
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(LocalProfileTest, AnIdThatIsNoIdIsKeptAsideButTheRestOfTheProfileStays) {
  for (const char* id : {"../123", "12\n3", "a b", "x%41"}) {
    SCOPED_TRACE(id);
    // Each id gets a fresh folder. TearDown comes first because SetUp overwrites folder_, after
    // which the old folder could no longer be removed.
    TearDown();
    SetUp();
    nlohmann::json json = {{"playerId", id}, {"displayName", "Nabi"}, {"cloud", {{"user", "catdash_p_ab"}}}};
    Write(json.dump());
    LogCapture log;
    LocalProfile profile;
    const auto result = profile.Load(folder_);
    EXPECT_EQ(result.status, LocalProfile::LoadStatus::Damaged);
    EXPECT_EQ(profile.playerId, "");
    EXPECT_EQ(profile.displayName, "Nabi");
    EXPECT_EQ(profile.cloud.user, "catdash_p_ab");
    EXPECT_FALSE(fs::exists(File()));
    // The error quotes the id in escaped form. For the id with a line break, the check below also
    // requires that no log line contains a raw one.
    EXPECT_NE(result.error.find(Log::Escaped(id)), std::string::npos) << result.error;
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
  }
}

TEST_F(LocalProfileTest, ALostIdIsRecoveredFromItsCopyOrFromTheOneSave) {
  // A usable copy wins; after it, the saves count only if they agree on one id. So "456" listed
  // twice gives "456", while "456" and "789" give an empty result rather than a guess.
  const struct {
    const char* what;
    const char* copy;  // nullptr: no copy file
    std::vector<std::string> saves;
    const char* expected;
  } cases[] = {
      {"the copy", "123\n", {}, "123"},
      {"the copy wins over the saves", "123\n", {"456"}, "123"},
      {"one save", nullptr, {"456"}, "456"},
      {"one save, twice listed", nullptr, {"456", "456"}, "456"},
      {"a bad copy, one save", "../x\n", {"456"}, "456"},
      {"two saves: no telling", nullptr, {"456", "789"}, ""},
      {"a save whose id is no id", nullptr, {"a/b"}, ""},
      {"nothing", nullptr, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a row that has no copy would find the one written by an earlier row.
    fs::remove(folder_ / LocalProfile::kIdFileName);
    if (c.copy != nullptr) std::ofstream(folder_ / LocalProfile::kIdFileName) << c.copy;
    std::string source;
    EXPECT_EQ(LocalProfile::RecoverPlayerId(folder_, c.saves, &source), c.expected);
    // The source is filled in exactly when an id was found.
    EXPECT_EQ(source.empty(), std::string(c.expected).empty()) << source;
  }
}

TEST_F(LocalProfileTest, SavingKeepsACopyOfTheId) {
  LocalProfile profile = Sample();
  std::string error;
  ASSERT_TRUE(profile.Save(folder_, &error)) << error;
  // Damages the profile but leaves the id copy alone. With no saves passed in, "123" can come only
  // from that copy.
  Write("{damaged");
  LocalProfile loaded;
  EXPECT_EQ(loaded.Load(folder_).status, LocalProfile::LoadStatus::Damaged);
  EXPECT_EQ(LocalProfile::RecoverPlayerId(folder_, {}, nullptr), "123");
  // A new id replaces the copy.
  profile.playerId = "456";
  ASSERT_TRUE(profile.Save(folder_, &error)) << error;
  EXPECT_EQ(LocalProfile::RecoverPlayerId(folder_, {}, nullptr), "456");
}

}  // namespace
}  // namespace engine
