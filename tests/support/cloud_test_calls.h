/*
 * Turns each callback-style call into one that returns its result. A helper creates a promise,
 * hands the call a callback that fulfils it, and waits in Await for the matching future. The
 * promise is held by a shared pointer that the callback copies, so a callback arriving after the
 * wait was given up still has a live promise to fill.
 */
#pragma once

// Blocking helpers over the cloud backend's asynchronous calls, for tests and benchmarks.
// The wait is a safety net against a hung worker, not a speed check.

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/cloud/analytics.h"
#include "platform/cloud/cloud_database.h"

namespace cloud_test {

inline constexpr std::chrono::seconds kHungWorker{60};

// Gives back the caller's own failure value if nothing arrives in time, so a stuck call fails one
// check and does not hang the whole run. The future is spent after a successful call.
template <typename T>
T Await(std::future<T>& future, T timedOut) {
  if (future.wait_for(kHungWorker) != std::future_status::ready) return timedOut;
  return future.get();
}

// Sends the value as JSON text, so a null pointer passed as value goes out as null, which removes
// the node.
inline engine::CloudStatus Set(const engine::DatabaseReference& ref, const nlohmann::json& value,
                               std::optional<double> priority = std::nullopt) {
  auto done = std::make_shared<std::promise<engine::CloudStatus>>();
  auto future = done->get_future();
  ref.SetRawJsonValue(value.dump(), priority,
                      [done](const engine::CloudStatus& status) { done->set_value(status); });
  return Await(future, engine::CloudStatus::Failure("worker hung"));
}

// Sends the text untouched, so a test can hand the store malformed JSON.
inline engine::CloudStatus SetRaw(const engine::DatabaseReference& ref, const std::string& json) {
  auto done = std::make_shared<std::promise<engine::CloudStatus>>();
  auto future = done->get_future();
  ref.SetRawJsonValue(json, std::nullopt,
                      [done](const engine::CloudStatus& status) { done->set_value(status); });
  return Await(future, engine::CloudStatus::Failure("worker hung"));
}

// The keys may be paths such as d/e, and a null value removes that child. The map sorts its keys,
// so the order they were written in is lost.
inline engine::CloudStatus Update(const engine::DatabaseReference& ref,
                                  std::map<std::string, nlohmann::json> children) {
  auto done = std::make_shared<std::promise<engine::CloudStatus>>();
  auto future = done->get_future();
  ref.UpdateChildren(std::move(children),
                     [done](const engine::CloudStatus& status) { done->set_value(status); });
  return Await(future, engine::CloudStatus::Failure("worker hung"));
}

// Look at status first: after a timeout the snapshot is an empty default one, which says nothing
// about the store.
struct Read {
  engine::CloudStatus status;
  engine::DataSnapshot snapshot;
};

inline Read Get(const engine::DatabaseReference& ref) {
  auto done = std::make_shared<std::promise<Read>>();
  auto future = done->get_future();
  ref.GetValue([done](const engine::CloudStatus& status, const engine::DataSnapshot& snapshot) {
    // Both references are copied into the promise, so the result does not depend on them after the
    // callback returns.
    done->set_value({status, snapshot});
  });
  return Await(future, Read{engine::CloudStatus::Failure("worker hung"), {}});
}

inline engine::CloudStatus LogEvent(const engine::CloudDatabase& db, const std::string& name,
                                    const std::string& parameter, std::int64_t value) {
  auto done = std::make_shared<std::promise<engine::CloudStatus>>();
  auto future = done->get_future();
  // The Analytics object is a temporary, gone before the wait begins; the shared promise alone
  // carries the result back.
  engine::Analytics(db).LogEvent(name, parameter, value, [done](const engine::CloudStatus& status) {
    done->set_value(status);
  });
  return Await(future, engine::CloudStatus::Failure("worker hung"));
}

// This call reports a dependency status and not a CloudStatus, so a timeout is given as
// Unavailable with the reason in the text.
inline std::pair<engine::DependencyStatus, std::string> Check(const engine::CloudDatabase& db) {
  using Result = std::pair<engine::DependencyStatus, std::string>;
  auto done = std::make_shared<std::promise<Result>>();
  auto future = done->get_future();
  db.CheckDependencies([done](engine::DependencyStatus status, const std::string& detail) {
    done->set_value({status, detail});
  });
  return Await(future, Result{engine::DependencyStatus::Unavailable, "worker hung"});
}

}  // namespace cloud_test
