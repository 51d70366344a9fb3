/*
 * Translates between control names, SDL codes and on-screen labels, and keeps the list of controls
 * bound to each named button. Bindings start from Defaults; ApplyUserFile reads the player's file
 * and hands its text to ApplyJson, which runs each listed name through Parse and replaces whole
 * lists. Readers go through Sources, which answers an unknown button with an empty list instead of
 * failing. The order within a list decides what BindingLabel shows.
 */
#include "engine/input/input_bindings.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::string_view kKeyPrefix = "Key:";
constexpr std::string_view kPadPrefix = "Pad:";

InputSource Key(SDL_Scancode code) { return {InputSource::Kind::Key, code}; }
InputSource PadButton(SDL_GameControllerButton b) { return {InputSource::Kind::PadButton, b}; }
InputSource PadAxis(SDL_GameControllerAxis a) { return {InputSource::Kind::PadAxis, a}; }

// Lives as long as the program, so Sources can return a reference to it and callers may keep its
// address.
const std::vector<InputSource> kNone;

}  // namespace

// The prefix selects which SDL name table is searched: "Key:Space" loses four characters and
// "Space" is looked up as a scancode name. The text is copied into a string because SDL needs a
// terminating zero, which a string_view does not promise. A prefix with nothing after it yields
// nullopt.
std::optional<InputSource> InputSource::Parse(std::string_view text) {
  std::string name;
  bool pad = false;
  if (text.starts_with(kPadPrefix)) {
    pad = true;
    name = std::string(text.substr(kPadPrefix.size()));
  } else if (text.starts_with(kKeyPrefix)) {
    name = std::string(text.substr(kKeyPrefix.size()));
  } else {
    name = std::string(text);
  }
  if (name.empty()) return std::nullopt;
  if (pad) {
    // Buttons are tried before axes: "lefttrigger" is no button name, so it falls through to the
    // axis lookup, while "a" is settled here.
    SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID) return PadButton(button);
    SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    // Only the triggers act as buttons; stick axes have two directions.
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
      return PadAxis(axis);
    }
    return std::nullopt;
  }
  SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
  if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return Key(code);
}

// Writes the prefixed form that Parse accepts, so a named key or a pad control with a valid code
// can be read back.
std::string InputSource::ToString() const {
  switch (kind) {
    case Kind::Key:
      return std::string(kKeyPrefix) + SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    case Kind::PadButton:
      return std::string(kPadPrefix) +
             SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
    case Kind::PadAxis:
      return std::string(kPadPrefix) +
             SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(code));
  }
  // Reached only when kind holds none of the listed values; the switch has no default, so
  // compilers can warn about a newly added kind.
  return {};
}

std::string InputSource::Label() const {
  switch (kind) {
    case Kind::Key:
      return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    case Kind::PadButton:
      switch (static_cast<SDL_GameControllerButton>(code)) {
        case SDL_CONTROLLER_BUTTON_A: return "A";
        case SDL_CONTROLLER_BUTTON_B: return "B";
        case SDL_CONTROLLER_BUTTON_X: return "X";
        case SDL_CONTROLLER_BUTTON_Y: return "Y";
        case SDL_CONTROLLER_BUTTON_BACK: return "Back";
        case SDL_CONTROLLER_BUTTON_START: return "Start";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "LB";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "RB";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "D-pad Up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "D-pad Down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "D-pad Left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "D-pad Right";
        default:
          // Controls without a short label of their own show SDL's name for them.
          return SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
      }
    case Kind::PadAxis:
      // Two labels are enough because Parse and Defaults create axis sources for the triggers
      // alone.
      return code == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "LT" : "RT";
  }
  return {};
}

