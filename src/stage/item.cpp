/*
 * Gives a stage object its effect when the cat touches it, chosen by itemStatus. OnCreate looks up
 * PlayManager and prepares the cannon's fire; the first contact with the cat then runs one branch
 * of OnTriggerContact, which calls PlayManager directly or starts a short sequence. A coin counter
 * also reacts to flying coin images, without the one-time limit. DoFire and DoTurn share
 * isComplete, so whichever runs first blocks both from then on.
 */
#include "stage/item.h"

#include "data/define.h"
#include "data/play_info.h"
#include "engine/animation/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "flow/audio_manager.h"
#include "stage/play_manager.h"

ENGINE_REGISTER_COMPONENT(Item,
    Field("itemStatus", &Item::itemStatus,
          EnumNames<Item::Status>{{"START", Item::Status::START},
                                  {"GOAL", Item::Status::GOAL},
                                  {"BOSS", Item::Status::BOSS},
                                  {"BEAR", Item::Status::BEAR},
                                  {"COIN", Item::Status::COIN},
                                  {"HINT", Item::Status::HINT},
                                  {"WARNING", Item::Status::WARNING},
                                  {"CANNON", Item::Status::CANNON},
                                  {"BLUE_MUSHROOM", Item::Status::BLUE_MUSHROOM},
                                  {"RED_MUSHROOM", Item::Status::RED_MUSHROOM},
                                  {"ARROW_SIGN", Item::Status::ARROW_SIGN},
                                  {"STAIR", Item::Status::STAIR},
                                  {"COIN_COUNTER", Item::Status::COIN_COUNTER}}),
    Field("itemValue", &Item::itemValue),
    Field("itemObject", &Item::itemObject));

namespace {

constexpr const char* kFireTemplate = "Prefabs/Effects/Fire";

// The action taught on a stage; only the stages that introduce one have a hint.
Define::Action ActionOfStage(int stageNumber) {
  using Stage = Define::ActionStage;
  using Action = Define::Action;
  // A number that matches none of the listed stages gives NONE, which is passed on like any other
  // action.
  switch (static_cast<Stage>(stageNumber)) {
    case Stage::JUMP: return Action::JUMP;
    case Stage::ATTACK: return Action::ATTACK;
    case Stage::CROUCH: return Action::CROUCH;
    case Stage::BOSS_ATTACK: return Action::BOSS_ATTACK;
    case Stage::TURN: return Action::TURN;
    case Stage::HIDE: return Action::HIDE;
    case Stage::SUPER_JUMP: return Action::SUPER_JUMP;
    case Stage::ARROW_SIGN: return Action::ARROW_SIGN;
    default: return Action::NONE;
  }
}

}  // namespace

void Item::OnCreate() {
  if (engine::GameObject* manager = scene().Find("PlayManager")) {
    playManager = manager->GetComponent<PlayManager>();
  }
  animator = GetComponent<engine::Animator>();

  if (itemStatus == Status::CANNON) {
    // Created early and kept inactive, so DoFire only has to place and show it. The result may be
    // null, hence the tests here and there.
    effectObject = scene().Instantiate(kFireTemplate);
    if (effectObject != nullptr) effectObject->SetActive(false);
  }
}

