/*
 * Drives the stage scene through StageRun and checks how PlayManager sets it up, runs it and
 * leaves it. A test builds a run with its options, which carries the set-up out, usually moves on
 * to play with RunToPlay, then acts through PlayManager, a button or the input and lets frames
 * pass before reading the scene. Effects such as the countdown, boxes, zoom and flying coins
 * spread over frames, so a check placed before enough frames have passed sees a half-finished
 * state. Some state outlives a run: PlayManager::trialGoalName is static and PlayInfo is reached
 * without an instance, so tests that touch them set or clear them at fixed points.
 */
#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/play_info.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/text.h"
#include "stage/camera_controller.h"
#include "stage/stage_test_run.h"

using stage_test::StageRun;

namespace {

// A null object or one without an Animator gives false, the same answer as being in another state.
// An EXPECT_FALSE on this therefore proves little unless another check shows that the object is
// there and animated.
bool HasState(engine::GameObject* object, const char* state) {
  auto* animator = object != nullptr ? object->GetComponent<engine::Animator>() : nullptr;
  return animator != nullptr && animator->IsCurrentState(state);
}

}  // namespace

TEST(PlayManagerScene, CountsDownThreeTwoOneGoThenPlays) {
  StageRun run({.stageNumber = 12});
  ASSERT_NE(run.pm().player, nullptr);
  EXPECT_FALSE(run.cat().isPlayStage);
  EXPECT_FALSE(run.IsActive("Button_Pause"));
  // The stage title is whole from the first frame of the fade-in.
  EXPECT_EQ(run.Label("Text_Stage"), "STAGE 12");

  // The times are absolute, while RunSeconds takes a duration, so the loop runs the difference
  // each time: 1.5, 1.0, 1.0 and 0.7 s. A new step must keep the times rising.
  const struct {
    double at;  // s after the scene started
    const char* countdown;
  } kSteps[] = {{1.5, "3"}, {2.5, "2"}, {3.5, "1"}, {4.2, "GO"}};
  double now = 0.0;
  for (const auto& step : kSteps) {
    run.RunSeconds(step.at - now);
    now = step.at;
    EXPECT_EQ(run.Label("Text_Countdown"), step.countdown) << "at " << step.at << " s";
  }
  EXPECT_EQ(run.Label("Text_Stage"), "STAGE 12");
  EXPECT_EQ(run.Label("Text_Stage_Shadow"), "STAGE 12");
  // The cat runs and the zoom starts while "GO" is still on screen, at 4.2 s. The countdown panel
  // goes and the pause button comes later, by 4.7 s.
  EXPECT_TRUE(run.cat().isPlayStage);
  EXPECT_FLOAT_EQ(run.cat().runSpeed, Define::CatRunSpeed);
  EXPECT_EQ(run.cat().directionValue, -1);
  EXPECT_TRUE(run.pm().isCameraScaleStart);

  run.RunSeconds(0.5);
  EXPECT_FALSE(run.IsActive("Panel_Countdown"));
  EXPECT_TRUE(run.IsActive("Button_Pause"));
}

TEST(PlayManagerScene, HidesTheButtonsOfActionsNotTaughtYet) {
  // The cases stand on both sides of every change: jump appears between stages 1 and 2, attack
  // between 4 and 5, crouch between 7 and 8, hide between 14 and 15. Moving one of these limits
  // needs both of its neighbours updated.
  const struct {
    int stage;
    bool jump, attack, crouch, hide;
  } kCases[] = {
      {1, false, false, false, false}, {2, true, false, false, false}, {4, true, false, false, false},
      {5, true, true, false, false},   {7, true, true, false, false},  {8, true, true, true, false},
      {14, true, true, true, false},   {15, true, true, true, true},
  };
  for (const auto& c : kCases) {
    StageRun run({.stageNumber = c.stage});
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    EXPECT_EQ(run.IsActive("Button_Jump"), c.jump);
    EXPECT_EQ(run.IsActive("Button_Attack"), c.attack);
    EXPECT_EQ(run.IsActive("Button_Crouch"), c.crouch);
    EXPECT_EQ(run.IsActive("Button_Hide"), c.hide);
    EXPECT_FALSE(run.IsActive("Button_Hint"));
    EXPECT_FALSE(run.IsActive("Panel_Block"));
  }
}

