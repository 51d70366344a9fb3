/*
 * Outside calls and key presses become flags in requests_, while OnStart fills the component
 * pointers that the jump, hide and hit sequences work through. Nothing here moves the body.
 * Starting to crouch or hide withdraws the other request. Pointers found at start may stay null.
 */
#include "stage/player.h"

#include "engine/animation/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "flow/audio_manager.h"
#include "stage/play_manager.h"

ENGINE_REGISTER_COMPONENT(Player,
    Field("isPlayStage", &Player::isPlayStage),
    Field("runSpeed", &Player::runSpeed),
    Field("directionValue", &Player::directionValue),
    Field("crouchDisableCollider", &Player::crouchDisableCollider),
    Field("ceilingCheckRange", &Player::ceilingCheckRange),
    Field("jumpPower", &Player::jumpPower),
    Field("ceilingCheck", &Player::markers, &CatMarkers::ceilingCheck),
    Field("groundCheck", &Player::markers, &CatMarkers::groundCheck),
    Field("returnCheckTop", &Player::markers, &CatMarkers::returnCheckTop),
    Field("returnCheckBottom", &Player::markers, &CatMarkers::returnCheckBottom),
    Field("returnCheckTopBack", &Player::markers, &CatMarkers::returnCheckTopBack),
    Field("returnCheckBottomBack", &Player::markers, &CatMarkers::returnCheckBottomBack));

void Player::DoJump(float power) {
  requests_.crouch = false;
  // CatJump adds this to jumpPower, multiplies by 10 and then resets it: with a base of 185, a
  // power of 20 gives 2050. Zero also makes it play the jump sound.
  requests_.extraJumpPower = power;
  requests_.jump = true;
}

void Player::DoForceJump(float power) {
  requests_.extraJumpPower = power;
  requests_.forceJump = true;
  requests_.crouch = false;
  requests_.jump = true;
}

void Player::DoCrouchStart() {
  requests_.crouch = true;
  requests_.hide = false;
}

void Player::DoCrouchEnd() { requests_.crouch = false; }

void Player::DoHideStart() {
  requests_.hide = true;
  requests_.crouch = false;
}

// DisplayHideEffect tests this flag before each fade step, so clearing it stops a fade in
// progress.
void Player::DoHideEnd() { requests_.hide = false; }

void Player::DoAttack() {
  // OnInput reacts only to the press, so a crouch or hide key still held does not bring the stance
  // back.
  requests_.hide = false;
  requests_.crouch = false;
  requests_.attack = true;
}

void Player::DoTurn() { requests_.turn = true; }

void Player::DoDie() {
  requests_.die = true;
  if (material != nullptr) material->sortingLayer = "Effect";
}

void Player::StartPlay() {
  runSpeed = Define::CatRunSpeed;
  isPlayStage = true;
  directionValue = -1;
}

void Player::OnStart() {
  if (engine::GameObject* manager = scene().Find("PlayManager")) {
    playManager = manager->GetComponent<PlayManager>();
  }
  rgbody = GetComponent<engine::Rigidbody2D>();
  animator = GetComponent<engine::Animator>();

  sensors_.Attach(markers, scene().physicsLayers());

  material = GetComponent<engine::SpriteRenderer>();

  // The claw is built by the stage set-up, which runs before the cat starts.
  attackEffects.clear();
  // With no claw the list stays empty and CatAttack ends at once, without a sound.
  if (playManager != nullptr && playManager->attackEffect != nullptr) {
    attackEffects.push_back(playManager->attackEffect);
  }
}

void Player::OnInput() {
  const engine::Input& input = scene().input();
  // Lookup by name runs again only when the scene hands out a different Input object.
  if (buttonsOf_ != &input) {
    buttonsOf_ = &input;
    attackButton_ = input.FindButton("Attack");
    jumpButton_ = input.FindButton("Jump");
    crouchButton_ = input.FindButton("Crouch");
    hideButton_ = input.FindButton("Hide");
  }
  // Order settles presses in the same frame: a crouch outlasts an attack or jump, and hide
  // replaces crouch.
  if (input.GetButtonDown(attackButton_)) DoAttack();
  if (input.GetButtonDown(jumpButton_)) DoJump(0.0f);
  if (input.GetButtonDown(crouchButton_)) {
    DoCrouchStart();
  } else if (input.GetButtonUp(crouchButton_)) {
    DoCrouchEnd();
  }
  if (input.GetButtonDown(hideButton_)) {
    DoHideStart();
  } else if (input.GetButtonUp(hideButton_)) {
    DoHideEnd();
  }
}

void Player::PlaySound(const char* name) const {
  AudioManager::PlayEffect(name);
}

void Player::SetHideValue(float value) {
  if (material != nullptr) material->SetFloat(engine::SpriteRenderer::kHideValue, value);
}

// DisplayHideEffect reads back its own last result, so with 0.02 s steps the fade goes from 0.7 to
// 0.632, then to about 0.501.
float Player::HideValue() const {
  return material != nullptr ? material->GetFloat(engine::SpriteRenderer::kHideValue) : HIDE_MAX_VALUE;
}
