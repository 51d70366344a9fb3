#include "platform/cloud/cloud_tree.h"

#include "platform/cloud/cloud_path.h"
#include "platform/cloud/server_value.h"

#include <charconv>

namespace engine {
namespace {

std::optional<std::size_t> ListIndex(const std::string& segment) {
  std::size_t index = 0;
  const char* end = segment.data() + segment.size();
  auto [ptr, ec] = std::from_chars(segment.data(), end, index);
  if (ec != std::errc() || ptr != end || segment.empty()) return std::nullopt;
  // "01" names a member, not an index; only the canonical form counts.
  if (segment.size() > 1 && segment[0] == '0') return std::nullopt;
  return index;
}

}  // namespace

std::optional<nlohmann::json> CloudTree::ValueAt(const nlohmann::json& document,
                                                 const std::vector<std::string>& path) {
  const nlohmann::json* node = &document;
  for (const auto& segment : path) {
    if (node->is_object()) {
      auto it = node->find(segment);
      if (it == node->end()) return std::nullopt;
      node = &*it;
    } else if (node->is_array()) {
      auto index = ListIndex(segment);
      if (!index || *index >= node->size()) return std::nullopt;
      node = &(*node)[*index];
    } else {
      return std::nullopt;
    }
  }
  if (node->is_null()) return std::nullopt;
  return *node;
}

CloudStatus CloudTree::SetAt(nlohmann::json& document, const std::vector<std::string>& path,
                             nlohmann::json value) {
  if (path.empty()) {
    document = std::move(value);
    return CloudStatus::Success();
  }
  nlohmann::json* node = &document;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const std::string& segment = path[i];
    const bool last = i + 1 == path.size();
    if (node->is_array()) {
      auto index = ListIndex(segment);
      if (!index || *index > node->size()) {
        return CloudStatus::Failure("cannot write '" + segment + "' inside a list");
      }
      if (*index == node->size()) {
        if (value.is_null() && last) return CloudStatus::Success();
        node->push_back(nullptr);
      }
      node = &(*node)[*index];
    } else {
      if (!node->is_object()) {
        if (value.is_null()) return CloudStatus::Success();  // nothing there to remove
        *node = nlohmann::json::object();
      }
      if (value.is_null() && (last || !node->contains(segment))) {
        node->erase(segment);  // removing below a missing member is nothing to do
        return CloudStatus::Success();
      }
      node = &(*node)[segment];
    }
    if (last) *node = std::move(value);
  }
  return CloudStatus::Success();
}

CloudStatus CloudTree::UpdateChildren(nlohmann::json& document, const std::vector<std::string>& inside,
                                      const std::map<std::string, nlohmann::json>& children, std::int64_t nowMs) {
  for (const auto& [name, child] : children) {
    std::vector<std::string> target = inside;
    const CloudPath relative(name);
    for (const auto& segment : relative.Segments()) target.push_back(segment);
    if (target.empty()) return CloudStatus::Failure("a child name must not be empty");
    nlohmann::json resolved = child;
    ServerValue::Resolve(resolved, nowMs);
    CloudStatus set = SetAt(document, target, std::move(resolved));
    if (!set.ok) return set;
  }
  return CloudStatus::Success();
}

}  // namespace engine