TEST(PlayManagerScene, BuildsHeartsShieldAndUsesUpThePreStageItems) {
  // All four combinations are run so that the items cannot mask each other: the shield adds one
  // point to the base of 1, and the claw adds none, alone or with the shield.
  const struct {
    bool shield;
    bool claw;
    int hp;
  } kCases[] = {{false, false, 1}, {true, false, 2}, {true, true, 2}, {false, true, 1}};
  for (const auto& c : kCases) {
    StageRun run({.stageNumber = 3, .shield = c.shield, .claw = c.claw});
    SCOPED_TRACE(std::string("shield ") + (c.shield ? "on" : "off") + ", claw " + (c.claw ? "on" : "off"));
    PlayManager& pm = run.pm();
    EXPECT_EQ(pm.hp, c.hp);
    ASSERT_EQ(pm.heartBox->childCount(), static_cast<std::size_t>(c.hp));
    const float firstX = pm.heartBox->GetChild(0)->rect()->anchoredPosition().x;
    // Icons are placed relative to the first one, so icon k stands k spacings to its right. With
    // hp 1 the loop does not run, as there is no second icon to measure.
    for (int k = 1; k < c.hp; ++k) {
      EXPECT_FLOAT_EQ(pm.heartBox->GetChild(static_cast<std::size_t>(k))->rect()->anchoredPosition().x,
                      firstX + PlayManager::kHeartSpacing * static_cast<float>(k));
    }
    // Both flags are already down once the set-up is done, so the hp checked above comes from an
    // item that the next stage will not get again.
    EXPECT_FALSE(PlayInfo::GetShield());
    EXPECT_FALSE(PlayInfo::GetClaw());
    // The effect is made as an inactive child of the cat in every case, with or without the claw.
    ASSERT_NE(pm.attackEffect, nullptr);
    EXPECT_EQ(pm.attackEffect->parent(), pm.player);
    EXPECT_FALSE(pm.attackEffect->activeSelf());
    EXPECT_EQ(run.Label("Text_Total_Coin"), "/ 3");
    EXPECT_EQ(pm.stageBearCount, 1);
  }
}

TEST(PlayManagerScene, ATrialGoalCountsAsOwnedForThePlayAndLeavesTheStoreAlone) {
  const struct {
    const char* trialGoal;
    int hp;
  } kCases[] = {{"", 1}, {"Goal4", 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.trialGoal);
    // The name has to be set before the run is built, because the set-up reads it. It is cleared
    // straight after so that a failing ASSERT below cannot leave it set for later tests; the goal
    // and hp already taken by the set-up stay as they are.
    PlayManager::trialGoalName = c.trialGoal;
    StageRun run({.stageNumber = 3});
    PlayManager::trialGoalName.clear();
    EXPECT_EQ(run.pm().hp, c.hp);
    ASSERT_NE(run.pm().goal, nullptr);
    EXPECT_EQ(run.pm().goal->name(), *c.trialGoal != '\0' ? c.trialGoal : "Goal1");
    EXPECT_EQ(PlayInfo::GetMyGoalName(), "Goal1") << "the selection stays the player's";
    EXPECT_EQ(PlayInfo::GetMyGoalInfoList()->size(), 1u) << "nothing is added to the owned goals";
  }
  // A trial goal the player owns is counted once, in the owned goals' points.
  PlayInfo::Reset();
  PlayManager::trialGoalName = "Goal4";
  // The points follow ownership at the moment of the call: 1 while Goal4 is not owned, 0 as soon
  // as it is added. A name that matches no goal also gives 0.
  EXPECT_EQ(PlayManager::TrialGoalPoints(), 1);
  PlayInfo::AddMyGoalInfo(std::make_shared<Define::GoalInfo>(4, "Goal4", "N"));
  EXPECT_EQ(PlayManager::TrialGoalPoints(), 0);
  PlayManager::trialGoalName = "NoGoal";
  EXPECT_EQ(PlayManager::TrialGoalPoints(), 0);
  PlayManager::trialGoalName.clear();
  EXPECT_EQ(PlayManager::TrialGoalPoints(), 0);
}

