/*
 * Collects SDL events and injected input between frames and turns them into per-frame button
 * states. HandleEvent and the button and key injections set latches on the buttons concerned;
 * Update then combines those latches with what is held at that moment into down, up and held, and
 * clears them. Pointer events take another path: they queue up until TakePointerEvents empties the
 * queue, and Update leaves them alone. Button states keep pointers into bindings_, so
 * ResolveSources has to follow each replacement of bindings_.
 */
#include "engine/input/input.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

Input::Input(InputBindings bindings) : bindings_(std::move(bindings)) {
  for (const std::string& name : bindings_.ButtonNames()) states_[name];
  ResolveSources();
}

// Names missing from the current bindings get the shared empty list from Sources, so the pointer
// is non-null and Update can loop over it without a check.
void Input::ResolveSources() {
  for (auto& [name, state] : states_) state.sources = &bindings_.Sources(name);
}

// Calls into SDL, so it must run before SDL shuts down unless CloseControllers has already emptied
// the map.
Input::~Input() {
  for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
}

void Input::SetPointMapper(PointMapper mapper) { mapper_ = std::move(mapper); }

// Sizes below 1 become 1, so a zero-sized window still gives finger positions a positive scale.
void Input::SetWindowSize(int width, int height) {
  windowWidth_ = width > 0 ? width : 1;
  windowHeight_ = height > 0 ? height : 1;
}

// Adds names but erases none: Button handles point at entries of states_ and must survive a
// rebinding. A name the new bindings lack stays, without controls.
void Input::SetBindings(InputBindings bindings) {
  bindings_ = std::move(bindings);
  for (const std::string& name : bindings_.ButtonNames()) states_[name];
  ResolveSources();
}

bool Input::SourceHeld(const InputSource& source) const {
  if (source.kind == InputSource::Kind::Key) return heldKeys_.count(source.code) > 0;
  auto it = heldPad_.find({static_cast<int>(source.kind), source.code});
  return it != heldPad_.end() && it->second > 0;
}

// One control may drive several buttons, so the outer loop runs on after a match. The inner one
// stops at the first, since setting a latch twice changes nothing.
void Input::SourceChanged(const InputSource& source, bool down) {
  for (auto& entry : states_) {
    ButtonState& state = entry.second;
    for (const InputSource& bound : *state.sources) {
      if (bound == source) {
        (down ? state.latchDown : state.latchUp) = true;
        break;
      }
    }
  }
}

// The mapping happens on arrival, so a mapper set later does not affect events already queued.
void Input::AddPointer(PointerEvent::Phase phase, int64_t id, float windowX, float windowY) {
  PointerEvent event;
  event.phase = phase;
  event.pointerId = id;
  SDL_FPoint p = mapper_ ? mapper_(windowX, windowY) : SDL_FPoint{windowX, windowY};
  event.x = p.x;
  event.y = p.y;
  pointers_.push_back(event);
}

