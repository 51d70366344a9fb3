/*
 * Turns a contact by the object tagged "Player" into damage on PlayManager, choosing the kind by
 * this object's own name. OnCreate finds PlayManager once, and each contact then starts a Hit
 * sequence of its own.
 */
#include "stage/trap.h"

#include "data/define.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/tilemap_renderer.h"
#include "stage/play_manager.h"

ENGINE_REGISTER_COMPONENT(Trap);

void Trap::OnCreate() {
  if (engine::GameObject* manager = scene().Find("PlayManager")) {
    playManager = manager->GetComponent<PlayManager>();
  }
  // The fall zone is drawn in the editor only.
  fall = scene().Find("Fall");
  // Only the renderer is switched off; the object itself is not deactivated.
  if (fall != nullptr) {
    if (auto* tiles = fall->GetComponent<engine::TilemapRenderer>()) tiles->SetEnabled(false);
  }
}

void Trap::OnTriggerContact(engine::Collider2D& other) {
  StartSequence(Hit(other.gameObject().CompareTag("Player")));
}

engine::Sequence Trap::Hit(bool isPlayer) {
  // In a scene without PlayManager the lookup leaves null, and contacts do nothing.
  if (!isPlayer || playManager == nullptr) co_return;
  const std::string& name = gameObject().name();
  if (name == "Fall" || name == "Water") {
    playManager->DoDamage(Define::Damage::FALL);
  } else if (name == "Trap") {
    playManager->DoDamage(Define::Damage::TRAP);
  } else if (!playManager->CheckHide()) {
    // A flying plane misses a hiding cat.
    playManager->DoDamage(Define::Damage::BULLET);
  }
  co_await engine::NextFrame();
}
