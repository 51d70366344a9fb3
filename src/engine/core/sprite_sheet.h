#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/sprite.h"

namespace engine {

// The frames of one sheet texture, in index order (row-major from the top left).
struct SpriteSheet {
  std::string path;  // resource path, without extension
  int columns = 1;
  int rows = 1;
  std::vector<SpritePtr> frames;

  // Frame i, or null when out of range.
  SpritePtr Frame(int index) const {
    return index >= 0 && index < static_cast<int>(frames.size()) ? frames[static_cast<std::size_t>(index)] : nullptr;
  }
};
using SpriteSheetPtr = std::shared_ptr<const SpriteSheet>;

}  // namespace engine
