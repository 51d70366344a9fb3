// The autopilot's prediction of the cat's path with the cat's own numbers.
#include "autoplay/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "autoplay/autopilot_shared.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "stage/player.h"
#include "stage/smooth_damp.h"

using namespace autopilot;

// ---- predicting -----------------------------------------------------------------------

void Autopilot::StartState(int steps, SimState& s) const {
  // Filled in place: the flags keep their storage from one prediction to the next.
  const engine::Vec3 p = cat_->transform().position();
  s.x = sign_ * p.x;
  s.y = p.y;
  s.vx = cat_->rgbody != nullptr ? sign_ * cat_->rgbody->velocity().x : kRunSpeed;
  s.vy = cat_->rgbody != nullptr ? cat_->rgbody->velocity().y : 0.0f;
  s.rate = sign_ * cat_->velocity.x;
  s.face = 1.0f;
  s.turnPending = false;
  s.grounded = cat_->isGrounded();
  s.taken.Clear(view_.targets.size());
  s.used.Clear(view_.mushrooms.size());
  s.clawed.Clear(view_.signs.size());
  s.pendingPower = -1.0f;
  s.lastGroundY = s.y;
  s.groundedSteps = s.grounded ? kLatencySteps + 2 : 0;  // reflexes need the press's time
  s.out = Outcome{};
  s.out.takeOffX = s.x;
  s.out.surviveSteps = steps;
  s.step = 0;
}

