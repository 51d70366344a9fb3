/*
 * Puts references, the dependency check and shutdown on top of one shared core, whose worker runs
 * the queued calls against the store. Shutdown stops that worker but keeps the core, so core_
 * stays valid until the database is destroyed.
 */
#include "platform/cloud/cloud_database.h"

#include "engine/core/log.h"
#include "platform/cloud/cloud_database_core.h"
#include "platform/cloud/cloud_store_factory.h"

namespace engine {

// core_ is declared before description_ and so would be initialised first: building it in the
// initialiser list would move the store away before Describe is called on it.
CloudDatabase::CloudDatabase(std::unique_ptr<CloudStore> store)
    : description_(store->Describe()) {
  core_ = std::make_shared<CloudDatabaseCore>(std::move(store));
}

CloudDatabase::~CloudDatabase() { Shutdown(); }

std::unique_ptr<CloudDatabase> CloudDatabase::Open(const CloudConfig& config, std::string* error) {
  auto store = OpenCloudStore(config, error);
  if (!store) return nullptr;
  Log::Info("Cloud store: " + store->Describe());
  return std::make_unique<CloudDatabase>(std::move(store));
}

DatabaseReference CloudDatabase::GetRootReference() const { return DatabaseReference(core_, {}); }

DatabaseReference CloudDatabase::GetReference(std::string_view path) const {
  return DatabaseReference(core_, CloudPath(path));
}

void CloudDatabase::CheckDependencies(
    std::function<void(DependencyStatus, const std::string&)> done) const {
  // Both callbacks copy done because just one of them runs; with an empty done the store is still
  // checked.
  core_->Submit(
      [done](CloudStore& store) {
        CloudStatus status = store.Check();
        if (done) {
          done(status.ok ? DependencyStatus::Available : DependencyStatus::Unavailable,
               status.error);
        }
      },
      [done] {
        if (done) done(DependencyStatus::Unavailable, "the cloud database is shutting down");
      });
}

void CloudDatabase::Shutdown(std::chrono::milliseconds drainBudget) {
  core_->Worker().Shutdown(drainBudget);
}

// Answers from the copy taken at construction, so the caller's thread never touches the store the
// worker uses.
std::string CloudDatabase::Describe() const { return description_; }

}  // namespace engine
