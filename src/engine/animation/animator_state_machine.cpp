/*
 * Runs one animator's playing state: parameters are set by name, time moves on, and at most one
 * transition fires per step. The setters write every kind of parameter into one float array, at
 * the index its name has in the controller. Advance, in the header, adds the time and calls
 * FireTransition, which tests candidates with Holds and calls Enter for the first match; Play goes
 * to Enter directly. Holds measures exit times against the state being left, so it must run before
 * Enter resets the clock.
 */
#include "engine/animation/animator_state_machine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {

using Controller = AnimatorController;

float SampleTrack(const Controller::Track& track, float time) {
  const auto& keys = track.keys;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Controller::Key& key) { return t < key.time; });
  const auto previous = next - 1;
  const float span = next->time - previous->time;
  if (span <= 0.0f) return next->value;
  const float fraction = (time - previous->time) / span;
  return previous->value + (next->value - previous->value) * fraction;
}

}  // namespace

AnimatorStateMachine::AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
  assert(controller_ != nullptr && !controller_->States().empty());
  for (const auto& parameter : controller_->Parameters()) values_.push_back(parameter.defaultValue);
  hasTransitions_ = !controller_->Transitions().empty();
  Enter(controller_->DefaultState());
}

// A name that exists under another type counts as unknown, so SetFloat on an Int parameter writes
// nothing.
int AnimatorStateMachine::Index(std::string_view name, AnimatorParameterType type) const {
  const int index = controller_->FindParameter(name);
  if (index < 0 || controller_->Parameters()[static_cast<size_t>(index)].type != type) return -1;
  return index;
}

bool AnimatorStateMachine::HasParameter(std::string_view name, AnimatorParameterType type) const {
  return Index(name, type) >= 0;
}

bool AnimatorStateMachine::SetBool(std::string_view name, bool value) {
  const int index = Index(name, AnimatorParameterType::Bool);
  if (index < 0) return false;
  values_[static_cast<size_t>(index)] = value ? 1.0f : 0.0f;
  return true;
}

bool AnimatorStateMachine::SetFloat(std::string_view name, float value) {
  const int index = Index(name, AnimatorParameterType::Float);
  if (index < 0) return false;
  values_[static_cast<size_t>(index)] = value;
  return true;
}

bool AnimatorStateMachine::SetInteger(std::string_view name, int value) {
  const int index = Index(name, AnimatorParameterType::Int);
  if (index < 0) return false;
  // Whole numbers are exact as floats up to 16,777,216 in either direction; Equals and NotEqual
  // compare this stored float.
  values_[static_cast<size_t>(index)] = static_cast<float>(value);
  return true;
}

bool AnimatorStateMachine::SetTrigger(std::string_view name) {
  const int index = Index(name, AnimatorParameterType::Trigger);
  if (index < 0) return false;
  values_[static_cast<size_t>(index)] = 1.0f;
  return true;
}

bool AnimatorStateMachine::ResetTrigger(std::string_view name) {
  const int index = Index(name, AnimatorParameterType::Trigger);
  if (index < 0) return false;
  values_[static_cast<size_t>(index)] = 0.0f;
  return true;
}

bool AnimatorStateMachine::GetBool(std::string_view name) const {
  int index = Index(name, AnimatorParameterType::Bool);
  if (index < 0) index = Index(name, AnimatorParameterType::Trigger);
  return index >= 0 && values_[static_cast<size_t>(index)] != 0.0f;
}

float AnimatorStateMachine::GetFloat(std::string_view name) const {
  const int index = Index(name, AnimatorParameterType::Float);
  return index < 0 ? 0.0f : values_[static_cast<size_t>(index)];
}

int AnimatorStateMachine::GetInteger(std::string_view name) const {
  const int index = Index(name, AnimatorParameterType::Int);
  return index < 0 ? 0 : static_cast<int>(values_[static_cast<size_t>(index)]);
}

bool AnimatorStateMachine::IsCurrentState(std::string_view name) const {
  return CurrentState().name == name;
}

float AnimatorStateMachine::NormalizedTime() const { return time_ / CurrentState().length; }