void Item::OnTriggerContact(engine::Collider2D& other) {
  engine::GameObject& otherObject = other.gameObject();
  if (isFirst && otherObject.CompareTag("Player")) {
    // Cleared before the effect runs, so a further contact with the cat cannot repeat it, even
    // while a pickup sequence is still waiting. Types with an empty branch use it up too.
    isFirst = false;
    switch (itemStatus) {
      case Status::GOAL:
        if (playManager != nullptr) playManager->DoClearStage();
        break;
      case Status::BEAR:
        AudioManager::PlayEffect("EnemyDamage");
        StartSequence(PickupBear());
        break;
      case Status::COIN:
        AudioManager::PlayEffect("Coin");
        StartSequence(PickupCoin());
        break;
      case Status::HINT: {
        AudioManager::PlayEffect("Button1");
        const auto stage = PlayInfo::GetCurrentStage();
        const Define::Action action = ActionOfStage(stage != nullptr ? stage->stageNumber : 0);
        // PlayManager supplies the sequence, but it is started on this item.
        if (playManager != nullptr) StartSequence(playManager->DisplayActionHint(action, &gameObject()));
        break;
      }
      case Status::CANNON:
        AudioManager::PlayEffect("Explode");
        if (playManager != nullptr) playManager->DoBossRunaway();
        break;
      case Status::BLUE_MUSHROOM:
        AudioManager::PlayEffect("SuperJump");
        DoSuperJump();
        break;
      case Status::STAIR:
        if (itemObject != nullptr) {
          // CatSensors tests the "Ground" layer, so from here on the linked object counts as
          // ground, wall and ceiling for the cat. Before the touch it does so only if its template
          // already put it there.
          itemObject->SetLayer(scene().physicsLayers().NameToLayer("Ground"));
          if (auto* renderer = itemObject->GetComponent<engine::SpriteRenderer>()) {
            renderer->sortingLayer = "Foreground";
          }
        }
        break;
      // These are listed instead of using a default, so that a compiler warning can point out a
      // Status added later without a branch.
      case Status::START:
      case Status::BOSS:
      case Status::WARNING:
      case Status::RED_MUSHROOM:
      case Status::ARROW_SIGN:
      case Status::COIN_COUNTER:
        break;
    }
  }

  // Coins count when their flying image reaches the counter; no one-time limit here.
  if (otherObject.CompareTag("CoinPickup") && itemStatus == Status::COIN_COUNTER) {
    if (playManager != nullptr) playManager->AddCoinPoint();
    // Only the picture is turned off; the flying object itself stays active.
    if (auto* image = otherObject.GetComponent<engine::Image>()) image->SetEnabled(false);
  }
}

// Ends the stage as a touched goal does, but neither tests nor clears isFirst.
void Item::ClearStage() {
  if (playManager != nullptr) playManager->DoClearStage();
}

engine::Sequence Item::PickupBear() {
  if (animator != nullptr) animator->SetTrigger("Damaged");
  if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
  if (playManager != nullptr) playManager->AddBearPoint();
  // Changes nothing in the game, but the co_await makes this function a coroutine; without one it
  // would have to return a Sequence itself.
  co_await engine::NextFrame();
}

engine::Sequence Item::PickupCoin() {
  co_await engine::Wait(kCoinPickupDelay);
  if (playManager != nullptr) playManager->PickupCoin(transform().position());
  // Comes last because the position is still needed for the call above. The coin stays visible
  // during the delay.
  gameObject().SetActive(false);
}

void Item::DoSuperJump() {
  if (animator != nullptr) animator->SetTrigger("MushroomJump");
  const engine::Vec3 p = transform().position();
  // The rise is added to the current height and not taken back here, so each call lifts the
  // mushroom further; on contact, isFirst limits it to one.
  transform().SetPosition({p.x, p.y + kMushroomRise, 0.0f});
  if (playManager != nullptr) playManager->DoSuperJump(itemValue);
}

void Item::DoFire() {
  if (isComplete) return;
  isComplete = true;
  if (effectObject != nullptr) {
    effectObject->SetActive(true);
    engine::Transform& fire = effectObject->transform();
    // The turn is added to the rotation the effect already has, so it relies on isComplete to
    // happen once.
    fire.SetRotation(fire.rotation() + kFireSpinDegrees);
    const engine::Vec3 p = transform().position();
    fire.SetPosition({p.x + kFireOffsetX, p.y + kFireOffsetY, p.z});
  }
  if (animator != nullptr) animator->SetTrigger("Fire");
  if (playManager != nullptr) playManager->DoBossDamage(1);
}

void Item::DoTurn() {
  if (isComplete) return;
  isComplete = true;
  if (animator != nullptr) animator->SetTrigger("Damaged");
  // The item is already used up and animated at this point; without a PlayManager just the turn is
  // left out.
  if (playManager == nullptr) return;
  // Reduces the scale to a sign, with 0 counting as 1. An item at scale -1 turns a cat whose
  // direction is 1 and leaves one at -1 as it is.
  const int sign = transform().localScale().x < 0.0f ? -1 : 1;
  if (sign != playManager->GetPlayerDirection()) playManager->DoTurn();
}
