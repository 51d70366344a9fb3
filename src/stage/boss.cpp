/*
 * Drives a boss by writing its position relative to the cat on each physics step: first an
 * overtaking phase, then a fixed lead, during which a box query around the launcher finds
 * obstacles to throw and markers to jump at. DoPrepare has to run first, because isPrepare holds
 * the step back. DoDie clears isAlive, which stops the step and leaves the position to its own
 * slide, while DoRunaway only raises extraSpeed and lets the step carry the boss away.
 */
#include "stage/boss.h"

#include "data/common.h"
#include "engine/animation/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "stage/play_manager.h"

ENGINE_REGISTER_COMPONENT(Boss,
    Field("bossHP", &Boss::bossHP),
    Field("bossType", &Boss::bossType,
          EnumNames<Boss::BossType>{{"RUN", Boss::BossType::RUN}, {"FLY", Boss::BossType::FLY}}),
    Field("lanchHeight", &Boss::lanchHeight),
    Field("extraSpeed", &Boss::extraSpeed),
    Field("jumpPower", &Boss::jumpPower),
    Field("detectRange", &Boss::detectRange),
    Field("launcher", &Boss::launcher),
    Field("bearPosition", &Boss::bearPosition));

namespace {
// Equal positions, as a vector comparison with the engine's tolerance.
constexpr float kArriveDistance = 0.00001f;  // units
}  // namespace

void Boss::OnCreate() {
  if (engine::GameObject* manager = scene().Find("PlayManager")) {
    playManager = manager->GetComponent<PlayManager>();
  }
  rgbody = GetComponent<engine::Rigidbody2D>();
  animator = GetComponent<engine::Animator>();
  player = scene().Find("Player");

  // Obstacles stay invisible until thrown.
  for (engine::GameObject* obstacle : scene().FindObjectsWithTag("Launch")) {
    // Only the alpha goes to 0; the objects stay active, so the launcher's query can still find
    // them.
    if (auto* renderer = obstacle->GetComponent<engine::SpriteRenderer>()) {
      renderer->materialColor = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    }
  }
}

void Boss::DoPrepare() {
  isPrepare = false;
  // Overtakes the cat without pushing it.
  gameObject().SetLayer(scene().physicsLayers().NameToLayer("Passing"));
}

void Boss::OnPhysicsStep() {
  if (!isAlive) return;
  if (bossType == BossType::FLY) transform().SetLocalRotation(0.0f);
  if (isPrepare) return;
  if (player == nullptr) player = scene().Find("Player");
  if (player == nullptr) return;

  const float c = player->transform().position().x;
  const engine::Vec3 p = transform().position();
  if (isDepart) {
    const float dt = engine::Time::kFixedDeltaTime;
    // The aim lies 8 units beyond the lead that ends this phase. A lerp slows as it nears its
    // target, so aiming at the lead itself would make the boss creep up to it; with c = 0 and
    // extraSpeed 0, it is still pulled by (16 - 8) * dt when it crosses 8.
    transform().SetPosition(engine::Lerp(p, engine::Vec3{c + kDepartAim + extraSpeed, p.y, 0.0f}, dt));
    if (transform().position().x >= c + kLead + extraSpeed) {
      isDepart = false;
      gameObject().SetLayer(scene().physicsLayers().NameToLayer("Enemy"));
    }
    return;
  }

  // Running: a fixed lead; the height is left to gravity and jumps.
  transform().SetPosition({c + kLead + extraSpeed, p.y, 0.0f});
  LookForObstacles();
}

// Handles at most one tagged object per call. Its tag is cleared at once, so the query of the next
// step, which may still overlap it, passes it over.
void Boss::LookForObstacles() {
  if (launcher == nullptr) return;
  const engine::Vec3 from = launcher->transform().position();
  const auto found = scene().physics().OverlapBox(from.xy(), detectRange, 0.0f,
                                                  scene().physicsLayers().LayerMask({"Trap"}));
  for (engine::Collider2D* collider : found) {
    engine::GameObject& target = collider->gameObject();
    if (&target == &gameObject()) continue;
    if (target.CompareTag("Launch")) {
      if (animator != nullptr && !animator->IsCurrentState("BossAttack")) animator->SetTrigger("BossAttack");
      target.SetTag("Untagged");  // thrown once
      // The obstacle's present position is read before the throw moves it and serves as the
      // landing point, so it flies from the launcher to where it was placed.
      StartSequence(Common::LaunchObject(&target, from, target.transform().position(), lanchHeight,
                                         kLaunchUpSeconds, kLaunchDelaySeconds));
      return;
    }
    if (target.CompareTag("Fly")) {
      target.SetTag("Untagged");
      target.SetActive(false);
      if (rgbody != nullptr) {
        // Clearing the motion first makes the jump independent of whether the boss was rising or
        // falling. A jumpPower of 1 gives a force of 10000.
        rgbody->SetVelocity({0.0f, 0.0f});
        rgbody->SetAngularVelocity(0.0f);
        rgbody->AddForce({0.0f, jumpPower * kJumpForceFactor});
      }
      return;
    }
  }
}

void Boss::DoDamage(int32_t damageAmount) {
  bossHP -= damageAmount;
  Common::MakeExplosion(&gameObject(), kExplosionOffsetX, 0.0f);
  // Hits after death still lower bossHP, but the isAlive test keeps them from starting a second
  // death sequence. With 3 points and hits of 1, the third one starts it.
  if (bossHP <= 0 && isAlive) StartSequence(DoDie());
}

engine::Sequence Boss::DoRunaway() {
  if (!isAlive) co_return;
  // From extraSpeed 0 this takes about 200 physics steps (10 / 0.05), during which a running boss
  // goes from 8 to about 18 units ahead.
  while (extraSpeed < kRunawayLimit) {
    extraSpeed += kRunawayStep;
    co_await engine::NextPhysicsStep();
  }
  gameObject().SetActive(false);
}

engine::Sequence Boss::DoDie() {
  isAlive = false;
  if (animator != nullptr) animator->SetTrigger("BossDie");
  if (bossType != BossType::RUN && bossType != BossType::FLY) co_return;

  // 1.–3. A step aside, out of physics, and the bear it carried is dropped.
  transform().Translate({kDieShiftX, 0.0f, 0.0f});
  if (rgbody != nullptr) {
    // A kinematic body keeps its velocity: stop it, or it drifts off the slide.
    rgbody->SetBodyType(engine::RigidbodyType2D::Kinematic);
    rgbody->SetVelocity({0.0f, 0.0f});
  }
  if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
  engine::GameObject* bear = scene().Find("Bear");
  if (bear != nullptr && bearPosition != nullptr) bear->transform().SetPosition(bearPosition->transform().position());

  // 4.–5. Slide ahead, easing out. Far from the origin the float steps get coarser than
  // the arrival tolerance, so a step that no longer moves the boss also counts as arrived.
  const engine::Vec3 end = transform().position() + engine::Vec3{kDieSlideX, 0.0f, 0.0f};
  const float dt = engine::Time::kFixedDeltaTime;
  while (true) {
    const engine::Vec3 p = transform().position();
    if ((p - end).Length() <= kArriveDistance) break;
    // Each step covers a fixed share of what is left, so the slide starts at about 4.2 units/s (6
    // * 0.7) and keeps slowing; the arrival tolerance alone would take roughly 19 s to reach.
    const engine::Vec3 next = engine::Lerp(p, end, kDieSlideRate * dt);
    if (next == p) break;
    transform().SetPosition(next);
    co_await engine::NextPhysicsStep();
  }
}
