/*
 * Plays timed commands into the engine: pointer, button and key commands become injected input,
 * while the others inspect the scene, save a picture or ask the application to quit. Each Run
 * first advances the drags already in flight, then executes the commands that have come due, in
 * their stored order. A drag command only presses the pointer down; later calls move it and lift
 * it. Failures pass through Fail into one exit status, which the owner reads once the run is over.
 */
#include "engine/runtime/input_script_runner.h"

#include <iostream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace engine {

InputScriptRunner::InputScriptRunner(InputScript script, Hooks hooks)
    : script_(std::move(script)), hooks_(std::move(hooks)) {}

GameObject* InputScriptRunner::FindPath(const Scene& scene, std::string_view path) {
  // "menu/panel/ok" splits into the root "menu" and the child path "panel/ok"; without a slash the
  // whole path is the root's name. Roots may share a name: one that lacks the child does not end
  // the search.
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (const auto& root : scene.roots()) {
    if (root->name() != rootName) continue;
    if (slash == std::string_view::npos) return root.get();
    if (GameObject* found = root->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Vec2 InputScriptRunner::ViewPoint(Engine& engine, const GameObject& object) {
  Vec2 view = engine.screenSize();
  Vec2 screen;
  if (object.rect() != nullptr) {
    // The point a pointer goes to: the UI as the pointer will meet it.
    engine.scene().RunUiWork();
    UiLayout::LayoutScene(engine.scene(), view);
    screen = UiLayout::ScreenCenter(object);
  } else if (Camera* camera = Camera::Main(engine.scene())) {
    screen = camera->WorldToScreen(object.transform().position(), view).xy();
  }
  // Both branches give y counted upward, pointer events count it downward: in a view 720 high, y
  // 700 becomes 20.
  return {screen.x, view.y - screen.y};
}

std::string InputScriptRunner::TextOf(const GameObject& object) {
  if (auto* own = object.GetComponent<Text>()) return own->text;
  if (auto* below = object.GetComponentInChildren<Text>(true)) return below->text;
  return {};
}

void InputScriptRunner::Fail(const InputScriptCommand& command, const std::string& what, int status, Engine& engine) {
  Log::Error(script_.origin + ":" + std::to_string(command.line) + ": " + what);
  // A script error overwrites an earlier failed expectation, so 3 can become 2; a failed
  // expectation is recorded only while the status is still 0, so 2 never turns back into 3.
  if (status == kScriptErrorStatus) {
    exitStatus_ = kScriptErrorStatus;
    engine.application().RequestQuit();
  } else if (exitStatus_ == 0) {
    exitStatus_ = status;
  }
}

void InputScriptRunner::Run(Engine& engine, Input& input, double now) {
  // Drags in flight move first, so a command at the drag's end sees it released.
  for (auto it = drags_.begin(); it != drags_.end();) {
    // A drag of 0.5 s begun at 2.0 is halfway at 2.25. A zero duration counts as finished, which
    // also avoids the division, and the clamp below makes a late frame end exactly at start plus
    // delta.
    double t = it->seconds > 0 ? (now - it->startTime) / it->seconds : 1.0;
    float k = static_cast<float>(t < 1.0 ? t : 1.0);
    Vec2 p = it->start + it->delta * k;
    input.InjectPointer({PointerEvent::Phase::Move, it->pointerId, p.x, p.y});
    if (t >= 1.0) {
      input.InjectPointer({PointerEvent::Phase::Up, it->pointerId, p.x, p.y});
      it = drags_.erase(it);
    } else {
      ++it;
    }
  }
  // Stops at the first command that is not due, so the commands must be in time order. next_
  // advances before Execute, so a command that fails is not tried again.
  while (next_ < script_.commands.size() && script_.commands[next_].time <= now + 1e-9) {
    Execute(script_.commands[next_++], engine, input);
  }
}

void InputScriptRunner::Execute(const InputScriptCommand& command, Engine& engine, Input& input) {
  using Kind = InputScriptCommand::Kind;
  // A missing object is already reported as a script error here, so callers simply return on null.
  auto object = [&]() -> GameObject* {
    GameObject* found = FindPath(engine.scene(), command.target);
    if (found == nullptr) Fail(command, "no object at path \"" + command.target + "\"", kScriptErrorStatus, engine);
    return found;
  };
  switch (command.kind) {
    case Kind::Click: {
      GameObject* target = object();
      if (target == nullptr) return;
      Vec2 p = ViewPoint(engine, *target);
      // Ids count down from the base (-1000, -1001, ...), so a click made during a drag gets a
      // pointer of its own.
      int64_t id = nextPointer_--;
      input.InjectPointer({PointerEvent::Phase::Down, id, p.x, p.y});
      input.InjectPointer({PointerEvent::Phase::Up, id, p.x, p.y});
      return;
    }
    case Kind::Drag: {
      GameObject* target = object();
      if (target == nullptr) return;
      Vec2 p = ViewPoint(engine, *target);
      float scale = Canvas::ScaleFor(engine.screenSize());
      // Script deltas are in canvas units with y up: at scale 1.5, (10, 20) becomes (15, -30) view
      // pixels. The start is the command's time rather than the current one, so a late frame does
      // not postpone the drag's end.
      Drag drag{nextPointer_--, p, Vec2{command.delta.x * scale, -command.delta.y * scale}, command.time, command.seconds};
      input.InjectPointer({PointerEvent::Phase::Down, drag.pointerId, p.x, p.y});
      // Drags advance before commands run, so the release comes in a later Run at the earliest,
      // even for a zero-second drag.
      drags_.push_back(drag);
      return;
    }
    case Kind::Press:
    case Kind::Release:
      if (input.Bindings().Sources(command.target).empty()) {
        Fail(command, "unknown button \"" + command.target + "\"", kScriptErrorStatus, engine);
        return;
      }
      input.InjectButton(command.target, command.kind == Kind::Press);
      return;
    case Kind::Key: {
      SDL_Scancode key = SDL_GetScancodeFromName(command.target.c_str());
      if (key == SDL_SCANCODE_UNKNOWN) {
        Fail(command, "unknown key \"" + command.target + "\"", kScriptErrorStatus, engine);
        return;
      }
      // The hook runs in addition to the key tap, so the game still receives F11.
      if (key == SDL_SCANCODE_F11 && hooks_.toggleFullscreen) hooks_.toggleFullscreen();
      input.InjectKeyTap(key);
      return;
    }
    case Kind::Screenshot:
      // The null test comes first because calling an empty std::function throws.
      if (!hooks_.screenshot || !hooks_.screenshot(command.target)) {
        Fail(command, "could not write screenshot " + command.target, kScriptErrorStatus, engine);
      }
      return;
    case Kind::Print: {
      GameObject* target = object();
      if (target == nullptr) return;
      std::ostream& out = hooks_.out != nullptr ? *hooks_.out : std::cout;
      out << command.target << " active=" << (target->ActiveInHierarchy() ? 1 : 0) << " text=\"" << TextOf(*target)
          << "\"" << std::endl;
      return;
    }
    case Kind::Expect: {
      GameObject* target = object();
      if (target == nullptr) return;
      using E = InputScriptCommand::Expectation;
      bool active = target->ActiveInHierarchy();
      if (command.expectation == E::Active && !active) {
        Fail(command, "expected " + command.target + " active, it is inactive", kExpectFailedStatus, engine);
      } else if (command.expectation == E::Inactive && active) {
        Fail(command, "expected " + command.target + " inactive, it is active", kExpectFailedStatus, engine);
      } else if (command.expectation == E::Text) {
        std::string text = TextOf(*target);
        // The markup or the text a player sees: either may be written in a script.
        if (text != command.text && RichText::PlainText(text) != command.text) {
          Fail(command, "expected " + command.target + " text \"" + command.text + "\", it is \"" + text + "\"",
               kExpectFailedStatus, engine);
        }
      }
      return;
    }
    case Kind::Quit:
      engine.application().RequestQuit();
      return;
  }
}

}  // namespace engine
