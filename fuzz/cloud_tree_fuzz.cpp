// Feeds arbitrary bytes to the cloud store's JSON tree: the first line is a node path
// ("users/g:1/stage"), the rest a stored node document. Reads, writes and child updates
// must not crash, and a value written is the value read back.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/server_value.h"

namespace {

std::vector<std::string> Split(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size() && parts.size() < 64) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::CloudTree;
  const std::string_view text = fuzz::Text(data, size);
  const std::size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return 0;
  const std::vector<std::string> path = Split(text.substr(0, newline));
  nlohmann::json document = nlohmann::json::parse(text.substr(newline + 1), nullptr, false);
  if (document.is_discarded()) return 0;

  const std::optional<nlohmann::json> found = CloudTree::ValueAt(document, path);
  // Write what is there somewhere else, then read it back.
  nlohmann::json value = found.value_or(nlohmann::json{{"registDate", engine::ServerValue::Timestamp()}});
  engine::ServerValue::Resolve(value, 1234);
  if (engine::ServerValue::Contains(value)) std::abort();
  nlohmann::json copy = document;
  std::vector<std::string> target = path;
  target.push_back("copy");
  if (CloudTree::SetAt(copy, target, value).ok && !value.is_null()) {
    const auto back = CloudTree::ValueAt(copy, target);
    if (!back || *back != value) std::abort();
  }
  // The document's own members as a children update at the path.
  if (document.is_object()) {
    std::map<std::string, nlohmann::json> children;
    for (const auto& [key, child] : document.items()) {
      if (children.size() < 32) children.emplace(key, child);
    }
    nlohmann::json updated = document;
    CloudTree::UpdateChildren(updated, path, children, 1234);
  }
  return 0;
}
