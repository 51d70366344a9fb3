#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/cloud/cloud_store.h"

struct sqlite3;

namespace engine {

// The cloud tree in one SQLite file (the default: "cloud.sqlite3" in the data folder),
// so that cloud save and load work with no setup at all. The file is opened on the first
// call, created with its tables when missing, kept private to the user (mode 0600) and
// run in WAL mode so that a reader never waits for a writer.
//
// Tables: user_nodes (one row per player key: the document as JSON text, its priority,
// the time of the last write), fall_reports and analytics_events (insert-only; triggers
// refuse updates and deletes). A write inside a node reads, changes and writes the
// document in one IMMEDIATE transaction. The store's clock is SQLite's ('now').
// Each call costs a few statements plus one fsync-free WAL append (synchronous=NORMAL).
class SqliteCloudStore final : public CloudStore {
 public:
  explicit SqliteCloudStore(std::filesystem::path file, CloudConfig config = {});
  ~SqliteCloudStore() override;
  SqliteCloudStore(const SqliteCloudStore&) = delete;
  SqliteCloudStore& operator=(const SqliteCloudStore&) = delete;

  CloudStatus SetValue(const CloudPath& path, const nlohmann::json& value,
                       std::optional<double> priority) override;
  CloudStatus UpdateChildren(const CloudPath& path,
                             const std::map<std::string, nlohmann::json>& children) override;
  CloudRead GetValue(const CloudPath& path) override;
  CloudStatus LogEvent(const std::string& name, const std::string& parameterName,
                       std::int64_t value) override;
  CloudStatus Check() override;
  std::string Describe() const override;

 private:
  class Statement;

  CloudStatus Open();
  void Close();
  CloudStatus Fail(const std::string& what);
  CloudStatus Execute(const char* sql);
  CloudStatus NowMs(std::int64_t& nowMs);
  CloudStatus ReadNode(const std::string& key, std::optional<nlohmann::json>& document,
                       std::optional<double>& priority);
  CloudStatus WriteNode(const std::string& key, const nlohmann::json& document,
                        std::optional<double> priority, bool keepPriority, std::int64_t nowMs);
  CloudStatus InsertReport(const std::string& stage, const nlohmann::json& report);
  // Runs `change` on the node's document inside one transaction.
  template <typename Change>
  CloudStatus ChangeNode(const std::string& key, Change change);

  std::filesystem::path file_;
  CloudConfig config_;
  sqlite3* db_ = nullptr;
};

}  // namespace engine
