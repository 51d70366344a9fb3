/*
 * Passes a contact of the claw on to the object touched, choosing the reaction by its tag and
 * doing nothing if the matching component is absent.
 */
#include "stage/player_attack.h"

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "stage/enemy.h"
#include "stage/item.h"

ENGINE_REGISTER_COMPONENT(PlayerAttack,
    Field("attackStatus", &PlayerAttack::attackStatus,
          EnumNames<PlayerAttack::Status>{{"CLAW", PlayerAttack::Status::CLAW}}));

namespace {
constexpr int32_t kClawDamage = 1;
}

void PlayerAttack::OnTriggerContact(engine::Collider2D& other) {
  engine::GameObject& target = other.gameObject();
  // Only this branch depends on attackStatus; cannons and arrow signs react whatever its value.
  if (target.CompareTag("Enemy") && attackStatus == Status::CLAW) {
    if (auto* enemy = target.GetComponent<Enemy>()) enemy->DoDamage(kClawDamage);
  }
  if (target.CompareTag("Cannon")) {
    if (auto* item = target.GetComponent<Item>()) item->DoFire();
  }
  if (target.CompareTag("ArrowSign")) {
    if (auto* item = target.GetComponent<Item>()) item->DoTurn();
  }
}