// The first key and the first pad control of each list are the ones shown in hints, so Hide reads
// "H / LB"; reordering a list changes the hint but not which controls work.
InputBindings InputBindings::Defaults() {
  InputBindings b;
  b.buttons_["Jump"] = {Key(SDL_SCANCODE_SPACE), Key(SDL_SCANCODE_UP), Key(SDL_SCANCODE_W),
                        PadButton(SDL_CONTROLLER_BUTTON_A)};
  b.buttons_["Attack"] = {Key(SDL_SCANCODE_X), Key(SDL_SCANCODE_J),
                          PadButton(SDL_CONTROLLER_BUTTON_X)};
  b.buttons_["Crouch"] = {Key(SDL_SCANCODE_DOWN), Key(SDL_SCANCODE_S),
                          PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN)};
  b.buttons_["Hide"] = {Key(SDL_SCANCODE_H), Key(SDL_SCANCODE_LSHIFT),
                        PadButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER),
                        PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER),
                        PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT),
                        PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)};
  b.buttons_[std::string(kBack)] = {Key(SDL_SCANCODE_ESCAPE),
                                    PadButton(SDL_CONTROLLER_BUTTON_BACK),
                                    PadButton(SDL_CONTROLLER_BUTTON_B)};
  return b;
}

// An empty variable is treated like an unset one, which avoids building a path that starts at the
// file system root.
std::string InputBindings::UserFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] != '\0') return std::string(config) + "/catdash/input.json";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/catdash/input.json";
  return {};
}

bool InputBindings::ApplyJson(std::string_view json, std::string_view origin) {
  // The false turns parse exceptions off: malformed text comes back as a discarded value, caught
  // by the check below before any binding is touched.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("Input bindings : not a JSON object in " + std::string(origin));
    return false;
  }
  for (const auto& [button, list] : doc.items()) {
    if (!list.is_array()) {
      Log::Error("Input bindings : " + button + " needs a list of controls in " +
                 std::string(origin));
      // The button keeps the controls it had, and the remaining entries are still applied; true is
      // returned even then.
      continue;
    }
    std::vector<InputSource> sources;
    for (const auto& item : list) {
      std::optional<InputSource> source;
      // An item that is not a string leaves source empty and so takes the same error path as an
      // unknown name.
      if (item.is_string()) source = InputSource::Parse(item.get<std::string>());
      if (!source) {
        Log::Error("Input bindings : unknown control " + item.dump() + " for " + button +
                   " in " + std::string(origin));
        continue;
      }
      sources.push_back(*source);
    }
    // Replaces the whole list. If Jump lists "Key:Space" and one unknown name, only Space remains,
    // and Up, W and pad A are gone. An empty list, or one with no valid name, unbinds the button.
    // A name not seen before becomes a new button.
    buttons_[button] = std::move(sources);
  }
  return true;
}

void InputBindings::ApplyUserFile() {
  std::string path = UserFilePath();
  if (path.empty()) return;
  std::ifstream file(path);
  // Having no user file is the normal case, so nothing is logged.
  if (!file) return;
  std::stringstream text;
  text << file.rdbuf();
  // The result can be ignored: ApplyJson logs its own errors and leaves the bindings alone when
  // the text is no JSON object.
  ApplyJson(text.str(), path);
}

// The reference points into this object's map, so it must not be used after the object is
// destroyed or assigned over.
const std::vector<InputSource>& InputBindings::Sources(std::string_view button) const {
  auto it = buttons_.find(button);
  return it == buttons_.end() ? kNone : it->second;
}

void InputBindings::Set(std::string_view button, std::vector<InputSource> sources) {
  buttons_[std::string(button)] = std::move(sources);
}

// Names come out in the map's sorted order, as copies that stay valid when the bindings change.
std::vector<std::string> InputBindings::ButtonNames() const {
  std::vector<std::string> names;
  for (const auto& [name, sources] : buttons_) names.push_back(name);
  return names;
}

// Keeps the first non-empty label of each group. For the default Jump, Space fills key and A fills
// pad, while Up and W are passed over, giving "Space / A".
std::string InputBindings::BindingLabel(std::string_view button) const {
  std::string key;
  std::string pad;
  for (const InputSource& s : Sources(button)) {
    if (s.kind == InputSource::Kind::Key && key.empty()) key = s.Label();
    if (s.kind != InputSource::Kind::Key && pad.empty()) pad = s.Label();
  }
  if (!key.empty() && !pad.empty()) return key + " / " + pad;
  return key.empty() ? pad : key;
}

}  // namespace engine
