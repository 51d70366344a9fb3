#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// What a read found at one path. A snapshot of a missing node has no value and its raw
// JSON is none (the game takes that as "no copy in the cloud").
class DataSnapshot {
 public:
  DataSnapshot() = default;
  DataSnapshot(std::string key, std::optional<nlohmann::json> value,
               std::optional<double> priority)
      : key_(std::move(key)), value_(std::move(value)), priority_(priority) {}

  bool Exists() const { return value_.has_value(); }
  // The last segment of the path read ("g:123" for "users/g:123").
  const std::string& Key() const { return key_; }
  // The value as compact JSON text; none when nothing is stored there. Costs one dump.
  std::optional<std::string> GetRawJsonValue() const {
    if (!value_) return std::nullopt;
    return value_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  const std::optional<nlohmann::json>& Value() const { return value_; }
  // The priority of a whole player node, when it was written with one.
  std::optional<double> Priority() const { return priority_; }

 private:
  std::string key_;
  std::optional<nlohmann::json> value_;
  std::optional<double> priority_;
};

}  // namespace engine
