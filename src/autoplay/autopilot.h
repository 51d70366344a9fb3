#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_layers.h"

namespace engine {
class Camera;
class TilemapRenderer;
}  // namespace engine

class PlayManager;
class Player;

namespace autopilot {

// Which of a list's items (targets, mushrooms, signs) a prediction has met: a bit
// each, kept in a word while the view holds at most 64 of them, so that the states the
// predictions copy carry no heap copies.
class MetSet {
 public:
  MetSet() = default;
  MetSet(const MetSet&) = default;
  MetSet(MetSet&&) = default;
  MetSet& operator=(MetSet&&) = default;
  // The states are copied at every candidate take-off: the word alone, mostly.
  MetSet& operator=(const MetSet& o) {
    low_ = o.low_;
    if (!high_.empty() || !o.high_.empty()) high_ = o.high_;
    return *this;
  }
  void Clear(std::size_t count) {
    low_ = 0;
    high_.assign(count > 64 ? (count - 1) / 64 : 0, 0);
  }
  bool Has(std::size_t k) const {
    const uint64_t word = k < 64 ? low_ : high_[k / 64 - 1];
    return (word >> (k % 64) & 1u) != 0;
  }
  void Add(std::size_t k) { (k < 64 ? low_ : high_[k / 64 - 1]) |= uint64_t{1} << (k % 64); }

 private:
  uint64_t low_ = 0;
  std::vector<uint64_t> high_;  // items 64 on
};

}  // namespace autopilot

// Plays a stage the way a player does: it looks at what the camera shows and presses the
// named buttons "Jump", "Attack", "Crouch" and "Hide" (which the cat turns into DoJump,
// DoAttack, DoCrouchStart/End, DoHideStart/End), and it closes a hint with the button the
// hint points at. It never moves the cat or changes the game's state itself, so a run it
// plays can be recorded and replayed like a human's. A control is used only once its
// on-screen button is shown.
//
// What it sees, inside the camera view only: the ground and ceilings (solid tiles and
// blocks, the wooden steps), water, spikes, visible crates and cannons, dogs, paper
// planes, mushrooms, arrow signs, coins and bears. Everything is taken in the running
// direction's frame (x grows ahead of the cat), so a cat running left plans like one
// running right. On the ground it predicts the cat's path for the next second and a
// half with the cat's own numbers (mass, gravity scale and jump power read from the cat)
// for "keep running" and for "jump after k more steps", and jumps when jumping now is
// the middle of the best window: the one that survives longest, then turns round least
// (a wall of a jump's height not jumped counts against it; taller walls and clawed signs
// turn the predicted cat as they turn the real one), then collects the most coins and
// bears. A clean "keep running" or an unchanged plan whose take-off is not close yet is
// weighed again only every few physics steps. Dogs and cannons in reach get the claw (a
// cannon is clawed and jumped in one go; a dog that takes two claws is jumped), so do
// arrow signs that point the other way; low ceilings and head-high planes a crouch,
// planes flying at the cat a hide once the hide button is shown; a cat standing still on
// the ground is caught on something and jumps.
//
// Lives on a persistent object made before "Stage" opens (StageLauncher); the result
// line is StageReport's.
class Autopilot : public engine::Component {
 public:
  // ---- what it knows about the cat: the mass, gravity scale and jump power are read
  // from the cat itself (its template, Prefabs/Cats/Cat, is their one source) ---------
  static constexpr float kRunSpeed = 6.0f;         // units/s: CatRunSpeed 30 × step × 10
  static constexpr float kCrouchSpeed = 4.2f;      // units/s
  static constexpr float kHalfWidth = 0.45f;       // body half width
  static constexpr float kHeight = 1.1f;           // standing
  static constexpr float kCrouchHeight = 0.6f;
  // A wall whose top is lower than this above the feet is a step to jump; a taller one
  // turns the cat round (the jump's apex is 2.59).
  static constexpr float kJumpClear = 2.5f;
  // ---- planning ------------------------------------------------------------------------
  // Steps the plans allow between a press and its jump. A press acts in the very next
  // step (input is read before the frame's physics steps); the plans keep two steps of
  // margin, against which every stage's three-star line was laid out.
  static constexpr int kLatencySteps = 2;
  static constexpr int kCandidates = 16;           // later take-offs looked at
  static constexpr int kCandidateStride = 2;       // steps between two of them
  static constexpr int kAfterSteps = 45;           // steps looked at after the last one
  // The claw goes out when a target's box reaches into this stretch ahead of the cat (a
  // dog's centre then is about 1.4-1.8 units ahead: the claw, out 0.2 s, meets its leap).
  static constexpr float kAttackNear = 1.0f;
  static constexpr float kAttackFar = 1.4f;
  static constexpr float kAttackRepeatSeconds = 0.3f;
  // An arrow sign is clawed once its near edge is this far ahead (the claw reaches from
  // 0.15 to 1.05 ahead of the cat's centre).
  static constexpr float kSignReach = 0.95f;
  static constexpr float kJumpRepeatSeconds = 0.12f;  // the press needs a moment to act
  // Claw and jump together when an unfired cannon's near edge is this far ahead: the two
  // act kLatencySteps later, 0.12 on per step, where the claw (out to 1.05 ahead) reaches
  // it and the jump still clears it (the cat's front passes its edge 0.6 after take-off).
  static constexpr float kCannonPressDistance = 0.96f + kLatencySteps * 0.12f;
  // Take-offs are weighed again after this many physics steps, or every step once the
  // planned one is this close or the "keep running" outcome changes.
  static constexpr int64_t kReplanSteps = 3;
  static constexpr float kReplanNear = 0.6f;
  static constexpr float kStuckSeconds = 0.25f;       // standing still this long: caught
  // Hide while a paper plane flying at the cat is this near ahead (units; it closes at
  // about 16 units/s) and until it has passed.
  static constexpr float kHideAhead = 4.0f;

