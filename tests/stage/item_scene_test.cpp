// Items, traps, planes, dogs and the boss acting on the cat through the real stage
// controller: the "Stage" scene on the small test layout.

#include <algorithm>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "stage/boss.h"
#include "stage/enemy.h"
#include "stage/item.h"
#include "stage_test_run.h"

namespace {

using stage_test::StageRun;

// Places a template `ahead` units in front of the running cat, on the ground.
engine::GameObject* Ahead(StageRun& run, const char* path, float ahead, float y = 0.0f, float scaleX = 1.0f) {
  engine::GameObject* object = run.scene().Instantiate(path);
  EXPECT_NE(object, nullptr) << path;
  if (object == nullptr) return nullptr;
  object->transform().SetPosition({run.cat().transform().position().x + ahead, y, 0.0f});
  object->transform().SetLocalScale({scaleX, 1.0f, 1.0f});
  return object;
}

bool RunUntilNear(StageRun& run, engine::GameObject* target, float distance) {
  return run.driver().RunUntil(
      [&] { return target->transform().position().x - run.cat().transform().position().x < distance; }, 600);
}

TEST(ItemScene, ACoinTouchedTwiceFliesOnceAndCountsOnce) {
  StageRun run({});
  run.RunToPlay();
  engine::GameObject* coin = Ahead(run, "Prefabs/Items/Coin", 3.0f, 0.5f);
  auto* item = coin->GetComponent<Item>();
  run.RunSeconds(1.0);
  EXPECT_FALSE(item->isFirst);
  EXPECT_FALSE(coin->activeSelf());
  // A second touch of the same coin does nothing.
  coin->SetActive(true);
  coin->transform().SetPosition(run.cat().transform().position() + engine::Vec3{2.0f, 0.5f, 0.0f});
  run.RunSeconds(5.0);
  EXPECT_EQ(run.pm().coinPoint, 1);
}

TEST(ItemScene, ABearIsCountedAndKeepsItsObject) {
  StageRun run({});
  run.RunToPlay();
  engine::GameObject* bear = Ahead(run, "Prefabs/Items/Bear", 3.0f, 0.5f);
  run.RunSeconds(1.0);
  EXPECT_EQ(run.pm().bearPoint, 1);
  EXPECT_TRUE(bear->activeSelf());
  EXPECT_FALSE(bear->GetComponent<engine::Collider2D>()->enabled());
}

TEST(ItemScene, ABlueMushroomMakesASuperJump) {
  StageRun run({});
  run.RunToPlay();
  engine::GameObject* mushroom = Ahead(run, "Prefabs/Items/Mushroom", 3.0f);
  float apex = 0.0f;
  run.driver().RunUntil(
      [&] {
        apex = std::max(apex, run.cat().transform().position().y);
        return false;
      },
      120);
  EXPECT_GT(apex, 4.0f);
  EXPECT_NEAR(mushroom->transform().position().y, 0.4f, 1e-4f);
}

struct SignCase {
  const char* name;
  float signScale;
  int directionAfter;
};

class ArrowSignScene : public testing::TestWithParam<SignCase> {};

// The sign's x scale is the facing the cat has after it (−1 runs right).
TEST_P(ArrowSignScene, AClawOnTheSignTurnsTheCatOnlyWhenItFacesTheOtherWay) {
  StageRun run({});
  run.RunToPlay();
  engine::GameObject* sign = Ahead(run, "Prefabs/Items/ArrowSign", 4.0f, 0.0f, GetParam().signScale);
  ASSERT_TRUE(RunUntilNear(run, sign, 0.9f));
  run.cat().DoAttack();
  run.RunSeconds(0.5);
  EXPECT_TRUE(sign->GetComponent<Item>()->isComplete);
  EXPECT_EQ(run.cat().directionValue, GetParam().directionAfter);
}

INSTANTIATE_TEST_SUITE_P(Signs, ArrowSignScene,
                         testing::Values(SignCase{"PointingLeft", 1.0f, 1}, SignCase{"PointingRight", -1.0f, -1}),
                         [](const testing::TestParamInfo<SignCase>& p) { return p.param.name; });

TEST(TrapScene, AHitBreaksAHeartKnocksBackAndRecovers) {
  StageRun run({});
  run.RunToPlay();
  run.pm().hp = 3;
  Player& cat = run.cat();
  engine::GameObject* spikes = Ahead(run, "Prefabs/Traps/Spikes", 3.0f);
  ASSERT_TRUE(run.driver().RunUntil([&] { return cat.isDamage(); }, 120));
  const float hitX = cat.transform().position().x;
  spikes->SetActive(false);  // no second run into them during the recovery
  EXPECT_EQ(run.pm().hp, 2);
  EXPECT_FLOAT_EQ(cat.runSpeed, 1.0f);
  EXPECT_TRUE(cat.isSuper());
  EXPECT_EQ(cat.damagePhase(), Player::DamagePhase::kKnockBack);
  // Back onto the grid behind the spikes, clear of them.
  ASSERT_TRUE(run.driver().RunUntil([&] { return !cat.isDamage(); }, 120));
  const float spikesX = spikes->transform().position().x;  // still placed, inactive
  EXPECT_LT(cat.transform().position().x, spikesX - 0.5f);
  EXPECT_LT(cat.transform().position().x, hitX);
  EXPECT_TRUE(cat.isSuper());  // still invulnerable, blinking
  run.RunSeconds(0.55);
  EXPECT_FALSE(cat.isSuper());
  EXPECT_FLOAT_EQ(cat.material->GetFloat("_Hide_Value"), Player::HIDE_MAX_VALUE);
  EXPECT_LT(cat.runSpeed, 30.0f);
  run.RunSeconds(1.1);
  EXPECT_FLOAT_EQ(cat.runSpeed, 30.0f);
  EXPECT_EQ(cat.damagePhase(), Player::DamagePhase::kNone);
}

TEST(TrapScene, AJumpAfterTheKnockBackEndsInvulnerabilityAtOnce) {
  StageRun run({});
  run.RunToPlay();
  run.pm().hp = 3;
  Player& cat = run.cat();
  engine::GameObject* spikes = Ahead(run, "Prefabs/Traps/Spikes", 3.0f);
  ASSERT_TRUE(run.driver().RunUntil([&] { return cat.isDamage(); }, 120));
  spikes->SetActive(false);
  cat.DoJump(0.0f);  // dropped during the knock-back
  run.driver().RunFrames(2);
  EXPECT_TRUE(cat.isGrounded() || cat.isDamage());
  ASSERT_TRUE(run.driver().RunUntil([&] { return !cat.isDamage() && cat.isGrounded(); }, 120));
  cat.DoJump(0.0f);
  run.driver().RunFrames(2);
  EXPECT_FALSE(cat.isSuper());
  EXPECT_FLOAT_EQ(cat.runSpeed, 30.0f);
  EXPECT_GT(cat.GetComponent<engine::Rigidbody2D>()->velocity().y, 5.0f);
}

// While invulnerable a new blow costs no heart and goes straight to the knock-back; a fall
// ends the invulnerability at once, breaks every heart and fails the stage.
TEST(TrapScene, ABlowWhileInvulnerableIsFreeButAFallIsNot) {
  StageRun run({});
  run.RunToPlay();
  run.pm().hp = 3;
  Player& cat = run.cat();
  cat.DoDamage(Define::Damage::ENEMY);
  ASSERT_TRUE(run.driver().RunUntil([&] { return cat.damagePhase() == Player::DamagePhase::kInvulnerable; }, 120));
  EXPECT_FALSE(cat.isDamage());
  EXPECT_TRUE(cat.isSuper());
  EXPECT_EQ(run.pm().hp, 2);

  cat.DoDamage(Define::Damage::ENEMY);
  run.driver().RunFrames(1);
  EXPECT_EQ(cat.damagePhase(), Player::DamagePhase::kKnockBack);
  EXPECT_EQ(run.pm().hp, 2);

  cat.DoDamage(Define::Damage::FALL);
  run.driver().RunFrames(1);  // inside the fall's short wait
  EXPECT_EQ(cat.damagePhase(), Player::DamagePhase::kHit);
  EXPECT_TRUE(cat.isDamage());
  EXPECT_FALSE(cat.isSuper());
  EXPECT_LE(run.pm().hp, 0);
  ASSERT_TRUE(run.driver().RunUntil([&] { return cat.doDie(); }, 600));
}

TEST(TrapScene, TheLastHeartFailsTheStageAndTheCatDies) {
  StageRun run({});
  run.RunToPlay();
  ASSERT_EQ(run.pm().hp, 1);
  Ahead(run, "Prefabs/Traps/Spikes", 3.0f);
  ASSERT_TRUE(run.driver().RunUntil([&] { return run.cat().doDie(); }, 600));
  run.RunSeconds(1.0);
  EXPECT_TRUE(run.cat().isDie());
  EXPECT_FALSE(run.cat().isPlayStage);
  EXPECT_TRUE(run.cat().GetComponentsInChildren<engine::BoxCollider2D>(true).empty());
}

struct HideCase {
  const char* name;
  const char* path;
  bool hide;
  bool hurt;
};

class HideScene : public testing::TestWithParam<HideCase> {};

// Hiding saves the cat from planes, not from water.
TEST_P(HideScene, HidingAgainstTrapsAndPlanes) {
  const HideCase& c = GetParam();
  StageRun run({});
  run.RunToPlay();
  run.pm().hp = 3;
  if (c.hide) run.cat().DoHideStart();
  run.RunSeconds(0.6);
  if (c.hide) {
    EXPECT_TRUE(run.cat().isHide());
    EXPECT_LT(run.cat().material->GetFloat("_Hide_Value"), -0.9f);
  }
  Ahead(run, c.path, 3.0f);
  run.RunSeconds(3.0);
  EXPECT_EQ(run.pm().hp < 3, c.hurt);
}

INSTANTIATE_TEST_SUITE_P(Hide, HideScene,
                         testing::Values(HideCase{"PlaneHits", "Prefabs/Enemies/PaperPlane", false, true},
                                         HideCase{"PlaneMissesHidingCat", "Prefabs/Enemies/PaperPlane", true, false},
                                         HideCase{"WaterHurtsHidingCat", "Prefabs/Traps/Water", true, true}),
                         [](const testing::TestParamInfo<HideCase>& p) { return p.param.name; });

TEST(HideScene, CrouchWinsOverHide) {
  StageRun run({});
  run.RunToPlay();
  Player& cat = run.cat();
  cat.DoHideStart();
  run.RunSeconds(0.3);
  cat.DoCrouchStart();
  run.driver().RunFrames(2);
  EXPECT_FALSE(cat.isHide());
  EXPECT_TRUE(cat.isCrouch());
  EXPECT_FLOAT_EQ(cat.material->GetFloat("_Hide_Value"), Player::HIDE_MAX_VALUE);
}

TEST(EnemyScene, TheDogLeapsBitesOnceAndTheClawKnocksItOut) {
  StageRun run({});
  run.RunToPlay();
  run.pm().hp = 5;
  engine::GameObject* dog = Ahead(run, "Prefabs/Enemies/Dog", 4.0f);
  auto* enemy = dog->GetComponent<Enemy>();
  enemy->enemyHP = 2;
  ASSERT_TRUE(run.driver().RunUntil([&] { return !enemy->isDetected; }, 120));
  EXPECT_GT(dog->transform().position().x - run.cat().transform().position().x, 0.0f);
  ASSERT_TRUE(run.driver().RunUntil([&] { return !enemy->isCollisioned; }, 120));
  run.RunSeconds(0.5);
  EXPECT_EQ(run.pm().hp, 4);  // one bite per attack, however long the touch

  // Two claws for two hit points: one hit per swipe.
  Player& cat = run.cat();
  ASSERT_TRUE(run.driver().RunUntil([&] { return !cat.isDamage() && cat.isGrounded(); }, 200));
  dog->transform().SetPosition(cat.transform().position() + engine::Vec3{0.6f, 0.0f, 0.0f});
  cat.DoAttack();
  run.RunSeconds(0.4);
  EXPECT_EQ(enemy->enemyHP, 1);
  EXPECT_TRUE(enemy->isAlive);
  dog->transform().SetPosition(cat.transform().position() + engine::Vec3{0.6f, 0.0f, 0.0f});
  cat.DoAttack();
  run.RunSeconds(0.4);
  EXPECT_FALSE(enemy->isAlive);
  run.RunSeconds(3.1);
  EXPECT_FALSE(dog->activeSelf());
}

TEST(BossScene, LeadsThrowsTakesCannonDamageAndRunsAway) {
  StageRun run({.stageNumber = 20, .boss = true});
  ASSERT_NE(run.pm().boss, nullptr);
  auto* boss = run.pm().boss->GetComponent<Boss>();
  const float startX = run.pm().boss->transform().position().x;
  run.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(run.pm().boss->transform().position().x, startX);  // waits for "GO"
  run.RunToPlay();
  ASSERT_TRUE(run.driver().RunUntil([&] { return !boss->isDepart; }, 2000));
  run.driver().RunFrames(2);
  const float lead = run.pm().boss->transform().position().x - run.cat().transform().position().x;
  EXPECT_NEAR(lead, 8.0f, 0.15f);  // placed before the cat moves in the step
  EXPECT_EQ(run.pm().boss->layer(), run.scene().physicsLayers().NameToLayer("Enemy"));

  // An obstacle on the track ahead of the boss is thrown once and shows.
  engine::GameObject* obstacle = Ahead(run, "Prefabs/Traps/Obstacle", 11.0f, 0.4f);
  obstacle->GetComponent<engine::SpriteRenderer>()->materialColor.a = 0.0f;
  ASSERT_TRUE(run.driver().RunUntil([&] { return obstacle->CompareTag("Untagged"); }, 120));
  run.RunSeconds(0.6);
  EXPECT_FLOAT_EQ(obstacle->GetComponent<engine::SpriteRenderer>()->materialColor.a, 1.0f);

  // A cannon fired by the claw costs one hit point, once.
  const int hp = boss->bossHP;
  engine::GameObject* cannon = Ahead(run, "Prefabs/Items/Cannon", 3.0f);
  ASSERT_TRUE(RunUntilNear(run, cannon, 1.0f));
  run.cat().DoAttack();
  run.RunSeconds(0.3);
  EXPECT_EQ(boss->bossHP, hp - 1);
  EXPECT_TRUE(cannon->GetComponent<Item>()->isComplete);

  // Touching a cannon's body makes the boss run off.
  run.pm().hp = 5;
  Ahead(run, "Prefabs/Items/Cannon", 2.0f);
  run.RunSeconds(1.0);
  EXPECT_GT(boss->extraSpeed, 0.0f);
  run.RunSeconds(4.0);
  EXPECT_FALSE(run.pm().boss->activeSelf());
}

TEST(BossScene, TheLastCannonShotKillsTheBossWhichSlidesAhead) {
  StageRun run({.stageNumber = 20, .boss = true});
  auto* boss = run.pm().boss->GetComponent<Boss>();
  boss->bossHP = 1;
  run.RunToPlay();
  const float x = run.pm().boss->transform().position().x;
  boss->DoDamage(1);
  EXPECT_FALSE(boss->isAlive);
  boss->DoDamage(1);  // more shots still explode, no second death
  run.driver().RunFrames(1);
  EXPECT_NE(run.scene().Find("Explosion"), nullptr);
  run.RunSeconds(25.0);
  EXPECT_EQ(run.scene().Find("Explosion"), nullptr);  // removes itself
  // One unit aside, then a six-unit slide that stays put.
  EXPECT_NEAR(run.pm().boss->transform().position().x, x + 7.0f, 0.01f);
}

}  // namespace
