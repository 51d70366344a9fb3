#pragma once

namespace engine {

class Engine;

// Step (6) of the frame: draws the current scene. interpolation (0..1) is how far the
// frame lies past the last physics step. Implemented by the render layer; headless
// runs have none.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void Render(Engine& engine, float interpolation) = 0;
};

}  // namespace engine