void Input::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat would put a key that is merely held back into keysPressedLatch_ and make it
      // look freshly pressed.
      if (event.key.repeat != 0) return;
      int code = event.key.keysym.scancode;
      bool down = event.type == SDL_KEYDOWN;
      if (down) {
        heldKeys_.insert(code);
        keysPressedLatch_.insert(code);
      } else {
        heldKeys_.erase(code);
      }
      SourceChanged({InputSource::Kind::Key, code}, down);
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseController(event.cdevice.which);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      auto key = std::make_pair(static_cast<int>(InputSource::Kind::PadButton),
                                static_cast<int>(event.cbutton.button));
      heldPad_[key] += down ? 1 : -1;
      // A release without a counted press would leave -1, and the next press would then reach only
      // 0 and read as not held.
      if (heldPad_[key] < 0) heldPad_[key] = 0;
      SourceChanged({InputSource::Kind::PadButton, event.cbutton.button}, down);
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      int axis = event.caxis.axis;
      if (axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT && axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return;
      bool down = event.caxis.value >= kTriggerPressThreshold;
      bool& was = triggerHeld_[{event.caxis.which, axis}];
      // Motion events stream in while a trigger travels, but only crossing the threshold counts.
      // Values 20000, 18000, 16000 give a press, nothing, then a release. The state is kept per
      // pad and axis, so each pad adds at most one to the shared count.
      if (down == was) return;
      was = down;
      auto key = std::make_pair(static_cast<int>(InputSource::Kind::PadAxis), axis);
      heldPad_[key] += down ? 1 : -1;
      if (heldPad_[key] < 0) heldPad_[key] = 0;
      SourceChanged({InputSource::Kind::PadAxis, axis}, down);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events; SDL's mouse copies of them would double them.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
      AddPointer(mouseDown_ ? PointerEvent::Phase::Down : PointerEvent::Phase::Up, kMousePointerId,
                 static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      return;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      AddPointer(PointerEvent::Phase::Move, kMousePointerId, static_cast<float>(event.motion.x),
                 static_cast<float>(event.motion.y));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      auto phase = event.type == SDL_FINGERDOWN ? PointerEvent::Phase::Down
                   : event.type == SDL_FINGERUP ? PointerEvent::Phase::Up
                                                : PointerEvent::Phase::Move;
      // Finger coordinates are fractions of the window; scaling them puts them in the same units
      // as mouse positions, so one mapper serves both. At width 1280, x = 0.5 becomes 640.
      AddPointer(phase, static_cast<int64_t>(event.tfinger.fingerId),
                 event.tfinger.x * static_cast<float>(windowWidth_),
                 event.tfinger.y * static_cast<float>(windowHeight_));
      return;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        focused_ = false;
        // Latched apart from focused_, so that losing and regaining focus between two updates is
        // still reported.
        focusLostLatch_ = true;
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focused_ = true;
      }
      return;
    default:
      return;
  }
}

// Must run after the frame's events and before the game reads buttons. For a tap that began and
// ended since the last call, held is false and both latches are set, so down and up both come out
// true while held stays false.
void Input::Update() {
  for (auto& entry : states_) {
    ButtonState& state = entry.second;
    bool held = state.injected;
    for (const InputSource& source : *state.sources) held = held || SourceHeld(source);
    // Edges of the button, not of its controls: a second key on a held button is no
    // new press, and letting go of one of two held keys is no release.
    state.down = !state.held && (held || state.latchDown);
    // Uses the previous state.held, as the line for down does, so both must come before the
    // assignment that overwrites it.
    state.up = !held && (state.held || state.latchUp);
    state.held = held;
    state.latchDown = false;
    state.latchUp = false;
  }
  keysPressedFrame_ = std::move(keysPressedLatch_);
  // A moved-from set has no guaranteed content, so it is emptied explicitly before the next
  // frame's keys are collected.
  keysPressedLatch_.clear();
  focusLostFrame_ = focusLostLatch_;
  focusLostLatch_ = false;
}

bool Input::GetButton(std::string_view name) const {
  auto it = states_.find(name);
  return it != states_.end() && it->second.held;
}

bool Input::GetButtonDown(std::string_view name) const {
  auto it = states_.find(name);
  return it != states_.end() && it->second.down;
}

bool Input::GetButtonUp(std::string_view name) const {
  auto it = states_.find(name);
  return it != states_.end() && it->second.up;
}

// Map entries keep their address when others are added, which is what lets the handle store a
// plain pointer.
Input::Button Input::FindButton(std::string_view name) const {
  Button button;
  auto it = states_.find(name);
  if (it != states_.end()) button.state_ = &it->second;
  return button;
}

bool Input::GetButton(Button button) const { return button.state_ != nullptr && button.state_->held; }
bool Input::GetButtonDown(Button button) const { return button.state_ != nullptr && button.state_->down; }
bool Input::GetButtonUp(Button button) const { return button.state_ != nullptr && button.state_->up; }

bool Input::KeyPressedThisFrame(SDL_Scancode key) const { return keysPressedFrame_.count(key) > 0; }

// The injected flag lasts across updates until the opposite call and is combined with the real
// controls: letting go here does not release a button whose key is still held.
void Input::InjectButton(std::string_view name, bool down) {
  auto it = states_.find(name);
  if (it == states_.end()) {
    Log::Error("Input : unknown button " + std::string(name));
    return;
  }
  // Repeating the current state is no change and must not set a latch, or it could produce a false
  // edge.
  if (it->second.injected == down) return;
  it->second.injected = down;
  (down ? it->second.latchDown : it->second.latchUp) = true;
}