TEST(PlayManagerScene, TheShieldIconBreaksFirst) {
  StageRun run({.stageNumber = 3, .shield = true});
  PlayManager& pm = run.pm();
  // The result is the index of the icon that breaks, counted from the end: with a heart at 0 and
  // the shield at 1 the calls return 1, 0 and then -1.
  EXPECT_EQ(pm.BrokenHeart(), 1);
  // The animator state is read after two frames, and before the next BrokenHeart call, which would
  // break the heart at index 0 too.
  run.driver().RunFrames(2);
  EXPECT_TRUE(HasState(pm.heartBox->GetChild(1), "HeartBroken"));
  EXPECT_FALSE(HasState(pm.heartBox->GetChild(0), "HeartBroken"));
  EXPECT_EQ(pm.BrokenHeart(), 0);
  EXPECT_EQ(pm.BrokenHeart(), -1);  // past the last icon: nothing to break
}

TEST(PlayManagerScene, PicksTheBossOfTheStagesTen) {
  // The same stage is built with and without the boss option: the number 20 alone does not bring a
  // boss, the marker in the layout does.
  StageRun run({.stageNumber = 20, .boss = true});
  ASSERT_NE(run.pm().boss, nullptr);
  EXPECT_EQ(run.scene().FindWithTag("Boss"), nullptr) << "the marker is replaced";
  StageRun plain({.stageNumber = 20});
  EXPECT_EQ(plain.pm().boss, nullptr);
}

TEST(PlayManagerScene, AMissingSceneObjectSendsThePlayerBackToTheList) {
  engine::LogCapture log;
  StageRun run({.stageNumber = 2});
  // A second run whose canvas lost a button the set-up needs.
  PlayInfo::SetCurrentStage("Stage2");
  run.engine().LoadSceneNow("Stage");
  // The button must be gone before the first frame of the new scene, since the set-up looks for it
  // then. Destroy only requests the removal, and FlushDestroyed carries it out.
  run.scene().Find("Button_Hint")->Destroy();
  run.scene().FlushDestroyed();
  run.driver().RunFrames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Button_Hint"));
  EXPECT_FALSE(run.pm().isPauseAble) << "the controller left the stage";
}

TEST(PlayManagerScene, FallingOutOfTheWorldFailsOnce) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  run.pm().player->transform().SetPosition({5.0f, -150.0f, 0.0f});
  run.driver().RunFrames(2);
  EXPECT_FALSE(run.cat().isPlayStage);
  EXPECT_EQ(run.pm().player->transform().position(), engine::Vec3(-100.0f, 100.0f, 0.0f));
  // A static body is not moved by gravity, so the parked cat stays at its place instead of falling
  // out of the world again.
  EXPECT_EQ(run.pm().player->GetComponent<engine::Rigidbody2D>()->bodyType, engine::RigidbodyType2D::Static);

  run.RunSeconds(2.5);
  EXPECT_TRUE(run.IsActive("Panel_Fail"));
  EXPECT_FLOAT_EQ(run.pm().failBox->transform().localScale().y, 1.0f);

  // After the play a fall only parks the cat.
  run.pm().player->transform().SetPosition({5.0f, -150.0f, 0.0f});
  run.driver().RunFrames(2);
  // The fail panel has opened by now and the flag is down again, so a second failure would show up
  // here as true.
  EXPECT_FALSE(run.pm().isFail);
  EXPECT_EQ(run.pm().player->transform().position(), engine::Vec3(-100.0f, 100.0f, 0.0f));
}

