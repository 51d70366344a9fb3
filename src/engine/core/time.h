#pragma once

#include <cstdint>

namespace engine {

// The engine's clock values for one frame, read by components through engine().time().
// Seconds throughout. Only the Engine advances it; game code changes the time scale and
// the target frame rate.
class Time {
 public:
  // The physics step, seconds. Fixed: forces, rates and the game's tuning assume it.
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr int kDefaultTargetFrameRate = 60;

  // Scaled seconds of this frame (0 while paused). Inside physics-step hooks and
  // sequences resumed after a physics step it is the fixed step instead.
  float deltaTime() const { return inPhysicsStep_ ? kFixedDeltaTime : deltaTime_; }
  // Real seconds of this frame, whatever the time scale.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  // 0 stops physics steps, scaled time and scaled waits; 1 is normal speed. Range >= 0.
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }
  // Scaled / real seconds since the engine started (double: stays exact for hours).
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  // Frames started so far; the first frame is number 1.
  int64_t frameCount() const { return frameCount_; }
  // Physics steps run so far.
  int64_t physicsStepCount() const { return physicsStepCount_; }
  // Frames per second the real-time loop aims for; <= 0 means as fast as possible.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // True while physics-step hooks and physics-step sequences run.
  bool inPhysicsStep() const { return inPhysicsStep_; }

  // For the Engine's frame loop only.
  void BeginFrame(float unscaledDt) {
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDt;
    deltaTime_ = unscaledDt * timeScale_;
    unscaledTime_ += unscaledDt;
    time_ += deltaTime_;
  }
  void SetInPhysicsStep(bool inStep) { inPhysicsStep_ = inStep; }
  void CountPhysicsStep() { ++physicsStepCount_; }

 private:
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  int64_t frameCount_ = 0;
  int64_t physicsStepCount_ = 0;
  int targetFrameRate_ = kDefaultTargetFrameRate;
  bool inPhysicsStep_ = false;
};

}  // namespace engine
