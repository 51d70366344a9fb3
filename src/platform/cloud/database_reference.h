#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/cloud/cloud_path.h"
#include "platform/cloud/cloud_status.h"
#include "platform/cloud/data_snapshot.h"

namespace engine {

class CloudDatabaseCore;

// A path in a CloudDatabase, cheap to copy and to derive (Child). Every operation
// returns at once and calls its completion exactly once, later, on the database's worker
// thread (the game hands results to its main thread itself). Calls on one database run
// in the order they were made. A reference that outlives its database completes with a
// failure, at once, on the calling thread.
class DatabaseReference {
 public:
  using Completion = std::function<void(const CloudStatus&)>;
  using ReadCompletion = std::function<void(const CloudStatus&, const DataSnapshot&)>;

  DatabaseReference() = default;

  DatabaseReference Child(std::string_view name) const;
  const CloudPath& Path() const { return path_; }
  std::string Key() const { return path_.Key(); }

  // Replaces the value here by the JSON text `json` (parsed on the worker; bad JSON is a
  // failure). `priority` only on a whole player node. Server placeholders
  // ({".sv":"timestamp"}) become the store's time.
  void SetRawJsonValue(std::string json, std::optional<double> priority,
                       Completion done = {}) const;
  void SetValue(nlohmann::json value, std::optional<double> priority = std::nullopt,
                Completion done = {}) const;
  // Sets only the named children; a name may hold slashes to reach deeper.
  void UpdateChildren(std::map<std::string, nlohmann::json> children, Completion done = {}) const;
  // Reads the value here once.
  void GetValue(ReadCompletion done) const;

 private:
  friend class CloudDatabase;
  DatabaseReference(std::weak_ptr<CloudDatabaseCore> core, CloudPath path)
      : core_(std::move(core)), path_(std::move(path)) {}

  std::weak_ptr<CloudDatabaseCore> core_;
  CloudPath path_;
};

}  // namespace engine
