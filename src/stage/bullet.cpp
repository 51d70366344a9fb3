/*
 * Acts as a one-shot trigger zone: the plane is instantiated hidden at creation, and the first
 * qualifying contact with the cat shows a warning, places the plane and hands it to PlayManager to
 * fire. The sign of the zone's x scale, kept in direction, decides which side the plane starts
 * from and which way it faces. The zone then deactivates itself.
 */
#include "stage/bullet.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider_2d.h"
#include "stage/play_manager.h"

ENGINE_REGISTER_COMPONENT(Bullet,
    Field("enemyStatus", &Bullet::enemyStatus,
          EnumNames<Bullet::Status>{{"PAPER_PLANE", Bullet::Status::PAPER_PLANE}}),
    Field("isManualPosX", &Bullet::isManualPosX),
    Field("isManualPosY", &Bullet::isManualPosY),
    Field("posX", &Bullet::posX),
    Field("posY", &Bullet::posY));

namespace {
constexpr const char* kPaperPlaneTemplate = "Prefabs/Bullets/PaperPlane";
}

void Bullet::OnCreate() {
  if (engine::GameObject* manager = scene().Find("PlayManager")) {
    playManager = manager->GetComponent<PlayManager>();
  }
  direction = transform().lossyScale().x;
  if (enemyStatus == Status::PAPER_PLANE) {
    bullet = scene().Instantiate(kPaperPlaneTemplate);
    if (bullet != nullptr) bullet->SetActive(false);
  }
}

void Bullet::OnTriggerContact(engine::Collider2D& other) {
  engine::GameObject& cat = other.gameObject();
  if (isFire || !cat.CompareTag("Player")) return;
  // Fires only at a cat running towards the side the plane comes from.
  if (cat.transform().lossyScale().x == transform().lossyScale().x) return;
  isFire = true;

  const engine::Vec3 zone = transform().position();
  if (!isManualPosY) posY = zone.y;
  const engine::Vec3 target{zone.x, posY, 0.0f};
  // Start and target share posY, so they are level. direction is the scale itself, not just its
  // sign: -1 starts the plane kStartDistance to the left of the zone, and 2 would double the
  // distance.
  if (!isManualPosX) posX = zone.x + direction * kStartDistance;
  if (playManager != nullptr) playManager->DisplayWarning(target, direction);

  if (bullet != nullptr) {
    bullet->transform().SetPosition({posX, posY, 0.0f});
    // The plane is drawn flying left; mirror it when it comes from the left.
    const engine::Vec3 scale = bullet->transform().localScale();
    // Taking the absolute value first drops any sign the template's scale has, so the facing
    // depends on direction alone.
    bullet->transform().SetLocalScale({direction < 0.0f ? -std::abs(scale.x) : std::abs(scale.x), scale.y, scale.z});
    bullet->SetActive(true);
    if (playManager != nullptr) playManager->DoFire(bullet, target);
  }
  gameObject().SetActive(false);
}
