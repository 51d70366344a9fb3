#include "platform/cloud/sqlite_cloud_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/cloud/cloud_database.h"
#include "support/cloud_behaviour_cases.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "catdash-cloud-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::int64_t CountRows(const fs::path& file, const char* sql, const std::string& value) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::int64_t count = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, value.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return count;
}

// Locally every key shares one file; there is no access control to act out.
class SqliteSession : public cloud_test::CloudSession {
 public:
  SqliteSession() {
    std::string error;
    CloudConfig config;
    config.url = CloudUrl();
    db_ = CloudDatabase::Open(config, &error);
    cloud_test::Check(*db_);  // creates the file and its tables for the row counts
  }
  std::string CloudUrl() const { return "sqlite:" + File().string(); }
  fs::path File() const { return folder_.Path() / "cloud.sqlite3"; }
  CloudDatabase& For(const std::string&) override { return *db_; }
  std::int64_t CountEvents(const std::string& name) override {
    return CountRows(File(), "SELECT count(*) FROM analytics_events WHERE name = ?1", name);
  }
  std::int64_t CountFallReports(const std::string& stage) override {
    return CountRows(File(), "SELECT count(*) FROM fall_reports WHERE stage = ?1", stage);
  }

 private:
  TempFolder folder_;
  std::unique_ptr<CloudDatabase> db_;
};

class SqliteBehaviour : public testing::TestWithParam<cloud_test::BehaviourCase> {};

TEST_P(SqliteBehaviour, Holds) {
  SqliteSession session;
  GetParam().run(session);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteBehaviour, testing::ValuesIn(cloud_test::BehaviourCases()),
                         cloud_test::CaseName);

TEST(SqliteCloudStore, FileIsPrivateInWalModeAndSurvivesReopening) {
  TempFolder folder;
  const fs::path file = folder.Path() / "nested" / "cloud.sqlite3";
  {
    CloudDatabase db(std::make_unique<SqliteCloudStore>(file));
    ASSERT_TRUE(cloud_test::Set(db.GetReference("users/g:1"), {{"emerald", 3}}, 1.0).ok);
  }
  struct stat info{};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  // Reports and events refuse changes even to someone holding the file.
  sqlite3_exec(raw, "INSERT INTO analytics_events (name, param_name, param_value, reporter, created_ms) VALUES ('e','p',1,'x',0)", nullptr, nullptr, nullptr);
  EXPECT_NE(sqlite3_exec(raw, "DELETE FROM analytics_events", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_NE(sqlite3_exec(raw, "UPDATE analytics_events SET param_value = 2", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);

  CloudDatabase again(std::make_unique<SqliteCloudStore>(file));
  auto read = cloud_test::Get(again.GetReference("users/g:1"));
  EXPECT_EQ(read.snapshot.Value(), nlohmann::json({{"emerald", 3}}));
  EXPECT_EQ(read.snapshot.Priority(), 1.0);
}

TEST(SqliteCloudStore, AFolderThatCannotHoldTheFileFailsClearlyAndLaterWorks) {
  TempFolder folder;
  const fs::path blocker = folder.Path() / "blocked";
  { std::ofstream(blocker) << "a file where the folder should be"; }
  CloudDatabase db(std::make_unique<SqliteCloudStore>(blocker / "cloud.sqlite3"));
  auto failed = cloud_test::Set(db.GetReference("users/g:1"), {{"a", 1}});
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("cloud.sqlite3"), std::string::npos) << failed.error;
  auto [status, detail] = cloud_test::Check(db);
  EXPECT_EQ(status, DependencyStatus::Unavailable);
  EXPECT_FALSE(detail.empty());

  fs::remove(blocker);
  EXPECT_TRUE(cloud_test::Set(db.GetReference("users/g:1"), {{"a", 1}}).ok)
      << "the next call opens the file again";
}

}  // namespace
}  // namespace engine
