#pragma once

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"

namespace engine {

// The run-time side of one animator: parameter values, the playing state and its time.
// Knows nothing about objects or sprites, so the rules below are testable as plain data.
//
// Each Advance(dt):
//  1. the playing state's time moves on by dt × state speed × `speed`;
//  2. the first transition that holds fires: "Any" transitions first, then those leaving
//     the playing state, each group in file order. A transition holds when all its
//     conditions hold and, with an exit time, the state has reached it (non-looping: time
//     ≥ exitTime; looping: the step crossed exitTime in the current pass, so it may fire
//     once per loop). Firing enters the target at time 0 and clears the triggers its
//     conditions used; other triggers stay set until consumed or reset.
// At most one transition per advance, like a frame-driven animator.
class AnimatorStateMachine {
 public:
  explicit AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller);

  const AnimatorController& Controller() const { return *controller_; }

  // Unknown names, or a name of another type, are ignored and return false so callers
  // can log with their own context.
  bool SetBool(std::string_view name, bool value);
  bool SetFloat(std::string_view name, float value);
  bool SetInteger(std::string_view name, int value);
  bool SetTrigger(std::string_view name);
  bool ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;  // also answers triggers: set or not
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name, AnimatorParameterType type) const;

  // Returns true when the state changed. Inline: most animators (coins) are one looping
  // state without transitions, run every frame.
  bool Advance(float dt) {
    const float previousTime = time_;
    time_ += std::max(dt, 0.0f) * current_->speed * std::max(speed, 0.0f);
    return hasTransitions_ && FireTransition(previousTime);
  }
  // False when only Play can leave the playing state (the controller has no transitions).
  bool CanChangeState() const { return hasTransitions_; }
  // Jumps to a state at time 0 (no conditions); false for an unknown name.
  bool Play(std::string_view stateName);

  int CurrentStateIndex() const { return state_; }
  const AnimatorController::State& CurrentState() const { return *current_; }
  bool IsCurrentState(std::string_view name) const;
  // Seconds since the state was entered, scaled by the speeds.
  float StateTime() const { return time_; }
  // Passes through the state: 0 at entry, 1 at the end of one pass, above 1 while a
  // looping state repeats (and held at ≥ 1 by a finished non-looping state).
  float NormalizedTime() const;
  // Index into the current state's frames at this time, -1 when it has none.
  int CurrentFrameSlot() const {
    const auto& state = *current_;
    if (state.frames.empty()) return -1;
    const long long count = static_cast<long long>(state.frames.size());
    // A hair of slack so that exactly n / frameRate seconds shows frame n, not n - 1.
    constexpr double kSlack = 1e-4;
    const double position = static_cast<double>(time_) * state.frameRate + kSlack;
    // floor without the library call: truncation, one down for negative fractions.
    long long step = static_cast<long long>(position);
    if (static_cast<double>(step) > position) --step;
    if (state.loop) return static_cast<int>(step % count);
    return static_cast<int>(std::clamp(step, 0LL, count - 1));
  }
  // Value of the current state's track for `property` at this time; false when the
  // state has no such track.
  bool TrackValue(AnimatorController::TrackProperty property, float* value) const;

  // Multiplies every state's speed; 0 freezes the machine. Range ≥ 0.
  float speed = 1.0f;

 private:
  int Index(std::string_view name, AnimatorParameterType type) const;
  bool Holds(const AnimatorController::Transition& transition, float previousTime) const;
  // The first transition that holds fires (see the class comment).
  bool FireTransition(float previousTime);
  void Enter(int state);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<float> values_;  // one per parameter; flags as 0/1
  int state_ = 0;
  const AnimatorController::State* current_ = nullptr;  // States()[state_]
  bool hasTransitions_ = false;
  float time_ = 0.0f;
};

}  // namespace engine