Autopilot::Outcome Autopilot::Simulate(int jumpAt, int steps, bool holdCrouch, bool hiding, const SimState* from,
                                       std::vector<SimState>* snapshots) const {
  SimState& s = work_;
  if (from != nullptr) {
    s = *from;
  } else {
    StartState(steps, s);
  }
  // Speeds along the running direction; `face` turns to −1 when a wall or a clawed sign
  // turns the cat round.
  float& x = s.x;
  float& y = s.y;
  float& vx = s.vx;
  float& vy = s.vy;
  float& rate = s.rate;
  float& face = s.face;
  bool& turnPending = s.turnPending;
  bool& grounded = s.grounded;
  const int reflexFrom = jumpAt >= 0 ? jumpAt + 1 : kLatencySteps + kCandidates * kCandidateStride + 1;
  MetSet& taken = s.taken;
  MetSet& used = s.used;
  MetSet& clawed = s.clawed;
  float& pendingPower = s.pendingPower;
  float& lastGroundY = s.lastGroundY;
  int& groundedSteps = s.groundedSteps;
  Outcome& out = s.out;

  bool open = false;  // the body out in the open at the end of the last step
  // Rows looked up at the last heights asked: on the ground the heights repeat.
  struct RowMemo {
    float y = std::numeric_limits<float>::quiet_NaN();
    ProbeRow row;
  };
  RowMemo feetRow, headRow, checkRow, bodyTop, bodyBottom, spanTop;
  // The span's answers for the columns and rows last asked: a few steps on the ground
  // ask the same.
  struct SpanMemo {
    int left = -2, right = -2, top = -2, bottom = -2;
    bool answer = false;
    bool Holds(const Span& span, int rowTop, int rowBottom) const {
      return span.left == left && span.right == right && rowTop == top && rowBottom == bottom;
    }
    bool Keep(const Span& span, int rowTop, int rowBottom, bool found) {
      left = span.left;
      right = span.right;
      top = rowTop;
      bottom = rowBottom;
      answer = found;
      return found;
    }
  };
  SpanMemo floorMemo, emptyMemo;
  const auto rowAt = [this](RowMemo& memo, float at) -> const ProbeRow& {
    if (!(at == memo.y)) {
      memo.y = at;
      memo.row = Row(at);
    }
    return memo.row;
  };
  // The view's lists, read once: the stores into the state below would make the
  // compiler read their sizes again at every step.
  const Sign* const signs = view_.signs.data();
  const std::size_t signCount = view_.signs.size();
  const Mushroom* const mushrooms = view_.mushrooms.data();
  const std::size_t mushroomCount = view_.mushrooms.size();
  const Target* const targets = view_.targets.data();
  const std::size_t* const targetOrder = view_.targetOrder.data();
  const float* const reach = view_.targetReach.data();
  const std::size_t targetCount = view_.targetReach.size();
  const float viewStart = view_.rect.x0 + 0.5f;
  const float viewEnd = view_.rect.x1 - 0.5f;
  std::size_t firstTarget = 0;
  // The next candidate take-off's step, where this run leaves its state.
  std::size_t snapshot = 0;
  int snapshotAt = std::numeric_limits<int>::max();
  if (snapshots != nullptr) {
    const int past = std::max(0, s.step - kLatencySteps);
    snapshot = static_cast<std::size_t>((past + kCandidateStride - 1) / kCandidateStride);
    if (snapshot < snapshots->size()) snapshotAt = kLatencySteps + static_cast<int>(snapshot) * kCandidateStride;
  }
  for (int i = s.step; i < steps; ++i) {
    // Where a later take-off would leave this run: its state, to start that one from.
    if (i == snapshotAt) {
      s.step = i;
      (*snapshots)[snapshot] = s;
      ++snapshot;
      snapshotAt = snapshot < snapshots->size() ? i + kCandidateStride : std::numeric_limits<int>::max();
    }
    const float t = static_cast<float>(i + 1) * kDt;
    const float f = face;
    // The heights several probes share: under the feet, at the head.
    // (Looked up only where probed: on the way down unless out in the open, on the ground.)
    const ProbeRow feet = (vy <= 0.0f ? !open : grounded) ? rowAt(feetRow, y - 0.05f) : ProbeRow{};
    // On open flat ground the columns about the cat answer all the probes before the
    // motion at once: ground under every feet probe, nothing over it up to its head.
    const Span span = feet.row >= 0 || grounded ? SpanAround(x, f) : Span{};
    const bool floorAll = floorMemo.Holds(span, feet.row, feet.row)
                              ? floorMemo.answer
                              : floorMemo.Keep(span, feet.row, feet.row, FloorAcross(span, feet.row));
    // 1. Ground under the feet.
    if (vy <= 0.0f) {
      // Out in the open at the end of the last step: nothing under the feet either.
      grounded = !open && (floorAll || Solid(x - 0.2f, feet) || Solid(x, feet) || Solid(x + 0.2f, feet));
    }
    // The standing body's top probe and the bottom one bound every probe up there.
    const auto emptyAcross = [&] {
      const int top = rowAt(spanTop, y + kHeight - kEdge).row;
      const int bottom = rowAt(bodyBottom, y + kEdge).row;
      return emptyMemo.Holds(span, top, bottom) ? emptyMemo.answer
                                                : emptyMemo.Keep(span, top, bottom, EmptyAcross(span, top, bottom));
    };
    const bool emptyAbove = grounded && emptyAcross();
    // 2. The planned jump, the reflex jumps after it, a mushroom's throw. What is over
    // the head matters only on the ground: in the air it is not probed.
    bool jump = false;
    float power = jumpPower_;
    const ProbeRow head = grounded ? rowAt(headRow, y + 1.02f) : ProbeRow{};
    const bool ceiling = grounded && !emptyAbove && (Solid(x - 0.3f, head) || Solid(x + 0.3f, head));
    if (grounded && i == jumpAt) {
      jump = !ceiling;
      out.takeOffX = x;
    } else if (grounded && i >= reflexFrom && !ceiling && groundedSteps > kLatencySteps + 1) {
      // Each test only while the ones before leave the answer open.
      const auto pitAhead = [&] { return !floorAll && !Solid(x + f * 0.55f, feet) && !Solid(x + f * 0.35f, feet); };
      const auto wallAhead = [&] {
        return (Solid(x + f * 1.2f, y + 0.3f) || Solid(x + f * 1.2f, y + 1.0f)) && !Solid(x + f * 1.2f, y + kJumpClear);
      };
      const auto frontAhead = [&] {
        const Box front = f > 0 ? Box{x + 0.3f, y, x + 1.3f, y + kHeight} : Box{x - 1.3f, y, x - 0.3f, y + kHeight};
        // The wall probes are inside the front box: nothing drawn there, no wall either.
        if (emptyAbove || Clear(front.x0 + kEdge, front.y0 + kEdge, front.x1 - kEdge, front.y1 - kEdge)) {
          return TrapObjects(front, t, hiding);
        }
        return wallAhead() || TrapBox(front, t, hiding);
      };
      jump = (emptyAbove || !Solid(x + f * 0.9f, head)) && (pitAhead() || frontAhead());
    }
    if (pendingPower >= 0.0f) {
      jump = true;
      power = jumpPower_ + pendingPower;
      pendingPower = -1.0f;
    }
    // 3. Crouching under a ceiling (or while the autopilot holds it).
    const bool crouch = !jump && grounded &&
                        (ceiling || holdCrouch ||
                         (!emptyAbove && (Solid(x + f * 0.6f, head) || Solid(x + f * 1.0f, head))));
    const float height = crouch ? kCrouchHeight : kHeight;
    // 4. A wall in front of a grounded cat turns it round on its next grounded step; a
    // wall it could have jumped (a step up) counts against the run.
    if (grounded && !jump) {
      if (turnPending) {
        face = -face;
        turnPending = false;
        ++out.turns;
      } else if (!emptyAbove) {
        const ProbeRow& check = rowAt(checkRow, y + (crouch ? 0.3f : 1.0f));
        if (Solid(x + f * 0.6f, check) && !Solid(x + f * 0.25f, check)) {
          turnPending = true;
          if (!Solid(x + f * 0.6f, y + kJumpClear)) ++out.turns;  // a step: it should have jumped
        }
      }
      for (std::size_t k = 0; k < signCount; ++k) {
        const Sign& sign = signs[k];
        const float reach0 = f > 0 ? x + 0.15f : x - 1.05f;
        const float reach1 = f > 0 ? x + 1.05f : x - 0.15f;
        if (!clawed.Has(k) && sign.box.x0 < reach1 && reach0 < sign.box.x1 && sign.box.y0 < y + 1.0f &&
            sign.box.y1 > y) {
          clawed.Add(k);
          // The sign sets the facing: it turns the cat only if that differs (f is the
          // facing relative to the frame the sign was seen in).
          if (sign.turns == (f > 0)) turnPending = true;
        }
      }
    }
    // 5. Motion.
    if (jump) {
      vx = 0.0f;
      vy = 0.0f;
      grounded = false;
    }
    vx = SmoothDamp(vx, crouch ? kCrouchSpeed : kRunSpeed, rate, kSmoothTime, kDt);
    if (jump) {
      // The force acts for one step, gravity in the same step.
      vy = power * Player::kJumpForceFactor / mass_ * kDt - gravity_ * kDt;
    } else if (grounded) {
      vy = 0.0f;
    } else {
      vy -= gravity_ * kDt;
    }
    x += f * vx * kDt;
    y += vy * kDt;
    // 6. Solids: land on a top, anything else is a bump.
    // The body's probes serve the solid test and the harm test below.
    Box body{x - kHalfWidth, y, x + kHalfWidth, y + height};
    // Nothing drawn about it (and, in the air, under it for the next step's feet): its
    // probes need no look-ups.
    open = !grounded && Open(body);  // (on the ground the ground is near)
    // Still on the ground: the body stands at the same height, its probes in the span.
    const bool inSpan = emptyAbove && grounded && body.x0 + kEdge >= span.lo && body.x1 - kEdge <= span.hi;
    const bool clear = open || inSpan || ClearRows(body.x0 + kEdge, body.x1 - kEdge, rowAt(bodyTop, body.y1 - kEdge).row,
                                         rowAt(bodyBottom, body.y0 + kEdge).row);
    BoxProbes probes;  // (found only where they are used)
    if (!clear) probes = Probes(body);
    if (!clear && SolidBox(probes)) {
      float top = std::floor(y + 0.5f);
      for (const Box& b : view_.solids) {
        if (b.y1 > y - 0.01f && b.y1 < y + 0.5f && b.x0 < body.x1 && body.x0 < b.x1) top = std::max(top, b.y1);
      }
      const Box landed{body.x0, top, body.x1, top + height};
      bool lands = vy <= 0.0f && top >= y && top - y < 0.5f;
      BoxProbes landedProbes{};
      if (lands) {
        landedProbes = Probes(landed);
        lands = !SolidBox(landedProbes);
      }
      if (lands) {
        y = top;
        vy = 0.0f;
        grounded = true;
        body = landed;
        probes = landedProbes;
      } else if (!grounded && vy <= 0.0f) {
        // Falling against a wall: it slides down it.
        x -= f * vx * kDt;
        body = {x - kHalfWidth, y, x + kHalfWidth, y + height};
        probes = Probes(body);
        if (SolidBox(probes)) {
          out.surviveSteps = i;
          out.endX = x;
          break;
        }
      } else {
        out.surviveSteps = i;
        out.endX = x;
        break;
      }
    }
    // 7. Harm.
    if (grounded) lastGroundY = y;
    groundedSteps = grounded ? groundedSteps + 1 : 0;
    // Sunk below the last ground with nothing under it: a pit.
    const bool inPit = !grounded && vy < 0.0f && y < lastGroundY - 0.3f && PitBelow(x, y);
    // Falling past the bottom of a view that does not reach the map's bottom (the camera
    // is up on a ledge): what lies below is not known yet.
    if (inPit && view_.rect.y0 > 0.5f) break;
    if ((clear ? TrapObjects(body, t, hiding) : TrapBox(body, probes, t, hiding)) || y < -1.0f || inPit) {
      out.surviveSteps = i;
      out.endX = x;
      break;
    }
    // 8. Mushrooms, coins and bears touched.
    for (std::size_t m = 0; m < mushroomCount; ++m) {
      if (body.Overlaps(mushrooms[m].box) && !used.Has(m)) {
        used.Add(m);
        pendingPower = mushrooms[m].power;
      }
    }
    // The first target whose reach passes the body's left edge: a step moves it little.
    while (firstTarget > 0 && reach[firstTarget - 1] > body.x0) --firstTarget;
    while (firstTarget < targetCount && !(reach[firstTarget] > body.x0)) ++firstTarget;
    for (std::size_t j = firstTarget; j < targetCount; ++j) {
      const std::size_t k = targetOrder[j];
      const Target& target = targets[k];
      if (!(target.box.x0 < body.x1)) break;  // nor any after it
      if (body.Overlaps(target.box) && !taken.Has(k)) {
        taken.Add(k);
        out.score += target.weight;
      }
    }
    // 9. Beyond the view nothing is known.
    if (face > 0 ? x > viewEnd : x < viewStart) break;
  }
  return out;
}