  void OnFrame() override;

  // Presses made, for tests.
  int64_t pressCount() const { return presses_; }

 private:
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  struct Grid {
    const engine::TilemapRenderer* tiles = nullptr;
    bool trap = false;
    // Refreshed by Look: the world corner of cell (0, 0), and the cells around the view
    // copied out (1 = a tile), so that a test is a look-up.
    float left = 0, top = 0, cellW = 1, cellH = 1, invW = 1, invH = 1;
    int col0 = 0, row0 = 0, cols = 0, rows = 0;
    std::vector<uint8_t> cells;
    std::vector<uint8_t> below;  // a tile in the cell or under it, within the view
    bool At(float x, float y) const;
  };
  // What the camera shows drawn once per look into one grid on the tiles' lattice, so
  // that a probe is one look-up: a cell holds the bits below. Cells a block or a step
  // reaches into are marked, and only there are the blocks tested.
  struct Occupancy {
    static constexpr uint8_t kSolid = 1;  // a ground tile
    static constexpr uint8_t kTrap = 2;   // water or spikes
    static constexpr uint8_t kBelow = 4;  // a ground tile in the cell or under it, in view
    static constexpr uint8_t kBlock = 8;  // a block or step reaches into the cell
    bool valid = false;                   // false: the tile layers do not share one lattice
    // What the cells were drawn from besides the lattice: kept to draw again only on a change.
    bool drawn = false;
    int bottom = 0;
    float sign = 1.0f;
    std::vector<Box> solids;
    float left = 0, top = 0, invW = 1, invH = 1;
    int col0 = 0, row0 = 0, cols = 0, rows = 0;
    float col0f = 0, row0f = 0, colsf = 0, rowsf = 0;  // the same as floats
    std::vector<uint8_t> cells;
    // Per column, bit r for row r: a ground tile, water or spikes, a block's reach (while
    // the drawn rows fit in 64), so that a box's probes test their columns at once.
    bool masks = false;
    // Cells are wide enough that a body's probes, and its feet's, reach at most one
    // column from its middle's (Open relies on it).
    bool open = false;
    std::vector<uint64_t> solidRows, trapRows, blockRows;
    std::vector<uint64_t> filledRows;  // the three together
    // The drawn column of world x and row of y, or -1 outside the drawn cells. Inside
    // them the offsets are positive, so truncation is the floor (the same arithmetic as
    // Grid::At: both name the same cell).
    int Col(float x) const {
      const float u = (x - left) * invW - col0f;
      return u >= 0.0f && u < colsf ? static_cast<int>(u) : -1;
    }
    int Row(float y) const {
      const float v = (top - y) * invH - row0f;
      return v >= 0.0f && v < rowsf ? static_cast<int>(v) : -1;
    }
    uint8_t Cell(int col, int row) const { return cells[static_cast<std::size_t>(row * cols + col)]; }
    // The cell's bits at world (x, y), or -1 outside the drawn cells.
    int At(float x, float y) const {
      const int col = Col(x);
      const int row = Row(y);
      return col >= 0 && row >= 0 ? Cell(col, row) : -1;
    }
  };
  struct Target {
    Box box;
    int weight = 1;  // a bear counts more than a coin
  };
  struct Mover {
    Box box;
    float vx = 0;  // units/s
  };
  struct Mushroom {
    Box box;
    float power = 0;
  };
  struct Sign {
    Box box;
    bool turns = false;  // clawed now, it would turn the cat
  };
  struct View {
    Box rect;
    std::vector<Box> solids;   // blocks and steps, besides the solid tiles
    std::vector<Box> traps;    // spikes, visible crates, cannons, dogs without a claw
    std::vector<Mover> planes;
    std::vector<Target> targets;
    std::vector<Mushroom> mushrooms;
    std::vector<Box> cannons;  // not fired yet
    std::vector<Sign> signs;   // arrow signs not clawed yet
    // The targets by left edge, and the furthest right edge among each one and those
    // before it: a box halves its way to the first it may touch.
    std::vector<std::size_t> targetOrder;
    std::vector<float> targetReach;
  };
  struct Outcome {
    int surviveSteps = 0;
    int score = 0;
    int turns = 0;  // walls and signs that turn the cat; a step not jumped counts twice
    float takeOffX = 0;
    float endX = 1e30f;  // where it ends, if it does
    bool operator==(const Outcome& o) const {
      return surviveSteps == o.surviveSteps && turns == o.turns && score == o.score;
    }
    bool BetterThan(const Outcome& o) const {
      if (surviveSteps != o.surviveSteps) return surviveSteps > o.surviveSteps;
      if (turns != o.turns) return turns < o.turns;
      return score > o.score;
    }
  };

