#pragma once

// Critically damped approach of `current` towards `target` (no speed limit); `rate` keeps
// the rate of change between calls. The usual polynomial approximation of exp(−ωt). The
// cat steers its run speed with it and the autopilot predicts the cat with the same one.
inline float SmoothDamp(float current, float target, float& rate, float smoothTime, float dt) {
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (rate + omega * change) * dt;
  rate = (rate - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    rate = (output - target) / dt;
  }
  return output;
}
