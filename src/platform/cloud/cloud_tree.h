#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloud/cloud_status.h"

namespace engine {

// How values sit inside one stored JSON document, the same for every store: a path
// below the document walks object members by name and lists by decimal index.
// Writing null removes a member; a document that is null does not exist.
// Costs are linear in the depth of the path plus the size of the value written.
class CloudTree {
 public:
  // The value at `path` inside `document`; none when something on the way is missing.
  static std::optional<nlohmann::json> ValueAt(const nlohmann::json& document,
                                               const std::vector<std::string>& path);

  // Puts `value` at `path`, creating objects on the way and replacing scalars that stand
  // where an object is needed. An empty path replaces the whole document. Fails only
  // for a name inside a list that is not an index up to its length.
  static CloudStatus SetAt(nlohmann::json& document, const std::vector<std::string>& path,
                           nlohmann::json value);

  // Sets each named child ("a/b" names reach deeper) below `inside`, with server
  // timestamps resolved to `nowMs`; the other children stay. Both stores update this way.
  static CloudStatus UpdateChildren(nlohmann::json& document, const std::vector<std::string>& inside,
                                    const std::map<std::string, nlohmann::json>& children, std::int64_t nowMs);
};

}  // namespace engine
