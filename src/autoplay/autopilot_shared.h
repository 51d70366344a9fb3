#pragma once

// Pieces the autopilot's files share: the decision log switch and the cat's own numbers.
#include <cstdlib>

#include "engine/core/time.h"
#include "stage/player.h"

namespace autopilot {

// CATDASH_AUTOPILOT_LOG=1 logs every decision with the cat's position (for tuning maps).
inline bool DecisionLog() {
  static const bool on = std::getenv("CATDASH_AUTOPILOT_LOG") != nullptr;
  return on;
}

inline constexpr float kDt = engine::Time::kFixedDeltaTime;
inline constexpr float kSmoothTime = Player::kSmoothTime;
inline constexpr float kEdge = 0.02f;  // points this far inside a box test its cells

}  // namespace autopilot
