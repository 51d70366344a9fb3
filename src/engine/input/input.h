#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_bindings.h"

namespace engine {

// A pointer (mouse button or finger) event for the UI layer, in pixels of the game view
// (origin top left, y down; letterbox bars already removed).
struct PointerEvent {
  enum class Phase { Down, Move, Up };
  Phase phase = Phase::Down;
  int64_t pointerId = 0;  // kMousePointerId for the mouse, else the touch finger id
  float x = 0.0f;
  float y = 0.0f;
};

// Named buttons, the back key, pointer events and window focus, fed by SDL events (or
// by input scripts) and read by the game. The engine calls Update once per frame, in
// its input step; the edge states then hold for the whole frame:
//   GetButtonDown: pressed since the previous Update (true even when it was also
//                  released again within the same frame, so short taps are not lost)
//   GetButtonUp:   released since the previous Update
//   GetButton:     held now
// Cost: a handful of set lookups per event and per named button per frame.
// Each Engine owns one and lends it to its scenes (Scene::input()).
class Input {
 public:
  static constexpr int64_t kMousePointerId = -1;
  // Trigger travel (of SDL's 0…32767) past which a trigger counts as pressed.
  static constexpr int kTriggerPressThreshold = 16384;

  explicit Input(InputBindings bindings = InputBindings::Defaults());
  ~Input();

  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Maps a window position in SDL window coordinates to game-view pixels (the window
  // applies its HiDPI ratio and letterbox). Identity until set.
  using PointMapper = std::function<SDL_FPoint(float windowX, float windowY)>;
  void SetPointMapper(PointMapper mapper);
  // Window size in SDL window coordinates, for touch positions (which SDL normalises).
  void SetWindowSize(int width, int height);

  // Keyboard, game controller (incl. hot-plug), mouse, touch and window focus events;
  // other events are ignored.
  void HandleEvent(const SDL_Event& event);
  // The engine's input step: turns the events since the last call into edge states.
  void Update();

  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

 private:
  struct ButtonState;

 public:
  // A named button looked up once, for readers that ask every frame. Valid as long as
  // this Input; a name unknown when looked up reads as never pressed.
  class Button {
   private:
    friend class Input;
    const ButtonState* state_ = nullptr;
  };
  Button FindButton(std::string_view name) const;
  bool GetButton(Button button) const;
  bool GetButtonDown(Button button) const;
  bool GetButtonUp(Button button) const;
  // The back key (Escape, pad Back or B) went down this frame.
  bool BackPressed() const { return GetButtonDown(InputBindings::kBack); }

  // Holds or lets go of a named button as if a control bound to it changed (scripts,
  // replays, on-screen buttons).
  void InjectButton(std::string_view name, bool down);
  // A key press and release as from the keyboard (scripts' "key NAME").
  void InjectKeyTap(SDL_Scancode key);
  void InjectPointer(const PointerEvent& event);

  // Pointer events since the last call, oldest first. The UI event system takes them.
  std::vector<PointerEvent> TakePointerEvents();

  bool HasFocus() const { return focused_; }
  // The window lost focus since the previous Update (the stage pauses on it).
  bool FocusLostThisFrame() const { return focusLostFrame_; }

  // Keys pressed this frame that no named button uses (F11 for the window).
  bool KeyPressedThisFrame(SDL_Scancode key) const;

  const InputBindings& Bindings() const { return bindings_; }
  void SetBindings(InputBindings bindings);
  std::string BindingLabel(std::string_view button) const { return bindings_.BindingLabel(button); }

  // Loads the controller mappings on top of SDL's built-in ones (and those SDL reads
  // from SDL_GAMECONTROLLERCONFIG): the bundled `contentDir`/Input/gamecontrollerdb.txt,
  // then $XDG_CONFIG_HOME/catdash/gamecontrollerdb.txt. Needs SDL's game-controller
  // subsystem. Returns the number of mappings added.
  static int LoadControllerMappings(const std::string& contentDir);
  int OpenControllerCount() const { return static_cast<int>(controllers_.size()); }
  // Lets go of every open pad (what it held is released), while SDL is still up.
  void CloseControllers();

 private:
  struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
    bool latchDown = false;
    bool latchUp = false;
    bool injected = false;
    const std::vector<InputSource>* sources = nullptr;  // in bindings_
  };
  // Points every state at its controls in bindings_ (after bindings_ changed).
  void ResolveSources();

  void SourceChanged(const InputSource& source, bool down);
  bool SourceHeld(const InputSource& source) const;
  void AddPointer(PointerEvent::Phase phase, int64_t id, float windowX, float windowY);
  void OpenController(int deviceIndex);
  void CloseController(SDL_JoystickID id);

  InputBindings bindings_;
  std::map<std::string, ButtonState, std::less<>> states_;
  std::set<int> heldKeys_;
  std::set<int> keysPressedLatch_;
  std::set<int> keysPressedFrame_;
  // Held pad controls of all pads together, counted so two pads do not fight.
  std::map<std::pair<int, int>, int> heldPad_;  // (kind, code) -> pads holding it
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::map<std::pair<SDL_JoystickID, int>, bool> triggerHeld_;
  std::vector<PointerEvent> pointers_;
  bool mouseDown_ = false;
  PointMapper mapper_;
  int windowWidth_ = 1;
  int windowHeight_ = 1;
  bool focused_ = true;
  bool focusLostLatch_ = false;
  bool focusLostFrame_ = false;
};

}  // namespace engine
