#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// Records the named buttons of a run as an input script (docs/input-scripts.md), so that
// `--replay FILE` (the script runner) plays the same presses back at the same frames.
//
// Every frame, after the engine's input step, the recorder looks at the edges of the
// watched buttons and writes one `press` / `release` line per edge, timed by the
// engine's unscaled clock at that frame; the script runner runs a command at the start
// of the first frame whose time has reached it, before the input step, which gives the
// same edges in the same frame. With the headless fixed frame time the replay is exact
// (same frames, same physics steps); a windowed run replays the presses at the same
// times, but its frame times, and so its physics steps, are the machine's.
//
// Pointer events are not recorded: the UI takes them before game code sees them. Every
// stage control has a named button (Jump, Attack, Crouch, Hide; Back), which is what the
// recorder keeps.
//
// Lives on a persistent object so that one recording spans scene changes. The file is
// written line by line (flushed), so a crash keeps what happened before it.
class InputRecorder : public Component {
 public:
  // Named buttons watched by default.
  static const std::vector<std::string>& DefaultButtons();

  // Starts the file with `header` (lines, each written as a "# " comment). False when
  // the file cannot be written.
  bool Open(const std::string& path, const std::vector<std::string>& header);
  std::vector<std::string> buttons = DefaultButtons();

  int64_t eventCount() const { return events_; }

  void OnFrame() override;
  void OnDestroy() override;

 private:
  void Write(double time, const char* command, const std::string& button);

  std::ofstream out_;
  std::vector<bool> held_;
  int64_t events_ = 0;
};

}  // namespace engine