TEST(PlayManagerScene, ZoomsToSizeFourAfterGo) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  auto* camera = run.pm().mainCamera;
  // A larger orthographic size shows more of the world, so the size grows during this zoom. The
  // check after one second catches it on the way, the one after ten more at its end.
  const float before = camera->orthographicSize;
  run.RunSeconds(1.0);
  EXPECT_GT(camera->orthographicSize, before);
  run.RunSeconds(10.0);
  // The size must land on the target exactly, not just come near it, and both the start flag and
  // the progress value are put back for a later zoom.
  EXPECT_FLOAT_EQ(camera->orthographicSize, PlayManager::kZoomInSize);
  EXPECT_FALSE(run.pm().isCameraScaleStart);
  EXPECT_FLOAT_EQ(run.pm().scaleLerp, 0.0f);
}

TEST(PlayManagerScene, BusyPoolsDropTheEffect) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  PlayManager& pm = run.pm();
  // One call more than the pool holds, with no frame in between, so no image can come free. The
  // surplus coin gets no flight, and the list stays at the pool's size.
  for (int i = 0; i < PlayManager::kCoinImagePoolSize + 1; ++i) pm.PickupCoin({3.0f, 1.0f, 0.0f});
  EXPECT_EQ(pm.pickupCoins.size(), static_cast<std::size_t>(PlayManager::kCoinImagePoolSize));

  engine::GameObject& lander = run.scene().CreateObject("Lander");
  for (int i = 0; i < PlayManager::kDustPoolSize + 1; ++i) pm.DisplayDust(lander.transform());
  for (int i = 0; i < PlayManager::kWarningPoolSize + 1; ++i) pm.DisplayWarning({0.0f, 2.0f, 0.0f}, 1.0f);
  auto activeCount = [](const std::vector<engine::GameObject*>& pool) {
    int n = 0;
    for (auto* e : pool) n += e->activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(activeCount(pm.landEffects), PlayManager::kDustPoolSize);
  EXPECT_EQ(activeCount(pm.warningEffects), PlayManager::kWarningPoolSize);

  // A warning with a positive direction stands 0.5 inside the right edge.
  const float rightEdge = pm.mainCamera->ScreenToWorld({run.engine().screenSize().x, 0.0f, 0.0f}).x;
  EXPECT_NEAR(pm.warningEffects[0]->transform().position().x, rightEdge - 0.5f, 1e-3f);

  // Freed again when their time is up.
  run.RunSeconds(0.7);
  EXPECT_EQ(activeCount(pm.landEffects), 0);
  EXPECT_EQ(activeCount(pm.warningEffects), 0);

  // A coin image that arrived (disabled by the counter) leaves the flight list.
  pm.pickupCoins.front()->SetEnabled(false);
  run.driver().RunFrames(2);
  EXPECT_EQ(pm.pickupCoins.size(), static_cast<std::size_t>(PlayManager::kCoinImagePoolSize - 1));
}

TEST(PlayManagerScene, BulletsArriveAfterTwoSecondsWhateverTheDistance) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  engine::GameObject& near = run.scene().CreateObject("Near");
  engine::GameObject& far = run.scene().CreateObject("Far");
  near.transform().SetPosition({8.0f, 2.0f, 0.0f});
  far.transform().SetPosition({20.0f, 2.0f, 0.0f});
  // Both bullets share the target x = 10 and need two seconds, so the speed comes from the
  // distance: 2 units at 1 per second and 10 units at 5 per second. After one second they are
  // halfway, at 8 + 1 = 9 and 20 - 5 = 15.
  run.pm().DoFire(&near, {10.0f, 2.0f, 0.0f});
  run.pm().DoFire(&far, {10.0f, 2.0f, 0.0f});
  run.RunSeconds(1.0);
  EXPECT_NEAR(near.transform().position().x, 9.0f, 0.1f);
  // The wider tolerance goes with the speed: the far bullet covers five times as much per frame,
  // so a frame more or less shifts it five times as far.
  EXPECT_NEAR(far.transform().position().x, 15.0f, 0.3f);
  run.RunSeconds(1.2);
  EXPECT_FALSE(near.activeSelf());
  EXPECT_FALSE(far.activeSelf());
  EXPECT_FLOAT_EQ(far.transform().position().x, 10.0f);
}

