#pragma once

// Pieces the autopilot's files share: the decision log switch and the cat's own numbers.
#include <cstdlib>

#include "autoplay/autopilot.h"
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

inline Autopilot::BoxProbes Autopilot::Probes(const Box& box) const {
  using autopilot::kEdge;
  BoxProbes p{{box.x0 + kEdge, 0.5f * (box.x0 + box.x1), box.x1 - kEdge},
              {box.y0 + kEdge, 0.5f * (box.y0 + box.y1), box.y1 - kEdge},
              {-1, -1, -1},
              {-1, -1, -1}};
  if (occupancy_.valid) {
    for (int i = 0; i < 3; ++i) {
      p.cols[i] = occupancy_.Col(sign_ * p.xs[i]);
      p.rows[i] = occupancy_.Row(p.ys[i]);
    }
  }
  return p;
}
