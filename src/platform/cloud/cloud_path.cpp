#include "platform/cloud/cloud_path.h"

namespace engine {
namespace {

void AppendSegments(std::string_view text, std::vector<std::string>& out) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t slash = text.find('/', start);
    if (slash == std::string_view::npos) slash = text.size();
    if (slash > start) out.emplace_back(text.substr(start, slash - start));
    start = slash + 1;
  }
}

}  // namespace

CloudPath::CloudPath(std::string_view text) { AppendSegments(text, segments_); }

CloudPath CloudPath::FromSegments(std::vector<std::string> segments) {
  CloudPath path;
  for (auto& s : segments) {
    if (!s.empty()) path.segments_.push_back(std::move(s));
  }
  return path;
}

CloudPath CloudPath::Child(std::string_view name) const {
  CloudPath child = *this;
  AppendSegments(name, child.segments_);
  return child;
}

std::optional<CloudPath> CloudPath::Parent() const {
  if (segments_.empty()) return std::nullopt;
  CloudPath parent = *this;
  parent.segments_.pop_back();
  return parent;
}

std::string CloudPath::Key() const { return segments_.empty() ? std::string() : segments_.back(); }

std::string CloudPath::ToString() const {
  std::string text;
  for (const auto& s : segments_) {
    if (!text.empty()) text += '/';
    text += s;
  }
  return text;
}

std::vector<std::string> CloudPath::Tail(std::size_t first) const {
  if (first >= segments_.size()) return {};
  return {segments_.begin() + static_cast<std::ptrdiff_t>(first), segments_.end()};
}

}  // namespace engine
