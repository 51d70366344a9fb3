/*
 * Writes button edges to a text file as timed press and release commands. Open must succeed first;
 * OnFrame then compares the frame's edges with the state it remembered and passes them to Write,
 * one line per edge.
 */
#include "engine/input/input_recording.h"

#include <cstdio>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_bindings.h"

namespace engine {

const std::vector<std::string>& InputRecorder::DefaultButtons() {
  static const std::vector<std::string> kButtons{"Jump", "Attack", "Crouch", "Hide",
                                                 std::string(InputBindings::kBack)};
  return kButtons;
}

// Replaces an existing file. Each header entry must be a single line, since only its start gets
// the comment mark.
bool InputRecorder::Open(const std::string& path, const std::vector<std::string>& header) {
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) return false;
  for (const std::string& line : header) out_ << "# " << line << "\n";
  out_ << "# time (unscaled seconds, frame) command button\n";
  out_.flush();
  return static_cast<bool>(out_);
}

void InputRecorder::Write(double time, const char* command, const std::string& button) {
  if (!out_) return;
  // 17 significant digits: the runner reads back the very same double.
  char stamp[40];
  // Seventeen digits with sign, point and exponent take at most 24 characters, so the buffer is
  // ample.
  std::snprintf(stamp, sizeof stamp, "%.17g", time);
  out_ << stamp << " " << command << " " << button << "  # frame " << Component::time().frameCount() << "\n";
  // Flushed per event, so a sudden exit loses no line already written.
  out_.flush();
  ++events_;
}

void InputRecorder::OnFrame() {
  const Input& input = scene().input();
  const double now = time().unscaledTime();
  // Keeps held_ in step with buttons, index by index; added entries start as not held.
  held_.resize(buttons.size(), false);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const std::string& name = buttons[i];
    const bool down = input.GetButtonDown(name);
    const bool up = input.GetButtonUp(name);
    const bool held = input.GetButton(name);
    if (down && up) {
      // Two edges in one frame: a tap (press, release) or a re-press (release, press).
      if (held_[i]) {
        Write(now, "release", name);
        Write(now, "press", name);
      } else {
        Write(now, "press", name);
        Write(now, "release", name);
      }
    } else if (down) {
      Write(now, "press", name);
    } else if (up) {
      Write(now, "release", name);
    }
    // Stored last, because ordering two edges needs the state from before this frame.
    held_[i] = held;
  }
}

void InputRecorder::OnDestroy() {
  if (out_) out_.flush();
}

}  // namespace engine
