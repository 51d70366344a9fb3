/*
 * Turns each event into a job for the database's worker, holding the core weakly so that an
 * Analytics never keeps it alive.
 */
#include "platform/cloud/analytics.h"

#include "platform/cloud/cloud_database.h"
#include "platform/cloud/cloud_database_core.h"

namespace engine {

Analytics::Analytics(const CloudDatabase& database) : core_(database.core_) {}

void Analytics::LogEvent(std::string name, std::string parameterName, std::int64_t value,
                         DatabaseReference::Completion done) const {
  // When this fails, done runs on the caller's thread before LogEvent returns; otherwise the
  // shared pointer holds the core through Submit.
  auto core = core_.lock();
  if (!core) {
    if (done) done(CloudStatus::Failure("the cloud database is closed"));
    return;
  }
  core->Submit(
      [name = std::move(name), parameterName = std::move(parameterName), value,
       done](CloudStore& store) {
        CloudStatus status = store.LogEvent(name, parameterName, value);
        if (done) done(status);
      },
      [done] {
        if (done) done(CloudStatus::Failure("cancelled: the cloud database is shutting down"));
      });
}

}  // namespace engine