  bool Attach();
  // Drops everything that points into the scene it was attached to.
  void Forget();
  void Look();
  void Draw();
  // Solid ground at (x, y) in the running direction's frame.
  bool Solid(float x, float y) const {
    if (occupancy_.valid) {
      const int c = occupancy_.At(sign_ * x, y);
      if (c >= 0) {
        if ((c & Occupancy::kSolid) != 0) return true;
        return (c & Occupancy::kBlock) != 0 && InBlock(x, y);
      }
    }
    return SolidSlow(x, y);
  }
  // A height looked up once for several probes (a row of the drawn cells, or -1).
  struct ProbeRow {
    float y = 0;
    int row = -1;
  };
  ProbeRow Row(float y) const { return {y, occupancy_.valid ? occupancy_.Row(y) : -1}; }
  // Solid(x, at.y).
  bool Solid(float x, const ProbeRow& at) const {
    if (at.row >= 0) {
      const int col = occupancy_.Col(sign_ * x);
      if (col >= 0) {
        const uint8_t c = occupancy_.Cell(col, at.row);
        if ((c & Occupancy::kSolid) != 0) return true;
        return (c & Occupancy::kBlock) != 0 && InBlock(x, at.y);
      }
    }
    return SolidSlow(x, at.y);
  }
  bool SolidSlow(float x, float y) const;
  bool InBlock(float x, float y) const;
  // A tile of the ground (or, with `trap`, of water and spikes) at world (x, y).
  bool Tile(float worldX, float y, bool trap) const;
  // A box's probe points, three across and three up, and the drawn cells they fall in
  // (-1 outside them): found once for the tests that share them.
  struct BoxProbes {
    float xs[3];
    float ys[3];
    int cols[3];
    int rows[3];
    bool inside;      // all nine in the drawn cells
    bool trapInside;  // the six the harm test probes
  };
  // The look-ups inside the drawn cells are inline (autopilot_shared.h); the rest, and
  // the cells a block reaches into, go to the *Slow forms.
  BoxProbes Probes(const Box& box) const;
  // Nothing drawn in the three columns about the box's middle from its top probe down to
  // where feet standing on its bottom probe: none of its probes, nor theirs, meets a thing.
  bool Open(const Box& box) const;
  // Nothing drawn in the cells from probe point (x0, y0) to (x1, y1): no probe between
  // them finds ground, a block, water or spikes.
  bool Clear(float x0, float y0, float x1, float y1) const;
  // The same with the rows of y1 and y0 (rows count downwards) looked up already.
  bool ClearRows(float x0, float x1, int top, int bottom) const;
  // The drawn columns a step on the ground probes in: every probe about and ahead of a
  // cat standing at x (facing f) lies between x − 0.5 and x + 1.35 (mirrored when it
  // faces back), and cells follow x and y in order, so what holds for all the span's
  // cells in a row holds for each probe there.
  struct Span {
    float lo = 0, hi = 0;  // in the running direction's frame
    int left = -1, right = -1;  // columns; left < 0: not inside the drawn cells
  };
  Span SpanAround(float x, float f) const;
  // Ground in every column of the span at `row`.
  bool FloorAcross(const Span& span, int row) const;
  // Nothing drawn in the span's columns from row `top` down to `bottom`.
  bool EmptyAcross(const Span& span, int top, int bottom) const;
  bool SolidBox(const BoxProbes& probes) const;
  bool SolidBoxSlow(const BoxProbes& probes) const;
  // Water, spikes and traps in the box (its bottom and top probes), planes at time t.
  bool TrapBox(const Box& box, const BoxProbes& probes, float t, bool hiding) const;
  bool TrapBoxSlow(const Box& box, const BoxProbes& probes, float t, bool hiding) const;
  bool TrapObjects(const Box& box, float t, bool hiding) const;
  bool TrapBox(const Box& box, float t, bool hiding) const { return TrapBox(box, Probes(box), t, hiding); }
  // A box of the world in the running direction's frame (x grows ahead of the cat).
  Box Mirror(const Box& b) const {
    return sign_ > 0 ? b : Box{-b.x1, b.y0, -b.x0, b.y1};
  }
  bool PitBelow(float x, float y) const;
  // A prediction under way: the cat's motion and what it has met so far.
  struct SimState {
    float x = 0, y = 0, vx = 0, vy = 0, rate = 0;
    float face = 1.0f;  // −1 once turned round
    bool turnPending = false;
    bool grounded = false;
    autopilot::MetSet taken, used, clawed;  // targets, mushrooms, signs
    float pendingPower = -1.0f;
    float lastGroundY = 0;
    int groundedSteps = 0;
    Outcome out;
    int step = -1;  // the step it stands before
  };
  void StartState(int steps, SimState& s) const;
  // Runs `jumpAt` steps, jumps (if jumpAt >= 0), then plays by reflex until `steps`;
  // from the cat as it is, or from `from`. With `snapshots`, the state before each
  // candidate take-off's step is left there.
  Outcome Simulate(int jumpAt, int steps, bool holdCrouch, bool hiding, const SimState* from = nullptr,
                   std::vector<SimState>* snapshots = nullptr) const;

