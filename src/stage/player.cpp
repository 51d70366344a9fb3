#include "stage/player.h"

#include <string>

#include "engine/core/component_registry.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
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
    Field("jumpPower", &Player::jumpPower));

namespace {

engine::Transform* MarkerChild(engine::GameObject& cat, const char* name) {
  engine::GameObject* child = cat.FindDescendant(name);
  if (child == nullptr) {
    engine::Log::Error(std::string("Player: marker child \"") + name + "\" missing");
    return nullptr;
  }
  return &child->transform();
}

}  // namespace

void Player::DoJump(float power) {
  doCrouch = false;
  extraJumpPower = power;
  doJump = true;
}

void Player::DoForceJump(float power) {
  extraJumpPower = power;
  isForceJump = true;
  doCrouch = false;
  doJump = true;
}

void Player::DoCrouchStart() {
  doCrouch = true;
  doHide = false;
}

void Player::DoCrouchEnd() { doCrouch = false; }

void Player::DoHideStart() {
  doHide = true;
  doCrouch = false;
}

void Player::DoHideEnd() { doHide = false; }

void Player::DoAttack() {
  doHide = false;
  doCrouch = false;
  doAttack = true;
}

void Player::DoTurn() { isReturn = true; }

void Player::DoDie() {
  doDie = true;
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

  ceilingCheck = MarkerChild(gameObject(), "CeilingCheck");
  groundCheck = MarkerChild(gameObject(), "GroundCheck");
  returnCheckTop = MarkerChild(gameObject(), "ReturnCheckTop");
  returnCheckBottom = MarkerChild(gameObject(), "ReturnCheckBottom");
  returnCheckTopBack = MarkerChild(gameObject(), "ReturnCheckTopBack");
  returnCheckBottomBack = MarkerChild(gameObject(), "ReturnCheckBottomBack");

  material = GetComponent<engine::SpriteRenderer>();

  // The claw is built by the stage set-up, which runs before the cat starts.
  attackEffects.clear();
  if (playManager != nullptr && playManager->attackEffect != nullptr) {
    attackEffects.push_back(playManager->attackEffect);
  }

  groundMask_ = scene().physicsLayers().LayerMask({"Ground"});
  trapMask_ = scene().physicsLayers().LayerMask({"Trap"});
}

void Player::OnInput() {
  const engine::Input& input = scene().input();
  if (input.GetButtonDown("Attack")) DoAttack();
  if (input.GetButtonDown("Jump")) DoJump(0.0f);
  if (input.GetButtonDown("Crouch")) {
    DoCrouchStart();
  } else if (input.GetButtonUp("Crouch")) {
    DoCrouchEnd();
  }
  if (input.GetButtonDown("Hide")) {
    DoHideStart();
  } else if (input.GetButtonUp("Hide")) {
    DoHideEnd();
  }
}

void Player::PlaySound(const char* name) const {
  if (AudioManager::instance != nullptr) AudioManager::instance->Play(name, false);
}

void Player::SetHideValue(float value) {
  if (material != nullptr) material->SetFloat(engine::SpriteRenderer::kHideValue, value);
}

float Player::HideValue() const {
  return material != nullptr ? material->GetFloat(engine::SpriteRenderer::kHideValue) : HIDE_MAX_VALUE;
}
