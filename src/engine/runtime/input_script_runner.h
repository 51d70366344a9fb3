#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/input/input_script.h"

namespace engine {

class Engine;
class GameObject;
class Input;
class Scene;

// Plays an InputScript into the engine: called at the start of every input step (before
// Input::Update), it runs the commands that are due. Clicks and drags become pointer
// events through the same hit testing as the mouse, so a covered button is not hit.
//   exit status 0: all expectations held; 3: an `expect` failed (each failure is logged
//   naming its line, the script goes on); 2: a command could not run (unknown path,
//   unknown button or key, screenshot failed) — logged, and the game quits.
class InputScriptRunner {
 public:
  static constexpr int kExpectFailedStatus = 3;
  static constexpr int kScriptErrorStatus = 2;
  // Pointer ids of script pointers (far from the mouse's and SDL's finger ids).
  static constexpr int64_t kScriptPointerBase = -1000;

  struct Hooks {
    std::function<bool(const std::string& file)> screenshot;  // null: screenshots fail
    std::function<void()> toggleFullscreen;                   // F11; null: ignored
    std::ostream* out = nullptr;                              // print; null: stdout
  };

  InputScriptRunner(InputScript script, Hooks hooks);

  // `now` is the engine's unscaled time in seconds.
  void Run(Engine& engine, Input& input, double now);

  bool finished() const { return next_ >= script_.commands.size() && drags_.empty(); }
  int exitStatus() const { return exitStatus_; }

  // The object at a scene path, inactive ones included; null when none.
  static GameObject* FindPath(const Scene& scene, std::string_view path);
  // The object's centre in view pixels, y down (as pointer events carry it).
  static Vec2 ViewPoint(Engine& engine, const GameObject& object);
  // The text `print` shows and `expect text=` compares: the object's own Text, else
  // the first Text below it; "" when none.
  static std::string TextOf(const GameObject& object);

 private:
  struct Drag {
    int64_t pointerId = 0;
    Vec2 start;  // view pixels, y down
    Vec2 delta;  // view pixels, y down
    double startTime = 0;
    double seconds = 0;
  };

  void Execute(const InputScriptCommand& command, Engine& engine, Input& input);
  void Fail(const InputScriptCommand& command, const std::string& what, int status, Engine& engine);

  InputScript script_;
  Hooks hooks_;
  size_t next_ = 0;
  std::vector<Drag> drags_;
  int64_t nextPointer_ = kScriptPointerBase;
  int exitStatus_ = 0;
};

}  // namespace engine
