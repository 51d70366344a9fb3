#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One physical control a named button listens to.
struct InputSource {
  enum class Kind { Key, PadButton, PadAxis };
  Kind kind = Kind::Key;
  // SDL_Scancode for keys, SDL_GameControllerButton / SDL_GameControllerAxis for pads.
  int code = 0;
  bool operator==(const InputSource&) const = default;

  // "Key:Space", "Key:Left Shift", "Pad:a", "Pad:dpdown", "Pad:lefttrigger". A bare
  // name is a key ("W"). Key names are SDL's scancode names; pad names are SDL's
  // game-controller names. nullopt for an unknown name.
  static std::optional<InputSource> Parse(std::string_view text);
  std::string ToString() const;
  // Short text for on-screen hints: "Space", "Up", "Left Shift", "A", "LT", "D-pad Down".
  std::string Label() const;
};

// Which controls drive each named button ("Jump", "Attack", "Crouch", "Hide") and the
// back key. Defaults: Jump = Space, Up, W, pad A; Attack = X, J, pad X; Crouch = Down,
// S, pad d-pad down; Hide = H, Left Shift, pad shoulders and triggers; Back = Escape,
// pad Back, pad B.
//
// The player may override any button in $XDG_CONFIG_HOME/catdash/input.json (else
// ~/.config/catdash/input.json):
//   { "Jump": ["Key:Space", "Pad:a"], "Hide": ["Key:Left Shift"] }
// A listed button replaces its defaults; unlisted buttons keep theirs. Unknown source
// names are logged with the file name and skipped.
class InputBindings {
 public:
  static constexpr std::string_view kBack = "Back";

  static InputBindings Defaults();
  static std::string UserFilePath();  // "" when neither XDG_CONFIG_HOME nor HOME is set

  // Applies a JSON document (see above) on top of the current bindings. Returns false
  // (and changes nothing) when the text is not a JSON object; `origin` names the file
  // in the logged errors.
  bool ApplyJson(std::string_view json, std::string_view origin);
  // Applies the user file when it exists.
  void ApplyUserFile();

  const std::vector<InputSource>& Sources(std::string_view button) const;
  void Set(std::string_view button, std::vector<InputSource> sources);
  std::vector<std::string> ButtonNames() const;

  // The button's first keyboard control and first pad control for on-screen hints:
  // "Space / A"; just one of them when the other is unbound; "" for an unknown button.
  std::string BindingLabel(std::string_view button) const;

 private:
  std::map<std::string, std::vector<InputSource>, std::less<>> buttons_;
};

}  // namespace engine
