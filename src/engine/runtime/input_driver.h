#pragma once

#include <memory>

#include "engine/input/input.h"
#include "engine/runtime/frame_input.h"
#include "engine/runtime/input_script_runner.h"
#include "engine/ui/event_system.h"

namespace engine {

class Window;

// The engine's input step: SDL events (when there is a window) and the input script go
// into Input, Input::Update turns them into this frame's button states, then the pointer
// events go through the UI's EventSystem. It feeds the Input of the engine it is made
// for (Engine::input()).
class InputDriver : public FrameInput {
 public:
  // `window` may be null (headless: only scripts and injected input).
  InputDriver(Engine& engine, Window* window);
  // Closes the pads it opened: the engine's Input may outlive the window and SDL.
  ~InputDriver() override;

  void Update(Engine& engine) override;

  void SetScript(std::unique_ptr<InputScriptRunner> script) { script_ = std::move(script); }
  InputScriptRunner* script() const { return script_.get(); }
  EventSystem& events() { return events_; }
  Input& input() { return input_; }
  // The window was closed.
  bool closeRequested() const { return closeRequested_; }

 private:
  Input& input_;
  Window* window_;
  EventSystem events_;
  std::unique_ptr<InputScriptRunner> script_;
  bool closeRequested_ = false;
};

}  // namespace engine
