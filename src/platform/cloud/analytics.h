#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/cloud/database_reference.h"

namespace engine {

class CloudDatabase;
class CloudDatabaseCore;

// Analytics events with one integer parameter ("stage_clear", "stage_12", 1), added to
// the database's store through its worker. Events are insert-only: nothing reads them
// back in the game. Cheap to copy; outliving the database makes calls fail at once.
class Analytics {
 public:
  explicit Analytics(const CloudDatabase& database);

  void LogEvent(std::string name, std::string parameterName, std::int64_t value,
                DatabaseReference::Completion done = {}) const;

 private:
  std::weak_ptr<CloudDatabaseCore> core_;
};

}  // namespace engine
