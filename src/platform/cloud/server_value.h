#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Placeholders that the store fills in itself when it writes, so that a value reflects
// the store's clock and not the device's. The only one is the timestamp,
// {".sv": "timestamp"}, which becomes the store's time in ms since 1970-01-01 UTC.
class ServerValue {
 public:
  static nlohmann::json Timestamp();

  static bool IsTimestamp(const nlohmann::json& value);
  // True when `value` or anything inside it is a placeholder. Walks the whole value.
  static bool Contains(const nlohmann::json& value);
  // Replaces every placeholder inside `value` by `nowMs`. Walks the whole value.
  static void Resolve(nlohmann::json& value, std::int64_t nowMs);
};

}  // namespace engine
