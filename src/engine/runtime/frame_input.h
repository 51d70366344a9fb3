#pragma once

namespace engine {

class Engine;

// Step (2) of the frame: polls devices or a script and updates the input state the
// game reads. Implemented by the input layer; without one the step does nothing.
class FrameInput {
 public:
  virtual ~FrameInput() = default;
  virtual void Update(Engine& engine) = 0;
};

}  // namespace engine