TEST(PlayManagerScene, PauseStopsTimeAndResumeStartsIt) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  run.Tap(run.pm().pauseButton);
  EXPECT_FLOAT_EQ(run.timeScale(), 0.0f);
  // The box opens to full height while the time scale is 0, so its animation has to run on
  // unscaled time. On scaled time it would never open.
  run.RunSeconds(0.3);
  EXPECT_TRUE(run.IsActive("Panel_Pause"));
  EXPECT_FLOAT_EQ(run.pm().pauseBox->transform().localScale().y, 1.0f);

  run.Tap(run.Object("Button_Pause_Resume"));
  run.RunSeconds(0.3);
  EXPECT_FALSE(run.IsActive("Panel_Pause"));
  EXPECT_FLOAT_EQ(run.timeScale(), 1.0f);
}

TEST(PlayManagerScene, TheBackKeyOpensAndClosesThePauseBox) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  run.TapBackKey();
  EXPECT_FLOAT_EQ(run.timeScale(), 0.0f);
  run.RunSeconds(0.3);
  EXPECT_TRUE(run.IsActive("Panel_Pause"));
  EXPECT_EQ(run.Object("QuitCanvas"), nullptr) << "play pauses instead of offering to quit";

  // The same key now closes the box, so what it does depends on whether the game is paused. The
  // 0.3 s before this let the opening finish first.
  run.TapBackKey();
  run.RunSeconds(0.3);
  EXPECT_FALSE(run.IsActive("Panel_Pause"));
  EXPECT_FLOAT_EQ(run.timeScale(), 1.0f);
}

TEST(PlayManagerScene, LosingTheWindowFocusPauses) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  // SDL reports a focus change as a window event with its own sub-type, so both fields are needed.
  // The event goes straight to the input, without passing through SDL's queue.
  SDL_Event focusLost{};
  focusLost.type = SDL_WINDOWEVENT;
  focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  run.input().HandleEvent(focusLost);
  run.RunSeconds(0.3);
  EXPECT_FLOAT_EQ(run.timeScale(), 0.0f);
  EXPECT_TRUE(run.IsActive("Panel_Pause"));
}

TEST(PlayManagerScene, LeavingSetsTimeBackAndBlocksHints) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  run.pm().PauseGame();
  // The box needs this time to open before its list button is tapped.
  run.RunSeconds(0.3);
  run.Tap(run.Object("Button_Pause_List"));
  // The time scale has to return to 1 on leaving, or the next scene would start frozen.
  EXPECT_FLOAT_EQ(run.timeScale(), 1.0f);
  EXPECT_FALSE(run.pm().isPauseAble);

  engine::GameObject& hint = run.scene().CreateObject("Hint");
  // Once the controller has left the stage, the hint sequence must end without effect: a hint that
  // stopped time now would freeze the fade to the list. The object staying active shows that the
  // hint was not used up.
  run.pm().StartSequence(run.pm().DisplayActionHint(Define::Action::JUMP, &hint));
  run.RunSeconds(0.2);
  EXPECT_FLOAT_EQ(run.timeScale(), 1.0f);
  EXPECT_TRUE(hint.activeSelf());
}

