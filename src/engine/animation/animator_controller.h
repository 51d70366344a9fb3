#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

// A state machine read from a controller file (format: docs/animator-format.md). Plain,
// immutable data shared by every Animator that uses the same file; the run-time state
// lives in AnimatorStateMachine.
class AnimatorController {
 public:
  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    // Start value: bools and triggers use != 0.
    float defaultValue = 0.0f;
  };

  enum class ConditionMode {
    If,        // bool is true / trigger is set
    IfNot,     // bool is false
    Greater,   // float or int > threshold
    Less,      // float or int < threshold
    Equals,    // int == threshold
    NotEqual,  // int != threshold
  };

  struct Condition {
    int parameter = 0;  // index into parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
  };

  // One sprite of a state: its index in the controller's sheet. Frames written by name
  // ("cat_5") keep the name until an Animator resolves it against the loaded sheet.
  struct Frame {
    int index = -1;
    std::string name;
  };

  enum class TrackProperty { ScaleX, ScaleY, Alpha, PositionX, PositionY };

  struct Key {
    float time = 0.0f;   // seconds from the start of the state, ascending
    float value = 0.0f;  // scale factor, alpha 0..1, or offset in world units
  };

  // A property animated over the state's time with linear steps between keys, held
  // flat before the first and after the last key.
  struct Track {
    TrackProperty property = TrackProperty::ScaleX;
    std::vector<Key> keys;  // at least one
  };

  struct State {
    std::string name;
    std::vector<Frame> frames;  // may be empty: a state of tracks only, or a still state
    float frameRate = 12.0f;    // frames / s, > 0
    float speed = 1.0f;         // multiplies time; 0 holds the state still
    bool loop = true;
    std::vector<Track> tracks;
    // Seconds of one pass: frames / frameRate, or the last key of the tracks, at least
    // one step so that normalized time is always defined.
    float length = 0.0f;
  };

  static constexpr int kAnyState = -1;

  struct Transition {
    int from = kAnyState;  // state index or kAnyState
    int to = 0;
    std::vector<Condition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized time of `from` at which the transition may fire
    // From "Any" only: may the transition re-enter the state that is already playing?
    bool canTransitionToSelf = false;
  };

  // Parses a controller document. Checks structure, types and names (states, parameters);
  // whether the sheet loads is the Animator's check. On failure returns nothing and, when
  // `error` is given, fills it with "<source>: <reason>". Never throws.
  static std::optional<AnimatorController> Parse(std::string_view text, std::string_view source,
                                                 std::string* error);

  // Resource path of the sprite sheet the frames come from, "" when the controller only
  // animates properties.
  const std::string& Sheet() const { return sheet_; }
  const std::string& Source() const { return source_; }
  const std::vector<Parameter>& Parameters() const { return parameters_; }
  const std::vector<State>& States() const { return states_; }
  const std::vector<Transition>& Transitions() const { return transitions_; }
  int DefaultState() const { return defaultState_; }

  // Index of a state or parameter by name, -1 when unknown. Cost: linear scan.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

 private:
  std::string source_;
  std::string sheet_;
  std::vector<Parameter> parameters_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  int defaultState_ = 0;
};

}  // namespace engine
