/*
 * Builds, finds and fills in timestamp placeholders in JSON; Contains and Resolve descend through
 * arrays and objects, and both rely on the single test in IsTimestamp.
 */
#include "platform/cloud/server_value.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr const char* kServerValueKey = ".sv";
constexpr const char* kTimestampName = "timestamp";

}  // namespace

nlohmann::json ServerValue::Timestamp() { return {{kServerValueKey, kTimestampName}}; }

bool ServerValue::IsTimestamp(const nlohmann::json& value) {
  // The size check keeps ordinary data intact: {".sv": "timestamp", "x": 1} has two keys and is
  // not replaced.
  if (!value.is_object() || value.size() != 1) return false;
  auto it = value.find(kServerValueKey);
  return it != value.end() && it->is_string() && it->get_ref<const std::string&>() == kTimestampName;
}

bool ServerValue::Contains(const nlohmann::json& value) {
  if (IsTimestamp(value)) return true;
  if (value.is_structured()) {
    for (const auto& item : value) {
      if (Contains(item)) return true;
    }
  }
  return false;
}

void ServerValue::Resolve(nlohmann::json& value, std::int64_t nowMs) {
  if (IsTimestamp(value)) {
    value = nowMs;
    return;
  }
  if (value.is_structured()) {
    for (auto& item : value) Resolve(item, nowMs);
  }
}

}  // namespace engine