  void Decide();
  void CloseHint();
  bool ButtonShown(const char* name) const;
  void Tap(const std::string& button);
  void Hold(const std::string& button, bool down);
  void ReleaseTaps();

  // Valid while sceneSerial_ is the engine's: a reload makes new objects.
  std::uint64_t sceneSerial_ = 0;
  PlayManager* playManager_ = nullptr;
  Player* cat_ = nullptr;
  engine::Camera* camera_ = nullptr;
  std::vector<Grid> grids_;
  Occupancy occupancy_;
  View view_;
  std::vector<std::string> tapped_;  // released on the next frame
  bool crouchHeld_ = false;
  bool hideHeld_ = false;
  float sign_ = 1.0f;                // +1 while the cat runs right, −1 while it runs left
  float mass_ = 1.0f;                // the cat's, read when the stage starts
  float gravity_ = 9.81f;            // units/s²: the world's pull × the cat's gravity scale
  float jumpPower_ = 0.0f;           // force = power × 10, for one step
  float planSign_ = 1.0f;            // the direction the plan below was made in
  float jumpTargetX_ = 0.0f;         // planned take-off, when set
  bool hasJumpTarget_ = false;
  double lastAttack_ = -10.0;
  double lastJump_ = -10.0;
  double lastHintPress_ = -10.0;
  int64_t lastPlanStep_ = -100;
  int64_t runStep_ = -100;  // the last "keep running" prediction, and whether it was clean
  bool runClean_ = false;
  Outcome lastRun_;
  float stillX_ = 0.0f;              // where the cat last moved, and since when
  double stillSince_ = 0.0;
  std::vector<std::pair<const void*, float>> lastPlaneX_;  // to measure plane speeds
  // Masks asked for every step.
  engine::LayerMaskCache lookMask_{"Ground", "Passing", "Trap", "Item", "Enemy", "Bullet"};
  engine::LayerMaskCache clawMask_{"Enemy", "Item"};
  engine::LayerMaskCache groundMask_{"Ground"};
  engine::LayerMaskCache passingMask_{"Passing"};
  engine::LayerMaskCache bulletMask_{"Bullet"};
  std::vector<SimState> snapshots_;  // "keep running" at each candidate take-off
  mutable SimState work_;            // the prediction under way
  int64_t presses_ = 0;
  std::string lastPlan_;
};
