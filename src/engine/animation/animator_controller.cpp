/*
 * Turns the JSON text of a controller into an AnimatorController, or into one error text that
 * starts with the source. Small readers check and convert single values and throw ControllerError
 * at the first fault; Parse catches it, so the caller gets an empty optional instead. Parse takes
 * the sheet, parameters, states, default state and transitions in that order, because later parts
 * name earlier ones and are stored as indices into the lists built so far. The half-built
 * controller is a local and is dropped on failure.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {
namespace {

using Json = nlohmann::json;

// Controllers are small hand-written files; one exception type keeps the reader linear.
struct ControllerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A state with no frames and no tracks still has a length, so normalized time and exit
// times stay defined: one frame at the default rate.
constexpr float kMinStateSeconds = 1.0f / 60.0f;  // s
// Also bounds the object form of "frames", where a few characters of text expand into "count" list
// entries.
constexpr int kMaxFrames = 4096;                    // per state; far above any sheet

// Being [[noreturn]], it lets the text-to-enum readers end in a call to it without a return value,
// and lets a null test that calls it guard the lines below.
[[noreturn]] void Fail(const std::string& reason) { throw ControllerError(reason); }

// A key written as JSON null is found, not missing, so "loop": null fails the type test in Bool
// instead of taking the fallback. The pointer looks into the document and is valid as long as that
// lives.
const Json* Field(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A missing key is an error here, while Number, Bool and Array fall back. An empty string passes;
// Parse refuses an empty state name itself.
std::string String(const Json& object, const char* key, const std::string& where) {
  const Json* value = Field(object, key);
  if (value == nullptr) Fail(where + " has no \"" + key + "\"");
  if (!value->is_string()) Fail(where + ": \"" + key + "\" must be a string");
  return value->get<std::string>();
}

float Number(const Json& object, const char* key, float fallback, const std::string& where) {
  const Json* value = Field(object, key);
  if (value == nullptr) return fallback;
  if (!value->is_number()) Fail(where + ": \"" + key + "\" must be a number");
  const double number = value->get<double>();
  // Tested as a double, before the narrowing to float. The bound also keeps the index sums in
  // Frames inside an int: 1e9 + 4095 is below 2147483647.
  if (!std::isfinite(number) || std::fabs(number) > 1e9) {
    Fail(where + ": \"" + key + "\" is out of range");
  }
  return static_cast<float>(number);
}

bool Bool(const Json& object, const char* key, bool fallback, const std::string& where) {
  const Json* value = Field(object, key);
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) Fail(where + ": \"" + key + "\" must be true or false");
  return value->get<bool>();
}

const Json& Array(const Json& object, const char* key, const std::string& where) {
  // Static because a reference to it is returned; with a missing list the caller's loop runs zero
  // times.
  static const Json kEmpty = Json::array();
  const Json* value = Field(object, key);
  if (value == nullptr) return kEmpty;
  if (!value->is_array()) Fail(where + ": \"" + key + "\" must be an array");
  return *value;
}

AnimatorParameterType ParameterType(const std::string& text, const std::string& where) {
  if (text == "bool") return AnimatorParameterType::Bool;
  if (text == "float") return AnimatorParameterType::Float;
  if (text == "int") return AnimatorParameterType::Int;
  if (text == "trigger") return AnimatorParameterType::Trigger;
  Fail(where + ": unknown type \"" + text + "\" (bool, float, int or trigger)");
}

AnimatorController::TrackProperty Property(const std::string& text, const std::string& where) {
  using P = AnimatorController::TrackProperty;
  if (text == "scaleX") return P::ScaleX;
  if (text == "scaleY") return P::ScaleY;
  if (text == "alpha") return P::Alpha;
  if (text == "positionX") return P::PositionX;
  if (text == "positionY") return P::PositionY;
  Fail(where + ": unknown property \"" + text +
       "\" (scaleX, scaleY, alpha, positionX or positionY)");
}

// An object gives a run of indices, an array may mix indices and sprite names. Without the key the
// list is empty, which is valid: the state may have tracks alone, or neither.
std::vector<AnimatorController::Frame> Frames(const Json& state, const std::string& where) {
  std::vector<AnimatorController::Frame> frames;
  const Json* list = Field(state, "frames");
  if (list == nullptr) return frames;
  if (list->is_object()) {
    // {"first": 4, "count": 6}: a run of consecutive sheet frames.
    const float first = Number(*list, "first", 0.0f, where + " frames");
    const float count = Number(*list, "count", 0.0f, where + " frames");
    // An empty object fails here, as its fallback count 0 is below 1. Number accepts 4.0 as well
    // as 4, and the floor tests refuse 4.5.
    if (first < 0 || count < 1 || count > kMaxFrames || first != std::floor(first) ||
        count != std::floor(count)) {
      Fail(where + ": \"frames\" needs a whole \"first\" >= 0 and \"count\" >= 1");
    }
    // With first 4 and count 6 this lists indices 4 to 9.
    for (int i = 0; i < static_cast<int>(count); ++i) {
      frames.push_back({static_cast<int>(first) + i, ""});
    }
    return frames;
  }
  if (!list->is_array()) Fail(where + ": \"frames\" must be an array or {\"first\", \"count\"}");
  if (list->size() > static_cast<size_t>(kMaxFrames)) Fail(where + ": too many frames");
  for (const Json& frame : *list) {
    // Unlike "first" above, an index must be written as a JSON integer: 4 passes, 4.0 does not.
    // The range is tested as long long, so the cast to int cannot overflow.
    if (frame.is_number_integer() && frame.get<long long>() >= 0 &&
        frame.get<long long>() < (1 << 20)) {
      frames.push_back({static_cast<int>(frame.get<long long>()), ""});
    } else if (frame.is_string() && !frame.get<std::string>().empty()) {
      // The index of a named frame stays -1 until Animator::Load finds the name in the sheet; a
      // name without a match keeps -1 rather than pointing at a real frame.
      frames.push_back({-1, frame.get<std::string>()});
    } else {
      Fail(where + ": frame " + frame.dump() + " is neither an index >= 0 nor a sprite name");
    }
  }
  return frames;
}

std::vector<AnimatorController::Track> Tracks(const Json& state, const std::string& where) {
  std::vector<AnimatorController::Track> tracks;
  for (const Json& entry : Array(state, "tracks", where)) {
    if (!entry.is_object()) Fail(where + ": a track must be an object");
    AnimatorController::Track track;
    track.property = Property(String(entry, "property", where + " track"), where);
    // The property is known to be valid by now; its text is read again to name the track in the
    // messages below.
    const std::string trackWhere = where + " track \"" + String(entry, "property", where) + "\"";
    for (const Json& key : Array(entry, "keys", trackWhere)) {
      if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
        Fail(trackWhere + ": key " + key.dump() + " must be [seconds, value]");
      }
      const float time = key[0].get<float>();
      const float value = key[1].get<float>();
      // Tested after the narrowing to float, so a number too large for a float, which becomes
      // infinite, is refused too.
      if (!std::isfinite(time) || !std::isfinite(value) || time < 0.0f) {
        Fail(trackWhere + ": key " + key.dump() + " is out of range");
      }
      // Equal times pass, so keys at 0, 0.5 and 0.5 are accepted. Parse relies on this order when
      // it takes the last key as the track's end.
      if (!track.keys.empty() && time < track.keys.back().time) {
        Fail(trackWhere + ": key times must ascend");
      }
      track.keys.push_back({time, value});
    }
    // Parse calls keys.back() on each track, which needs at least one key.
    if (track.keys.empty()) Fail(trackWhere + " has no keys");
    tracks.push_back(std::move(track));
  }
  return tracks;
}

AnimatorController::ConditionMode Mode(const std::string& text, const std::string& where) {
  using M = AnimatorController::ConditionMode;
  if (text == "if") return M::If;
  if (text == "ifNot") return M::IfNot;
  if (text == "greater") return M::Greater;
  if (text == "less") return M::Less;
  if (text == "equals") return M::Equals;
  if (text == "notEqual") return M::NotEqual;
  Fail(where + ": unknown mode \"" + text + "\" (if, ifNot, greater, less, equals, notEqual)");
}

// Keeps conditions to pairs that make sense: a trigger can be tested with "if" but not "ifNot",
// and a float with "greater" or "less" but not for equality.
bool ModeFits(AnimatorController::ConditionMode mode, AnimatorParameterType type) {
  using M = AnimatorController::ConditionMode;
  using T = AnimatorParameterType;
  switch (mode) {
    case M::If:
      return type == T::Bool || type == T::Trigger;
    case M::IfNot:
      return type == T::Bool;
    case M::Greater:
    case M::Less:
      return type == T::Float || type == T::Int;
    case M::Equals:
    case M::NotEqual:
      return type == T::Int;
  }
  return false;
}

}  // namespace

// While Parse runs this sees just the states added so far, which the duplicate test relies on: a
// state is looked up before it is pushed.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// `error` may be null and is written on failure alone; on success it keeps its old text.
std::optional<AnimatorController> AnimatorController::Parse(std::string_view text,
                                                            std::string_view source,
                                                            std::string* error) {
  AnimatorController controller;
  controller.source_ = std::string(source);
  try {
    // The false turns off parse exceptions: bad syntax comes back as a discarded value, tested
    // next.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) Fail("not valid JSON");
    if (!doc.is_object()) Fail("the document must be an object");

    // A controller without a sheet parses even if its states list frames; Animator::Load is what
    // rejects that pairing.
    if (const Json* sheet = Field(doc, "sheet"); sheet != nullptr) {
      if (!sheet->is_string()) Fail("\"sheet\" must be a resource path");
      controller.sheet_ = sheet->get<std::string>();
    }

    for (const Json& entry : Array(doc, "parameters", "the controller")) {
      if (!entry.is_object()) Fail("a parameter must be an object");
      Parameter parameter;
      parameter.name = String(entry, "name", "a parameter");
      const std::string where = "parameter \"" + parameter.name + "\"";
      if (controller.FindParameter(parameter.name) >= 0) Fail(where + " is listed twice");
      parameter.type = ParameterType(String(entry, "type", where), where);
      if (const Json* value = Field(entry, "default"); value != nullptr) {
        // One float holds the default of all four types: flags become 1 or 0, and an int is
        // rounded, so 2.5 is stored as 3.
        const bool isFlag = parameter.type == AnimatorParameterType::Bool ||
                            parameter.type == AnimatorParameterType::Trigger;
        if (isFlag ? !value->is_boolean() : !value->is_number()) {
          Fail(where + ": \"default\" does not match its type");
        }
        parameter.defaultValue = isFlag ? (value->get<bool>() ? 1.0f : 0.0f)
                                        : Number(entry, "default", 0.0f, where);
        if (parameter.type == AnimatorParameterType::Int) {
          parameter.defaultValue = std::round(parameter.defaultValue);
        }
      }
      controller.parameters_.push_back(std::move(parameter));
    }

    const Json& states = Array(doc, "states", "the controller");
    if (states.empty()) Fail("there are no states");
    for (const Json& entry : states) {
      if (!entry.is_object()) Fail("a state must be an object");
      State state;
      state.name = String(entry, "name", "a state");
      const std::string where = "state \"" + state.name + "\"";
      // "Any" as a source means kAnyState in the transitions below, so a state of that name could
      // not be told apart from it.
      if (state.name.empty() || state.name == "Any") Fail(where + ": reserved or empty name");
      if (controller.FindState(state.name) >= 0) Fail(where + " is listed twice");
      state.frames = Frames(entry, where);
      state.frameRate = Number(entry, "frameRate", state.frameRate, where);
      // Zero is refused because the length below divides by the rate; a speed of zero is allowed.
      if (state.frameRate <= 0.0f) Fail(where + ": \"frameRate\" must be > 0");
      state.speed = Number(entry, "speed", state.speed, where);
      if (state.speed < 0.0f) Fail(where + ": \"speed\" must be >= 0");
      state.loop = Bool(entry, "loop", state.loop, where);
      state.tracks = Tracks(entry, where);
      // The longer of frames and tracks decides: 6 frames at 12 per second last 0.5 s, but a track
      // whose last key is at 0.8 makes the state 0.8 s long. The state's speed is not counted in.
      float length = static_cast<float>(state.frames.size()) / state.frameRate;
      for (const Track& track : state.tracks) length = std::max(length, track.keys.back().time);
      state.length = std::max(length, kMinStateSeconds);
      controller.states_.push_back(std::move(state));
    }

    if (const Json* name = Field(doc, "defaultState"); name != nullptr) {
      if (!name->is_string()) Fail("\"defaultState\" must be a state name");
      controller.defaultState_ = controller.FindState(name->get<std::string>());
      if (controller.defaultState_ < 0) {
        Fail("\"defaultState\" names unknown state \"" + name->get<std::string>() + "\"");
      }
    }

    int number = 0;
    for (const Json& entry : Array(doc, "transitions", "the controller")) {
      // Counted from 0 in file order, and advanced before the checks, so the number in a message
      // is the entry's position in the array.
      const std::string where = "transition " + std::to_string(number++);
      if (!entry.is_object()) Fail(where + " must be an object");
      Transition transition;
      const std::string from = String(entry, "from", where);
      const std::string to = String(entry, "to", where);
      transition.from = from == "Any" ? kAnyState : controller.FindState(from);
      // The text is tested along with the index, so that kAnyState is not taken for a failed
      // lookup. "Any" as a target fails below, since no state can bear that name.
      if (from != "Any" && transition.from < 0) Fail(where + ": unknown state \"" + from + "\"");
      transition.to = controller.FindState(to);
      if (transition.to < 0) Fail(where + ": unknown state \"" + to + "\"");
      transition.hasExitTime = Bool(entry, "hasExitTime", false, where);
      // Giving "exitTime" alone does not switch hasExitTime on; such a transition still needs a
      // condition to pass the test below.
      transition.exitTime = Number(entry, "exitTime", transition.exitTime, where);
      if (transition.exitTime < 0.0f) Fail(where + ": \"exitTime\" must be >= 0");
      transition.canTransitionToSelf = Bool(entry, "canTransitionToSelf", false, where);
      for (const Json& condition : Array(entry, "conditions", where)) {
        if (!condition.is_object()) Fail(where + ": a condition must be an object");
        const std::string name = String(condition, "parameter", where + " condition");
        Condition parsed;
        parsed.parameter = controller.FindParameter(name);
        if (parsed.parameter < 0) Fail(where + ": unknown parameter \"" + name + "\"");
        const AnimatorParameterType type =
            controller.parameters_[static_cast<size_t>(parsed.parameter)].type;
        // Without a "mode" the condition means "if", so one on a float or int parameter must name
        // its mode or ModeFits refuses it.
        parsed.mode = Field(condition, "mode") == nullptr
                          ? ConditionMode::If
                          : Mode(String(condition, "mode", where), where);
        if (!ModeFits(parsed.mode, type)) {
          Fail(where + ": mode does not fit the type of parameter \"" + name + "\"");
        }
        parsed.threshold = Number(condition, "threshold", 0.0f, where);
        transition.conditions.push_back(parsed);
      }
      // An exit time alone is enough, and so is a condition alone.
      if (transition.conditions.empty() && !transition.hasExitTime) {
        Fail(where + " has neither conditions nor an exit time, so it would always fire");
      }
      if (transition.from == kAnyState && transition.hasExitTime) {
        Fail(where + ": a transition from \"Any\" cannot have an exit time");
      }
      controller.transitions_.push_back(std::move(transition));
    }
  } catch (const ControllerError& failure) {
    if (error != nullptr) *error = std::string(source) + ": " + failure.what();
    return std::nullopt;
  } catch (const nlohmann::json::exception& failure) {
    // Exceptions of the JSON library itself end the same way, as text with the source in front.
    if (error != nullptr) *error = std::string(source) + ": " + failure.what();
    return std::nullopt;
  }
  return controller;
}

}  // namespace engine