TEST(PlayManagerScene, GoNextStageAfterTheLastStageDoesNothing) {
  StageRun run({.stageNumber = 50});
  // Without a next stage GoNextStage returns before it starts to leave, which shows in isPauseAble
  // staying true and the current stage staying 50. From stage 7 the same call moves the current
  // stage to 8.
  EXPECT_EQ(run.pm().nextStage, nullptr);
  run.pm().GoNextStage();
  EXPECT_TRUE(run.pm().isPauseAble);
  EXPECT_EQ(PlayInfo::GetCurrentStage()->stageNumber, 50);

  StageRun second({.stageNumber = 7});
  second.pm().GoNextStage();
  EXPECT_EQ(PlayInfo::GetCurrentStage()->stageNumber, 8);
}

TEST(PlayManagerScene, ActorsCallingInAfterAFailedSetUpFindNoCatAndDoNothing) {
  engine::LogCapture log;
  StageRun run({.stageNumber = 15});
  // A second run that fails after the control buttons are wired but before the cat is
  // made: its coin counter is missing.
  PlayInfo::SetCurrentStage("Stage15");
  run.engine().LoadSceneNow("Stage");
  run.scene().Find("Canvas_Stage/Image_Coin_Plate/Image_Coin")->Destroy();
  run.scene().FlushDestroyed();
  run.driver().RunFrames(1);
  ASSERT_TRUE(log.Contains(engine::LogLevel::Error, "Image_Coin"));
  PlayManager& pm = run.pm();
  ASSERT_EQ(pm.player, nullptr);

  // The stage list fades in over a few frames; the actors still call in meanwhile.
  pm.DoDamage(Define::Damage::TRAP);
  pm.DoTurn();
  pm.DoSuperJump(3.0f);
  pm.PickupCoin({1.0f, 1.0f, 0.0f});
  pm.PauseGame();
  // With no cat the getters fall back to neutral values: not hidden, the zero position and
  // direction 1. Callers can use these without a null check.
  EXPECT_FALSE(pm.CheckHide());
  EXPECT_EQ(pm.GetPlayerPosition(), engine::Vec3{});
  EXPECT_EQ(pm.GetPlayerDirection(), 1);
  for (const char* name : {"Button_Jump", "Button_Attack", "Button_Crouch", "Button_Hide"}) {
    engine::GameObject* button = run.Object(name);
    ASSERT_NE(button, nullptr) << name;
    // The handlers were wired before the set-up failed, so these presses do reach the controller,
    // which has to cope with the missing cat.
    run.Tap(button);
    run.Press(button, engine::PointerEventType::PointerEnter);
  }
  pm.StartSequence(pm.DisplayActionHint(Define::Action::JUMP, nullptr));
  run.RunSeconds(0.3);
  EXPECT_FLOAT_EQ(run.timeScale(), 1.0f) << "no hint, no pause box";
}

namespace {

// Records every trigger contact of its object.
class ContactRecorder : public engine::Component {
 public:
  // A name is added per call, so repeated contacts with one object give duplicates. The test needs
  // just an empty or non-empty list.
  void OnTriggerContact(engine::Collider2D& other) override { touched.push_back(other.gameObject().name()); }
  std::vector<std::string> touched;
};

}  // namespace

TEST(PlayManagerScene, FlyingCoinsMeetOnlyTheCounter) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  PlayManager& pm = run.pm();
  // A stage trigger on the item layer over most of the screen's points (the screen coins
  // live in screen points inside the stage's physics world), clear of the cat's way.
  engine::GameObject& stageThing = run.scene().CreateObject("StageThing");
  stageThing.SetLayer(run.scene().physicsLayers().NameToLayer("Item"));
  // With the size below, the box spans x from 150 to 1250 and y from 140 to 700. These are world
  // units here, but they match the screen points in which the coin images move.
  stageThing.transform().SetPosition({700.0f, 420.0f, 0.0f});
  auto* box = stageThing.AddComponent<engine::BoxCollider2D>();
  box->SetTrigger(true);
  box->SetSize({1100.0f, 560.0f});
  ASSERT_TRUE(box->bounds().Contains(pm.coinCountPos.xy())) << "it covers the counter";
  auto* recorder = stageThing.AddComponent<ContactRecorder>();

  const int before = pm.coinPoint;
  pm.PickupCoin(pm.GetPlayerPosition());
  ASSERT_EQ(pm.pickupCoins.size(), 1u);
  // The list empties when the coin lands, so this waits for the arrival itself rather than for a
  // fixed time. The limit of 600 ends the wait if the coin never gets there.
  ASSERT_TRUE(run.driver().RunUntil([&] { return pm.pickupCoins.empty(); }, 600)) << "the coin arrives";
  EXPECT_EQ(pm.coinPoint, before + 1) << "counted on arrival at the counter";
  // Calling front() on an empty list would be undefined, but gtest evaluates the streamed message
  // only when the check fails, and then the list has at least one name.
  EXPECT_TRUE(recorder->touched.empty()) << "touched " << recorder->touched.front();
}

