/*
 * Records the player's cat and replays the kept track beside it. The start step finds the cat
 * through PlayManager, loads the track and builds the ghost sprite if there is one. In play, each
 * physics step appends a sample and shows the kept sample of the same index, so the length of the
 * recording is the clock for both. StageCleared completes the recording and decides whether it is
 * written.
 */
#include "stage/stage_ghost.h"

#include <cmath>

#include "data/play_info.h"
#include "engine/animation/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "stage/play_manager.h"
#include "stage/player.h"

ENGINE_REGISTER_COMPONENT(StageGhost);

void StageGhost::OnStart() {
  engine::GameObject* manager = scene().Find("PlayManager");
  auto* playManager = manager != nullptr ? manager->GetComponent<PlayManager>() : nullptr;
  engine::GameObject* catObject = playManager != nullptr ? playManager->player : nullptr;
  cat_ = catObject != nullptr ? catObject->GetComponent<Player>() : nullptr;
  catRenderer_ = catObject != nullptr ? catObject->GetComponent<engine::SpriteRenderer>() : nullptr;
  const auto stage = PlayInfo::GetCurrentStage();
  if (cat_ == nullptr || catRenderer_ == nullptr || stage == nullptr) {
    engine::Log::Error("StageGhost: no cat or stage; no ghost in this run");
    // This stops the physics step at its first test, so the recording stays empty and StageCleared
    // writes nothing.
    recordingDone_ = true;
    return;
  }
  recording_.stageNumber = stage->stageNumber;
  recording_.sheet = catRenderer_->GetTexture(engine::SpriteRenderer::kSpriteSheet);
  best_ = GhostTrack::Load(GhostTrack::PathFor(stage->stageNumber));
  // Without a usable track the run is still recorded; ghostCat_ stays null and ShowSample returns
  // at once.
  if (!best_ || best_->samples.empty()) return;

  // The ghost cat: a sprite of the best run's cat sheet, nothing more.
  ghostCat_ = &scene().CreateObject("GhostCat", &gameObject());
  ghostRenderer_ = ghostCat_->AddComponent<engine::SpriteRenderer>();
  ghostRenderer_->sortingLayer = catRenderer_->sortingLayer;
  ghostRenderer_->sortingOrder = catRenderer_->sortingOrder + kSortingOrderBelowCat;
  ghostRenderer_->sprite = catRenderer_->sprite;
  if (catRenderer_->sprite != nullptr) baseSheet_ = engine().resources().LoadSpriteSheet(catRenderer_->sprite->texturePath);
  // The best run may have used another cat's sheet. If that one cannot be set, the ghost wears the
  // sheet of the current cat.
  if (!best_->sheet.empty() && !ghostRenderer_->SetTexture(engine::SpriteRenderer::kSpriteSheet, best_->sheet)) {
    ghostRenderer_->SetTexture(engine::SpriteRenderer::kSpriteSheet, recording_.sheet);
  }
  // Puts the ghost at the first sample before play begins.
  ShowSample(0);
}

void StageGhost::ShowSample(std::size_t step) {
  if (ghostCat_ == nullptr || !best_) return;
  // A track of 600 samples shows steps 0 to 599; step 600 hides the ghost.
  if (step >= best_->samples.size()) {
    ghostCat_->SetActive(false);  // the best run is over: it reached the goal
    return;
  }
  const GhostTrack::Sample& sample = best_->samples[step];
  const engine::Vec3 scale = cat_->gameObject().transform().localScale();
  ghostCat_->transform().SetPosition({sample.x, sample.y, 0.0f});
  // The size comes from the live cat, the direction from the sample: the absolute value drops the
  // live cat's own facing.
  ghostCat_->transform().SetLocalScale({std::fabs(scale.x) * static_cast<float>(sample.facing), scale.y, scale.z});
  // The frame of the cat template's own sheet; the sheet override shows the look.
  if (baseSheet_ != nullptr) {
    // A frame the sheet does not have leaves the previous sprite showing.
    if (engine::SpritePtr frame = baseSheet_->Frame(sample.frame)) ghostRenderer_->sprite = frame;
  }
  ghostRenderer_->color = {1.0f, 1.0f, 1.0f, (sample.flags & GhostTrack::kHiddenFlag) ? kHiddenGhostAlpha : kGhostAlpha};
}

void StageGhost::OnPhysicsStep() {
  if (recordingDone_ || cat_ == nullptr) return;
  if (!cat_->isPlayStage) {
    // Before "GO" nothing is recorded; after the end of play nothing more is, and the
    // ghost leaves the clear or fail scene to the player's cat.
    if (!recording_.samples.empty()) {
      recordingDone_ = true;
      if (ghostCat_ != nullptr) ghostCat_->SetActive(false);
    }
    return;
  }
  // At the cap the recording stops growing and ShowSample is skipped too, so the ghost keeps its
  // last pose.
  if (recording_.samples.size() >= GhostTrack::kMaxSteps) return;
  const engine::Transform& tf = cat_->gameObject().transform();
  const engine::Vec3 position = tf.position();
  GhostTrack::Sample sample;
  sample.x = position.x;
  sample.y = position.y;
  // Player turns the cat by the sign of its x scale, so the facing is read back from there.
  sample.facing = tf.localScale().x < 0.0f ? -1 : 1;
  if (cat_->animator != nullptr) sample.state = GhostTrack::StateIndex(cat_->animator->currentStateName());
  if (catRenderer_->sprite != nullptr && catRenderer_->sprite->frameIndex >= 0) {
    sample.frame = static_cast<std::uint8_t>(catRenderer_->sprite->frameIndex);
  }
  if (cat_->isHide()) sample.flags |= GhostTrack::kHiddenFlag;
  recording_.samples.push_back(sample);
  ShowSample(recording_.samples.size() - 1);  // the best run at this same step
}

void StageGhost::StageCleared(int stars, int coins) {
  if (saved_ || recording_.samples.empty()) return;
  // Set before the comparison, so a second call does nothing even when this run was not better.
  saved_ = true;
  // Stars and coins go in first, so the recording is complete when it is compared and written.
  recording_.stars = stars;
  recording_.coins = coins;
  if (best_ && !recording_.IsBetterThan(*best_)) return;
  if (recording_.Save(GhostTrack::PathFor(recording_.stageNumber))) {
    engine::Log::Info("Ghost kept: stage " + std::to_string(recording_.stageNumber) + ", " +
                      std::to_string(recording_.samples.size()) + " steps");
  }
}
