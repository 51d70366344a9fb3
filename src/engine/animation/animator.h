#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/animator_state_machine.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sprite_sheet.h"

namespace engine {

class Image;
class SpriteRenderer;

// Plays a controller (docs/animator-format.md) on its object: shows the playing state's
// sprite frame on the object's SpriteRenderer and applies its property tracks (local
// scale, local position offset, sprite alpha). Frames are taken from the controller's
// sheet by index; a renderer whose "_Sprite_Sheet" names another sheet shows the same
// index from that sheet, so a cat with another look keeps its animation.
//
// It advances in the late-frame pass by the scaled frame time (time scale 0 freezes it),
// so parameters set in this frame's physics steps and frame hooks count this frame.
// An animator with nothing to decide (a controller without transitions, a state without
// tracks: a spinning coin) only changes which frame shows, so it keeps count of the
// frames it owes and plays them, the same steps one by one, when it is next asked or
// drawn (OnBeforeDraw) or stops: a run that draws nothing never pays for them. Change
// `speed` between frames, not between a draw and the next late-frame pass.
// Leaving a state that had tracks puts the animated values back as they were at entry.
// A controller that fails to load is logged with its file name; the animator then does
// nothing and IsCurrentState is false for every name.
class Animator final : public Component {
 public:
  // Resource path of the controller, without ".json" ("Animations/Cat").
  std::string controller;
  // Multiplies every state's speed; range ≥ 0, 0 holds the animation still.
  float speed = 1.0f;
  // Runs on real time, so it keeps playing while the game is paused (hint hands, menus).
  bool unscaledTime = false;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;

  bool IsCurrentState(std::string_view stateName) const;
  // "" while no controller is loaded.
  std::string currentStateName() const;
  float normalizedTime() const;
  // Jumps to a state at its start, as if a transition had fired.
  void Play(std::string_view stateName);
  // True when the controller loaded.
  bool isReady() const { return machine_ != nullptr; }
  // Advances by dt seconds and applies the result (the late-frame hook does this).
  void Advance(float dt);

  // Loads `controller` now instead of at creation (for code that sets it later).
  bool Load();

  void OnCreate() override;
  void OnLateFrame() override;
  void OnBeforeDraw() override { Settle(); }
  void OnDisable() override { Settle(); }

 private:
  // Plays the owed frames and shows the result.
  void Settle();
  void EnterState();
  void LeaveState();
  void Apply();
  void SetAlpha(float alpha);
  bool Check(bool known, std::string_view name) const;

  std::unique_ptr<AnimatorStateMachine> machine_;
  SpriteSheetPtr sheet_;
  // Per state: the controller sheet's sprite of each frame, resolved at load.
  std::vector<std::vector<SpritePtr>> frameSprites_;
  // What the animator drives: a world sprite, or else a UI image (faders, the hint hand).
  SpriteRenderer* renderer_ = nullptr;
  Image* image_ = nullptr;
  int appliedState_ = -1;
  // Values at the entry of a state with tracks, put back when it is left.
  Vec3 baseScale_{1.0f, 1.0f, 1.0f};
  Vec3 basePosition_{};
  float baseAlpha_ = 1.0f;
  // Which properties the current state's tracks drive.
  bool tracksScale_ = false;
  bool tracksPosition_ = false;
  bool tracksAlpha_ = false;
  bool tracksApplied_ = false;
  // Nothing to decide in the playing state (see the class comment): frames are owed.
  bool idle_ = false;
  // Frames owed while nothing is to decide: all of the same step and speed.
  int owedFrames_ = 0;
  float owedStep_ = 0.0f;   // seconds
  float owedSpeed_ = 0.0f;  // `speed` then
};

}  // namespace engine