TEST(PlayManagerScene, IconsPlayTheirAnimationOnTheirImage) {
  StageRun run({.stageNumber = 3, .shield = true});
  PlayManager& pm = run.pm();
  engine::GameObject* shield = pm.heartBox->GetChild(1);
  auto* image = shield->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(shield->GetComponent<engine::SpriteRenderer>(), nullptr) << "no hidden renderer in between";
  const auto sheet = run.engine().resources().LoadSpriteSheet("Sprites/Stage/UI/shield_broken");
  ASSERT_NE(sheet, nullptr);
  // The last frame must not be showing yet, or the check after the break would pass without any
  // animation having played. The comparison relies on the resources giving the test the same
  // frames as the icon.
  EXPECT_NE(image->sprite, sheet->Frame(3));

  pm.BrokenHeart();
  run.RunSeconds(1.0);
  EXPECT_EQ(image->sprite, sheet->Frame(3)) << "the last frame of the break";
  EXPECT_NEAR(image->color.a, 0.6f, 0.01f) << "faded";
  // The heart at index 0 keeps full opacity, so the fade belongs to the broken icon and not to the
  // whole row.
  EXPECT_FLOAT_EQ(pm.heartBox->GetChild(0)->GetComponent<engine::Image>()->color.a, 1.0f);
}

TEST(PlayManagerScene, ButtonsShowTheirKeys) {
  StageRun run({.stageNumber = 15});
  const engine::InputBindings& bindings = run.input().Bindings();
  // The caps are sized to their names when the UI is first drawn or hit-tested.
  engine::GameObject* jumpCap = run.Object("Button_Jump")->FindDescendant("Image_Key");
  ASSERT_NE(jumpCap, nullptr);
  // The width has to be read before the first Build, which resizes the cap. The draw list itself
  // is thrown away; it is built here for that sizing.
  const float templateWidth = jumpCap->rect()->sizeDelta().x;
  engine::UiDrawList().Build(run.scene(), run.engine().screenSize());
  EXPECT_GT(jumpCap->rect()->sizeDelta().x, templateWidth) << "\"Space\" is wider than the template's cap";
  const struct {
    const char* button;
    std::string_view input;
  } kCases[] = {{"Button_Jump", "Jump"}, {"Button_Attack", "Attack"}, {"Button_Crouch", "Crouch"},
                {"Button_Hide", "Hide"}, {"Button_Pause", engine::InputBindings::kBack}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.button);
    engine::GameObject* cap = run.Object(c.button)->FindDescendant("Image_Key");
    ASSERT_NE(cap, nullptr);
    const std::string key = cap->GetComponentInChildren<engine::Text>(true)->text;
    // A cap shows just the first source bound to its input, and "Escape" is shortened to "Esc".
    // The front() call needs at least one binding for each input in the table.
    const std::string first = bindings.Sources(c.input).front().Label();
    EXPECT_EQ(key, first == "Escape" ? "Esc" : first) << "the first key";
    EXPECT_GE(cap->rect()->sizeDelta().x, cap->GetComponentInChildren<engine::Text>(true)->preferredWidth())
        << "the cap holds its key";
  }
  // The loop compares the caps with the bindings, so it would still pass if a default key changed.
  // These two lines pin the actual names.
  EXPECT_EQ(run.Object("Button_Jump")->FindDescendant("Text_Key")->GetComponent<engine::Text>()->text, "Space");
  EXPECT_EQ(run.Object("Button_Pause")->FindDescendant("Text_Key")->GetComponent<engine::Text>()->text, "Esc");
}