// The key never enters heldKeys_, so the next Update sees only the two latches: a button that was
// up reports down and up in the same frame.
void Input::InjectKeyTap(SDL_Scancode key) {
  keysPressedLatch_.insert(key);
  SourceChanged({InputSource::Kind::Key, key}, true);
  SourceChanged({InputSource::Kind::Key, key}, false);
}

// Skips the point mapper, so the coordinates must already be game-view pixels.
void Input::InjectPointer(const PointerEvent& event) { pointers_.push_back(event); }

std::vector<PointerEvent> Input::TakePointerEvents() {
  std::vector<PointerEvent> out;
  out.swap(pointers_);
  return out;
}

// Takes SDL's device index, which the added event carries; the removed event and controllers_ use
// the instance id, which stays fixed while the pad is connected.
void Input::OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (pad == nullptr) {
    Log::Error(std::string("Input : could not open game controller: ") + SDL_GetError());
    return;
  }
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // SDL counts opens of the same pad, so a second open is balanced by a close and the stored
  // pointer stays valid.
  if (controllers_.count(id) > 0) {
    SDL_GameControllerClose(pad);
    return;
  }
  controllers_[id] = pad;
  Log::Info(std::string("Input : game controller connected: ") + SDL_GameControllerName(pad));
}

// The pad is closed last because its buttons are still queried here. Counts drop by one per held
// control, so a button another pad also holds stays held in Update.
void Input::CloseController(SDL_JoystickID id) {
  auto it = controllers_.find(id);
  if (it == controllers_.end()) return;
  // Whatever the pad held is let go, or a button would stick after unplugging.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    if (SDL_GameControllerGetButton(it->second, static_cast<SDL_GameControllerButton>(b)) != 0) {
      auto key = std::make_pair(static_cast<int>(InputSource::Kind::PadButton), b);
      if (heldPad_[key] > 0) --heldPad_[key];
      SourceChanged({InputSource::Kind::PadButton, b}, false);
    }
  }
  for (auto t = triggerHeld_.begin(); t != triggerHeld_.end();) {
    if (t->first.first == id && t->second) {
      auto key = std::make_pair(static_cast<int>(InputSource::Kind::PadAxis), t->first.second);
      if (heldPad_[key] > 0) --heldPad_[key];
      SourceChanged({InputSource::Kind::PadAxis, t->first.second}, false);
    }
    // Erasing invalidates the iterator, so the loop continues from the one erase returns.
    t = t->first.first == id ? triggerHeld_.erase(t) : std::next(t);
  }
  SDL_GameControllerClose(it->second);
  controllers_.erase(it);
  Log::Info("Input : game controller disconnected");
}

// Each call erases its entry, so the loop takes the first one again until none is left instead of
// iterating over a changing map.
void Input::CloseControllers() {
  while (!controllers_.empty()) CloseController(controllers_.begin()->first);
}

int Input::LoadControllerMappings(const std::string& contentDir) {
  int added = 0;
  auto load = [&](const std::string& path, bool required) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
      if (required) Log::Error("Input : controller mappings not found: " + Log::Escaped(path));
      return;
    }
    // The 1 makes SDL close the file itself, on failure too.
    int n = SDL_GameControllerAddMappingsFromRW(file, 1);
    if (n < 0) {
      Log::Error("Input : bad controller mappings in " + Log::Escaped(path) + ": " + SDL_GetError());
    } else {
      added += n;
    }
  };
  // Loaded first, since a later mapping for the same controller replaces an earlier one and the
  // user's file should win.
  load(contentDir + "/Input/gamecontrollerdb.txt", true);
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // An empty variable counts as unset. Just one user path is tried: HOME is not a fallback for a
  // file missing under XDG_CONFIG_HOME.
  if (config != nullptr && config[0] != '\0') {
    load(std::string(config) + "/catdash/gamecontrollerdb.txt", false);
  } else if (home != nullptr && home[0] != '\0') {
    load(std::string(home) + "/.config/catdash/gamecontrollerdb.txt", false);
  }
  return added;
}

}  // namespace engine
