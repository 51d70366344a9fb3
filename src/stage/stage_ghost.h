#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/sprite_sheet.h"
#include "stage/ghost_track.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine
class Player;

// The best run of this stage as a translucent cat beside the player, and the recording
// of this run to replace it when it clears better (GhostTrack::IsBetterThan).
//
// PlayManager adds it (on an object of its own, "Ghost") only when the player's ghost
// setting is on, so a stage without it does nothing extra. Every physics step in play it
// appends the cat's sample and moves the ghost to the best run's sample of the same step:
// both count from "GO", so the two cats start together and the ghost shows where the best
// run was at that moment. The ghost is a sprite and nothing else: no body, no collider,
// never seen by the stage's actors. At the clear PlayManager hands over the stars and
// coins (StageCleared), and the recording is written if it is the better run.
class StageGhost : public engine::Component {
 public:
  static constexpr float kGhostAlpha = 0.4f;         // of the ghost cat's colour
  static constexpr float kHiddenGhostAlpha = 0.15f;  // while the best run's cat hid
  static constexpr int kSortingOrderBelowCat = -1;   // drawn behind the player's cat

  // The clear of this run: writes the recording when it beats the kept best (or there is
  // none). Called once by PlayManager when the stars are known.
  void StageCleared(int stars, int coins);

  const std::optional<GhostTrack>& best() const { return best_; }
  const GhostTrack& recording() const { return recording_; }
  engine::GameObject* ghostCat() const { return ghostCat_; }

  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  void ShowSample(std::size_t step);

  Player* cat_ = nullptr;
  engine::SpriteRenderer* catRenderer_ = nullptr;
  std::optional<GhostTrack> best_;
  GhostTrack recording_;
  engine::GameObject* ghostCat_ = nullptr;
  engine::SpriteRenderer* ghostRenderer_ = nullptr;
  engine::SpriteSheetPtr baseSheet_;  // the cat template's sheet, whose frames the samples name
  bool recordingDone_ = false;  // play ended: nothing more is appended
  bool saved_ = false;
};
