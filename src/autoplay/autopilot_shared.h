#pragma once

// Pieces the autopilot's files share: the decision log switch and the cat's own numbers.
#include <algorithm>
#include <utility>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

// Bits top..bottom of a column's row mask (rows count downwards; 0 <= top <= bottom < 64).
inline uint64_t RowSpan(int top, int bottom) {
  return (~uint64_t{0} >> (63 - bottom)) & (~uint64_t{0} << top);
}

// Whether one of the columns left..right has a bit in rows top..bottom.
inline bool AnyIn(const std::vector<uint64_t>& columns, int left, int right, int top, int bottom) {
  uint64_t any = 0;
  for (int k = left; k <= right; ++k) any |= columns[static_cast<std::size_t>(k)];
  return (any & RowSpan(top, bottom)) != 0;
}

}  // namespace autopilot

inline Autopilot::BoxProbes Autopilot::Probes(const Box& box) const {
  using autopilot::kEdge;
  BoxProbes p{{box.x0 + kEdge, 0.5f * (box.x0 + box.x1), box.x1 - kEdge},
              {box.y0 + kEdge, 0.5f * (box.y0 + box.y1), box.y1 - kEdge},
              {-1, -1, -1},
              {-1, -1, -1},
              false,
              false};
  if (occupancy_.valid) {
    for (int i = 0; i < 3; ++i) {
      p.cols[i] = occupancy_.Col(sign_ * p.xs[i]);
      p.rows[i] = occupancy_.Row(p.ys[i]);
    }
    // None negative: the sign bit of none is set.
    const int across = p.cols[0] | p.cols[1] | p.cols[2];
    p.trapInside = (across | p.rows[0] | p.rows[2]) >= 0;
    p.inside = p.trapInside && p.rows[1] >= 0;
  }
  return p;
}

inline bool Autopilot::Open(const Box& box) const {
  using autopilot::kEdge;
  const Occupancy& o = occupancy_;
  if (!o.open) return false;
  const int col = o.Col(sign_ * (0.5f * (box.x0 + box.x1)));
  const int top = o.Row(box.y1 - kEdge);
  const int feet = o.Row(box.y0 - 0.05f);  // the next step's feet probe, from the same y
  if (col < 1 || col + 1 >= o.cols || top < 0 || feet < 0) return false;
  // The body's own bottom and middle probes are between its top and the feet.
  return !autopilot::AnyIn(o.filledRows, col - 1, col + 1, top, feet);
}

inline bool Autopilot::Clear(float x0, float y0, float x1, float y1) const {
  return ClearRows(x0, x1, Row(y1).row, Row(y0).row);
}

inline bool Autopilot::ClearRows(float x0, float x1, int top, int bottom) const {
  const Occupancy& o = occupancy_;
  if (!o.valid || !o.masks) return false;
  int left = o.Col(sign_ * x0);
  int right = o.Col(sign_ * x1);
  if ((left | right | top | bottom) < 0) return false;
  if (left > right) std::swap(left, right);  // running left
  return !autopilot::AnyIn(o.filledRows, left, right, top, bottom);
}

inline bool Autopilot::SolidBox(const BoxProbes& p) const {
  const Occupancy& o = occupancy_;
  if (o.masks && p.inside) {
    const uint64_t probed = (uint64_t{1} << p.rows[0]) | (uint64_t{1} << p.rows[1]) | (uint64_t{1} << p.rows[2]);
    const auto at = [&](const std::vector<uint64_t>& m) {
      return (m[static_cast<std::size_t>(p.cols[0])] | m[static_cast<std::size_t>(p.cols[1])] |
              m[static_cast<std::size_t>(p.cols[2])]) & probed;
    };
    if (at(o.solidRows) != 0) return true;
    if (at(o.blockRows) == 0) return false;
  }
  return SolidBoxSlow(p);
}

inline bool Autopilot::TrapObjects(const Box& box, float t, bool hiding) const {
  for (const Box& b : view_.traps) {
    if (box.Overlaps(b)) return true;
  }
  if (hiding) return false;  // a plane passes a hidden cat
  for (const Mover& plane : view_.planes) {
    const Box at{plane.box.x0 + plane.vx * t, plane.box.y0, plane.box.x1 + plane.vx * t, plane.box.y1};
    if (box.Overlaps(at)) return true;
  }
  return false;
}

inline bool Autopilot::TrapBox(const Box& box, const BoxProbes& p, float t, bool hiding) const {
  const Occupancy& o = occupancy_;
  if (o.masks && p.trapInside) {
    const uint64_t probed = (uint64_t{1} << p.rows[0]) | (uint64_t{1} << p.rows[2]);
    const uint64_t m = o.trapRows[static_cast<std::size_t>(p.cols[0])] |
                       o.trapRows[static_cast<std::size_t>(p.cols[1])] |
                       o.trapRows[static_cast<std::size_t>(p.cols[2])];
    return (m & probed) != 0 || TrapObjects(box, t, hiding);
  }
  return TrapBoxSlow(box, p, t, hiding);
}

inline Autopilot::Span Autopilot::SpanAround(float x, float f) const {
  const Occupancy& o = occupancy_;
  Span span;
  span.lo = f > 0 ? x - 0.5f : x - 1.35f;
  span.hi = f > 0 ? x + 1.35f : x + 0.5f;
  if (!o.valid || !o.masks) return span;
  int left = o.Col(sign_ * span.lo);
  int right = o.Col(sign_ * span.hi);
  if ((left | right) < 0) return span;
  if (left > right) std::swap(left, right);  // running left
  span.left = left;
  span.right = right;
  return span;
}

inline bool Autopilot::FloorAcross(const Span& span, int row) const {
  if (span.left < 0 || row < 0) return false;
  uint64_t all = ~uint64_t{0};
  for (int k = span.left; k <= span.right; ++k) all &= occupancy_.solidRows[static_cast<std::size_t>(k)];
  return (all >> row & 1u) != 0;
}

inline bool Autopilot::EmptyAcross(const Span& span, int top, int bottom) const {
  if (span.left < 0 || (top | bottom) < 0) return false;
  return !autopilot::AnyIn(occupancy_.filledRows, span.left, span.right, top, bottom);
}
