#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class TilemapRenderer;
}  // namespace engine

class PlayManager;
class Player;

// Plays a stage the way a player does: it looks at what the camera shows and presses the
// named buttons "Jump", "Attack", "Crouch" and "Hide" (which the cat turns into DoJump,
// DoAttack, DoCrouchStart/End, DoHideStart/End), and it closes a hint with the button the
// hint points at. It never moves the cat or changes the game's state itself, so a run it
// plays can be recorded and replayed like a human's. A control is used only once its
// on-screen button is shown.
//
// What it sees, inside the camera view only: the ground and ceilings (solid tiles and
// blocks, the wooden steps), water, spikes, visible crates and cannons, dogs, paper
// planes, mushrooms, coins and bears. On the ground it predicts the cat's path for the
// next second and a half with the cat's own jump and run numbers (src/stage/player.h)
// for "keep running" and for "jump after k more steps", and jumps when jumping now is
// the middle of the best window: the one that survives longest, then collects the most
// coins and bears. A clean "keep running" or an unchanged plan whose take-off is not
// close yet is weighed again only every few physics steps. Dogs and cannons in reach
// get the claw (a cannon is clawed and jumped in one go), low ceilings and head-high
// planes a crouch; a cat standing still on the ground is caught on something and jumps.
//
// Lives on a persistent object made before "Stage" opens (StageLauncher); the result
// line is StageReport's.
class Autopilot : public engine::Component {
 public:
  // ---- what it assumes about the cat (content values of Prefabs/Cats/Cat) -------------
  static constexpr float kRunSpeed = 6.0f;         // units/s
  static constexpr float kCrouchSpeed = 4.2f;      // units/s
  static constexpr float kGravity = 9.81f * 4.6f;  // units/s² (gravity × gravityScale)
  static constexpr float kMass = 2.35f;
  static constexpr float kJumpPower = 185.0f;      // force = power × 10, for one step
  static constexpr float kHalfWidth = 0.45f;       // body half width
  static constexpr float kHeight = 1.1f;           // standing
  static constexpr float kCrouchHeight = 0.6f;
  // ---- planning ------------------------------------------------------------------------
  static constexpr int kLatencySteps = 0;          // steps before the jump step: a press acts in the next
  static constexpr int kCandidates = 16;           // later take-offs looked at
  static constexpr int kCandidateStride = 2;       // steps between two of them
  static constexpr int kAfterSteps = 45;           // steps looked at after the last one
  // The claw goes out when a target's box reaches into this stretch ahead of the cat (a
  // dog's centre then is about 1.4-1.8 units ahead: the claw, out 0.2 s, meets its leap).
  static constexpr float kAttackNear = 1.0f;
  static constexpr float kAttackFar = 1.4f;
  static constexpr float kAttackRepeatSeconds = 0.3f;
  static constexpr float kJumpRepeatSeconds = 0.12f;  // the press needs a moment to act
  // Claw and jump together when an unfired cannon's near edge is this far ahead: the two
  // act two steps later, 0.24 on, where the claw (out to 1.05 ahead) reaches it and the
  // jump still clears it (the cat's front passes its edge 0.6 after the take-off).
  static constexpr float kCannonPressDistance = 1.2f;
  // Take-offs are weighed again after this many physics steps, or every step once the
  // planned one is this close or the "keep running" outcome changes.
  static constexpr int64_t kReplanSteps = 3;
  static constexpr float kReplanNear = 0.6f;
  static constexpr float kStuckSeconds = 0.25f;       // standing still this long: caught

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
  struct View {
    Box rect;
    std::vector<Box> solids;   // blocks and steps, besides the solid tiles
    std::vector<Box> traps;    // spikes, visible crates, cannons, dogs without a claw
    std::vector<Mover> planes;
    std::vector<Target> targets;
    std::vector<Mushroom> mushrooms;
    std::vector<Box> cannons;  // not fired yet
  };
  struct Outcome {
    int surviveSteps = 0;
    int score = 0;
    float takeOffX = 0;
    float endX = 1e30f;  // where it ends, if it does
    bool operator==(const Outcome& o) const { return surviveSteps == o.surviveSteps && score == o.score; }
    bool BetterThan(const Outcome& o) const {
      return surviveSteps != o.surviveSteps ? surviveSteps > o.surviveSteps : score > o.score;
    }
  };

  bool Attach();
  // Drops everything that points into the scene it was attached to.
  void Forget();
  void Look();
  bool Solid(float x, float y) const;
  bool SolidBox(const Box& box) const;
  bool TrapBox(const Box& box, float t) const;
  bool PitBelow(float x, float y) const;
  // Runs `runSteps` steps, jumps (if jumpAt >= 0), then plays by reflex until `steps`.
  Outcome Simulate(int jumpAt, int steps, bool holdCrouch) const;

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
  View view_;
  std::vector<std::string> tapped_;  // released on the next frame
  bool crouchHeld_ = false;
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
  int64_t presses_ = 0;
  std::string lastPlan_;
};
