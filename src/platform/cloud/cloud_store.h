#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/cloud/cloud_path.h"
#include "platform/cloud/cloud_status.h"

namespace engine {

// Where a store lives and how long its calls may take.
struct CloudConfig {
  // "sqlite:<file>" or "postgresql://…" (see CloudUrl). For PostgreSQL the address
  // should carry no password; `user` and `password` below override its parts.
  std::string url;
  std::string user;
  std::string password;
  // Upper bound for opening a connection (libpq's connect_timeout; 2 s at least).
  std::chrono::seconds connectTimeout{5};
  // Upper bound for one statement on the server (statement_timeout) and, with a small
  // margin, for waiting on its answer in the client.
  std::chrono::milliseconds statementTimeout{5000};
};

// What a read found: nothing (the node does not exist) or its JSON value, and the
// priority of a whole player node when it has one.
struct CloudRead {
  CloudStatus status;
  std::optional<nlohmann::json> value;
  std::optional<double> priority;
};

// One storage backend of the cloud tree. The tree has three kinds of location:
//   users/<key>[/child…]  one document per player key, read and written by path
//   errors/<stage>        fall reports: each write adds a report; never readable
//   analytics             events, through LogEvent only
// Everything else is refused with a clear failure. Calls are synchronous and made from
// one worker thread (CloudDatabase); each is bounded by CloudConfig's timeouts. After a
// failure the next call tries to connect again.
class CloudStore {
 public:
  virtual ~CloudStore() = default;

  // Replaces the value at `path` by `value` (null removes it). Server placeholders inside
  // `value` take the store's time. `priority` is kept for a whole player node only.
  virtual CloudStatus SetValue(const CloudPath& path, const nlohmann::json& value,
                               std::optional<double> priority) = 0;
  // Sets each named child below `path` ("a/b" names reach deeper); others stay.
  virtual CloudStatus UpdateChildren(const CloudPath& path,
                                     const std::map<std::string, nlohmann::json>& children) = 0;
  virtual CloudRead GetValue(const CloudPath& path) = 0;
  // Adds one analytics event; events are never read back by players.
  virtual CloudStatus LogEvent(const std::string& name, const std::string& parameterName,
                               std::int64_t value) = 0;
  // Whether the store can be reached and has its tables.
  virtual CloudStatus Check() = 0;

  // The address for logs, password masked.
  virtual std::string Describe() const = 0;
};

}  // namespace engine
