/*
 * Runs a dog through a cycle of watching, leaping and resting until its hit points are gone.
 * OnPhysicsStep searches while isDetected is set; a find clears the flag and starts EnemyAttack,
 * which sets it again after the rest. Leap and knock-out are sequences that move the dog once per
 * physics step. They share isAlive: DoDie clears it, which ends the loop of a leap in progress.
 */
#include "stage/enemy.h"

#include "engine/animation/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "flow/audio_manager.h"
#include "stage/play_manager.h"

ENGINE_REGISTER_COMPONENT(Enemy,
    Field("enemyHP", &Enemy::enemyHP),
    Field("enemyStatus", &Enemy::enemyStatus,
          EnumNames<Enemy::Status>{{"SMALL_DOG", Enemy::Status::SMALL_DOG}}),
    Field("detectRangeX", &Enemy::detectRangeX),
    Field("maxJumpHeight", &Enemy::maxJumpHeight),
    Field("jumpSpeed", &Enemy::jumpSpeed),
    Field("fallSpeed", &Enemy::fallSpeed));

namespace {
constexpr engine::Vec3 kWorldLeft{-1.0f, 0.0f, 0.0f};
constexpr engine::Vec3 kWorldRight{1.0f, 0.0f, 0.0f};
constexpr engine::Vec3 kUp{0.0f, 1.0f, 0.0f};
}  // namespace

void Enemy::OnCreate() {
  if (engine::GameObject* manager = scene().Find("PlayManager")) {
    playManager = manager->GetComponent<PlayManager>();
  }
  rgbody = GetComponent<engine::Rigidbody2D>();
  animator = GetComponent<engine::Animator>();

  // The art faces left: at scale +1 the dog leaps to the left.
  direction = transform().localScale().x > 0.0f ? kWorldLeft : kWorldRight;
  // Turns the template's height into an absolute y: a start at y 2 with the default 0.5 gives a
  // top of 2.5. Running this twice would add y twice.
  const float y = transform().position().y;
  groundPosY = y;
  maxJumpHeight = y + maxJumpHeight;
}

void Enemy::OnPhysicsStep() {
  if (isAlive && isDetected) DetectPlayer();
  // Updated after the search, so DetectPlayer works with the ground state from before this step.
  isGrounded = transform().position().y <= groundPosY;
}

void Enemy::DetectPlayer() {
  // The box lies mostly in front of the dog (its facing follows its x scale). It is
  // centred from the local position: stage layouts keep enemies under a parent at the
  // world origin.
  const float s = transform().localScale().x;
  const engine::Vec3 local = transform().localPosition();
  // With scale 1 and range 1.5 the centre lies 0.25 to the left, so the box spans from 1.0 in
  // front to 0.5 behind. A wider range grows forwards only; the 0.5 behind stays.
  const engine::Vec2 centre{local.x - s * (detectRangeX * 0.5f - 0.5f), local.y + kDetectCentreUp};
  const auto found = scene().physics().OverlapBox(centre, {detectRangeX, kDetectHeight}, 0.0f,
                                                  playerMask_.Get(scene().physicsLayers()));
  for (engine::Collider2D* collider : found) {
    // The dog's own collider must not set off an attack. The first other collider decides, and the
    // return below keeps one search from starting two attacks.
    if (&collider->gameObject() == &gameObject()) continue;
    if (isGrounded && isDetected) {
      // Set before the sequence starts: with isJump false the leap would begin by falling and land
      // at once.
      isJump = true;
      isDetected = false;
      StartSequence(EnemyAttack());
    }
    return;
  }
}

engine::Sequence Enemy::EnemyAttack() {
  const float dt = engine::Time::kFixedDeltaTime;
  // 1.
  if (isAlive && animator != nullptr) animator->SetTrigger("EnemyAttack");

  // 2. Leap: up to maxJumpHeight, then down to the ground, moving sideways all along.
  while (isAlive) {
    // Tested before the move, so the leap can pass the top by part of a step. With steps of 0.02 s
    // and the default values it rises 0.12 a step to 0.6, then falls 0.16 a step and lands on the
    // fourth.
    if (transform().position().y >= maxJumpHeight) isJump = false;
    transform().Translate(direction * (jumpSpeed * 0.5f * dt));
    if (isJump) {
      transform().Translate(kUp * (jumpSpeed * dt));
      co_await engine::NextPhysicsStep();
      continue;
    }
    transform().Translate(kUp * (-fallSpeed * dt));
    const engine::Vec3 p = transform().position();
    if (p.y <= groundPosY) {
      isGrounded = true;
      // The last fall step usually ends below the ground, so the height is set back exactly;
      // otherwise the dog would sink a little with each attack.
      transform().SetPosition({p.x, groundPosY, 0.0f});
      if (playManager != nullptr) playManager->DisplayDust(transform());
      break;
    }
    co_await engine::NextPhysicsStep();
  }

  // 3.–4. Rest, then watch again facing the cat.
  co_await engine::Wait(kRestSeconds);
  isJump = true;
  isDetected = true;
  isCollisioned = true;
  CheckPlayerDirection();
}

void Enemy::OnTriggerContact(engine::Collider2D& other) {
  if (!isAlive || !isCollisioned || !other.gameObject().CompareTag("Player")) return;
  // One bite per watching period; the next attack re-arms it.
  isCollisioned = false;
  if (enemyStatus == Status::SMALL_DOG && playManager != nullptr) playManager->DoDamage(Define::Damage::ENEMY);
}

void Enemy::CheckPlayerDirection() {
  if (playManager == nullptr) return;
  const float s = playManager->GetPlayerPosition().x > transform().position().x ? -1.0f : 1.0f;
  transform().SetLocalScale({s, 1.0f, 1.0f});
}

void Enemy::DoDamage(int32_t damageAmount) {
  enemyHP -= damageAmount;
  if (AudioManager::instance != nullptr) AudioManager::instance->Play("EnemyDamage", false);
  // Later hits still lower enemyHP and play the sound, but isAlive keeps a dead dog from dying
  // again.
  if (enemyHP <= 0 && isAlive) StartSequence(DoDie());
}

engine::Sequence Enemy::DoDie() {
  const float dt = engine::Time::kFixedDeltaTime;
  // 1.
  isAlive = false;
  if (animator != nullptr) animator->SetTrigger("EnemyDie");
  // 2. Towards the cat; the flight below goes the other way.
  const float catX = playManager != nullptr ? playManager->GetPlayerPosition().x : transform().position().x;
  // For a dog at x 5 and a cat at x 3 this is left, and the loop subtracts it, so the dog flies
  // right. Without a PlayManager both x are equal and it flies left.
  direction = transform().position().x > catX ? kWorldLeft : kWorldRight;

  // 3.–5. Fly off spinning for kKnockOutSeconds.
  float timer = 0.0f;
  while (timer < kKnockOutSeconds) {
    timer += dt;
    const engine::Vec3 next =
        transform().position() - direction * (kKnockOutSpeedX * dt) + kUp * (kKnockOutSpeedY * dt);
    if (rgbody != nullptr) {
      rgbody->MovePosition(next.xy());
    } else {
      transform().SetPosition(next);
    }
    transform().SetRotation(transform().rotation() - kKnockOutSpinDegrees);
    co_await engine::NextPhysicsStep();
  }
  gameObject().SetActive(false);
}
