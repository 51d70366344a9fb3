#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// Step (6) of the frame: draws the current scene. interpolation (0..1) is how far the
// frame lies past the last physics step. Implemented by the render layer; headless
// runs have none.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void Render(Engine& engine, float interpolation) = 0;
  // The scene `sceneName` comes next: make what it will draw ready now (during the fade
  // out of the current one). `resources` are further template, sprite and sheet paths
  // its code will instantiate. The default does nothing.
  virtual void Prepare(Engine& engine, std::string_view sceneName, const std::vector<std::string>& resources) {
    (void)engine;
    (void)sceneName;
    (void)resources;
  }
};

}  // namespace engine