bool AnimatorStateMachine::TrackValue(AnimatorController::TrackProperty property,
                                      float* value) const {
  const auto& state = CurrentState();
  for (const auto& track : state.tracks) {
    if (track.property != property) continue;
    float time = time_;
    // time_ keeps growing across loops, while the keys cover one pass: 1.25 s in a 0.5 s state
    // samples at 0.25 s. A non-looping state passes its time on as is, and SampleTrack holds the
    // last value.
    if (state.loop && state.length > 0.0f) time = std::fmod(time_, state.length);
    *value = SampleTrack(track, time);
    return true;
  }
  return false;
}

bool AnimatorStateMachine::Holds(const AnimatorController::Transition& transition,
                                 float previousTime) const {
  for (const auto& condition : transition.conditions) {
    const float value = values_[static_cast<size_t>(condition.parameter)];
    bool ok = false;
    switch (condition.mode) {
      case Controller::ConditionMode::If:
        ok = value != 0.0f;
        break;
      case Controller::ConditionMode::IfNot:
        ok = value == 0.0f;
        break;
      case Controller::ConditionMode::Greater:
        ok = value > condition.threshold;
        break;
      case Controller::ConditionMode::Less:
        ok = value < condition.threshold;
        break;
      case Controller::ConditionMode::Equals:
        // Rounding the threshold allows an exact compare with a whole number: a threshold of 2.9
        // matches an Int of 3.
        ok = value == std::round(condition.threshold);
        break;
      case Controller::ConditionMode::NotEqual:
        ok = value != std::round(condition.threshold);
        break;
    }
    if (!ok) return false;
  }
  if (!transition.hasExitTime) return true;
  const auto& state = CurrentState();
  const float now = time_ / state.length;
  if (!state.loop || transition.exitTime >= 1.0f) {
    // An exit time past the first pass on a looping state counts from the entry.
    return now >= transition.exitTime;
  }
  // Looping: fire when this step crossed exitTime within some pass.
  const float before = previousTime / state.length;
  // `mark` is the exit point of the pass this step ended in; the second test covers the pass
  // before it, for a step that ran over the loop's end. With exitTime 0.75, going from 0.7 to 1.1
  // gives mark 1.75, not yet reached, but 0.75 was crossed, so the transition fires. If its
  // conditions fail on the crossing step, the next chance comes one pass later.
  const float pass = std::floor(now);
  const float mark = pass + transition.exitTime;
  return (before < mark && now >= mark) || (before < mark - 1.0f && now >= mark - 1.0f);
}

void AnimatorStateMachine::Enter(int state) {
  state_ = state;
  // The pointer stays valid because controller_ keeps the immutable state list alive.
  current_ = &controller_->States()[static_cast<size_t>(state)];
  time_ = 0.0f;
}

bool AnimatorStateMachine::FireTransition(float previousTime) {
  for (int pass = 0; pass < 2; ++pass) {
    const bool anyPass = pass == 0;
    for (const auto& transition : controller_->Transitions()) {
      const bool fromAny = transition.from == AnimatorController::kAnyState;
      if (fromAny != anyPass) continue;
      if (!fromAny && transition.from != state_) continue;
      // Without this skip, an "Any" transition whose bool stays true would re-enter its target on
      // each Advance and hold it at time 0.
      if (fromAny && transition.to == state_ && !transition.canTransitionToSelf) continue;
      if (!Holds(transition, previousTime)) continue;
      for (const auto& condition : transition.conditions) {
        const auto type = controller_->Parameters()[static_cast<size_t>(condition.parameter)].type;
        if (type == AnimatorParameterType::Trigger) {
          values_[static_cast<size_t>(condition.parameter)] = 0.0f;
        }
      }
      Enter(transition.to);
      return true;
    }
  }
  return false;
}

// Naming the playing state restarts it. Parameters and set triggers are kept, so the next Advance
// may leave the state again straight away.
bool AnimatorStateMachine::Play(std::string_view stateName) {
  const int state = controller_->FindState(stateName);
  if (state < 0) return false;
  Enter(state);
  return true;
}

}  // namespace engine
