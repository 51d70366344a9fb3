#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cloud/cloud_store.h"
#include "platform/cloud/cloud_worker.h"
#include "platform/cloud/database_reference.h"

namespace engine {

class CloudDatabaseCore;

// Result of the sign-in's dependency check; 0 means the backend can be used.
enum class DependencyStatus : int { Available = 0, Unavailable = 1 };

// The cloud backend's realtime JSON tree: references by path, asynchronous set, update,
// read-once and analytics, over one CloudStore. Owns one worker thread that runs every
// call in order and calls the completions; nothing here blocks the caller beyond a queue
// lock. Destroying the database (or Shutdown) drains queued calls for up to the budget
// and cancels the rest with a failure; completions must not destroy their database.
class CloudDatabase {
 public:
  explicit CloudDatabase(std::unique_ptr<CloudStore> store);
  ~CloudDatabase();
  CloudDatabase(const CloudDatabase&) = delete;
  CloudDatabase& operator=(const CloudDatabase&) = delete;

  // A database on the store for `config.url` (OpenCloudStore); null with `error` for a bad
  // address. Logs the address with the password masked. No I/O.
  static std::unique_ptr<CloudDatabase> Open(const CloudConfig& config, std::string* error);

  DatabaseReference GetRootReference() const;
  DatabaseReference GetReference(std::string_view path) const;

  // Reaches the store (SQLite: opens or creates the file and its tables; PostgreSQL:
  // connects and looks for the schema) and completes on the worker with the status and,
  // when unavailable, why.
  void CheckDependencies(
      std::function<void(DependencyStatus, const std::string& detail)> done) const;

  // Stops taking calls; see the class comment. Idempotent.
  void Shutdown(std::chrono::milliseconds drainBudget = CloudWorker::kDefaultDrainBudget);

  // The store's address for logs, password masked.
  std::string Describe() const;

 private:
  friend class Analytics;
  std::shared_ptr<CloudDatabaseCore> core_;
  std::string description_;
};

}  // namespace engine