// Flying coins are part of the play: every pooled coin is drawn before (under) the
// countdown, the buttons, the hints and every box of the stage canvas.
TEST(PlayManagerScene, FlyingCoinsStayUnderEveryPanel) {
  StageRun run({.stageNumber = 3});
  engine::GameObject* canvas = run.Object("Canvas_Stage");
  ASSERT_NE(canvas, nullptr);
  // Everything that must cover the play; the HUD counters (hearts, coins) may sit under.
  const std::string kOverPlay[] = {"Panel_Countdown", "Canvas_Button", "Panel_Tutorial",
                                   "Panel_Reward",    "Panel_Pause",   "Panel_Fail"};
  int coins = 0;
  // -1 means none found yet. The scan keeps the highest sibling index among the coins and the
  // lowest among the panels, since children with a lower index are drawn first and so lie
  // underneath.
  int firstPanel = -1;
  int lastCoin = -1;
  for (const auto& child : canvas->children()) {
    const int index = child->GetSiblingIndex();
    // A coin is recognised by being the very object of a pooled image, not by its name, so
    // renaming the images does not affect the test.
    const bool coin = run.pm().pickupCoinImages.end() !=
                      std::find_if(run.pm().pickupCoinImages.begin(), run.pm().pickupCoinImages.end(),
                                   [&](engine::Image* image) { return &image->gameObject() == child.get(); });
    if (coin) {
      ++coins;
      lastCoin = std::max(lastCoin, index);
    } else if (std::find(std::begin(kOverPlay), std::end(kOverPlay), child->name()) != std::end(kOverPlay)) {
      if (firstPanel < 0 || index < firstPanel) firstPanel = index;
    }
  }
  // Only direct children of the canvas are scanned, so the full count proves that no pooled coin
  // sits elsewhere and escapes the order check.
  EXPECT_EQ(coins, PlayManager::kCoinImagePoolSize);
  // This fails both when no panel was found (-1) and when a panel is the first child, which would
  // leave no room for coins beneath it.
  ASSERT_GT(firstPanel, 0);
  EXPECT_LT(lastCoin, firstPanel);
}

// The follow offset is a steady shift of the framing, not a gap the camera keeps closing:
// on flat ground the camera settles at the followed height plus the offset.
TEST(PlayManagerScene, TheCameraFollowOffsetFramesWithoutDrifting) {
  StageRun run({.stageNumber = 3});
  run.RunToPlay();
  auto* camera = engine::Camera::Main(run.scene());
  ASSERT_NE(camera, nullptr);
  auto* follow = camera->gameObject().GetComponent<CameraController>();
  ASSERT_NE(follow, nullptr);
  ASSERT_GT(follow->followOffset.y, follow->cameraSpeed) << "an offset larger than a step shows a drift";
  // The first second lets the camera settle. The gap to the cat is then measured twice, one second
  // apart: a camera that added the offset again at each step would widen it between the two.
  run.RunSeconds(1.0);
  const float before = camera->transform().position().y - run.cat().transform().position().y;
  run.RunSeconds(1.0);
  const float after = camera->transform().position().y - run.cat().transform().position().y;
  EXPECT_NEAR(after, before, 0.05f);
  // A steady gap alone would also pass for a camera that had settled far too high, so the gap is
  // also limited to the followed height plus the offset, with half a unit to spare.
  EXPECT_LT(after, CameraController::kHeightAboveGround + follow->followOffset.y + 0.5f);
}
