#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/cloud/cloud_path.h"
#include "platform/cloud/cloud_status.h"

namespace engine {

// Which stored thing a tree path names, shared by every store so that they all accept
// and refuse the same paths.
struct CloudLocation {
  enum class Kind { PlayerNode, FallReport };

  // Largest serialized document or report a store accepts; a save record is ~10 KiB.
  static constexpr std::size_t kMaxDocumentBytes = 4 * 1024 * 1024;
  // Deepest path accepted, root segments included.
  static constexpr std::size_t kMaxDepth = 32;

  Kind kind = Kind::PlayerNode;
  // The player key ("g:123") or the stage name, literally.
  std::string key;
  // For PlayerNode: the path inside the player's document (empty for the whole node).
  std::vector<std::string> inside;

  // `forWrite` because fall reports can be written but not read.
  static CloudStatus Resolve(const CloudPath& path, bool forWrite, CloudLocation& out);
};

}  // namespace engine
