#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A location in the cloud tree: "users/g:123/emerald" is the segments
// {"users", "g:123", "emerald"}. Segments are plain text: only '/' separates them,
// everything else (':', quotes, "..", unicode) is part of a key and is never read
// as SQL or as a file path. Empty segments from repeated or outer slashes are
// dropped, so "/users//g:1/" and "users/g:1" are the same path. The root is the
// empty path. Cheap to copy for the short paths the game uses.
class CloudPath {
 public:
  CloudPath() = default;
  explicit CloudPath(std::string_view text);
  static CloudPath FromSegments(std::vector<std::string> segments);

  // `name` may itself hold slashes ("a/b" goes two levels down).
  CloudPath Child(std::string_view name) const;
  // None at the root.
  std::optional<CloudPath> Parent() const;

  const std::vector<std::string>& Segments() const { return segments_; }
  bool IsRoot() const { return segments_.empty(); }
  // The last segment; empty at the root.
  std::string Key() const;
  // Segments joined by '/', without outer slashes.
  std::string ToString() const;

  // Segments from `first` on, e.g. the path inside a player's node.
  std::vector<std::string> Tail(std::size_t first) const;

  friend bool operator==(const CloudPath&, const CloudPath&) = default;

 private:
  std::vector<std::string> segments_;
};

}  // namespace engine
