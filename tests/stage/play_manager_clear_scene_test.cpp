/*
 * Plays the end of a stage and the action hints through the real play manager and checks what the
 * player sees and what is stored. The clear tests set the coin and bear counts by hand, call
 * DoClearStage and let game time pass, then read the animators of stars and stamps and the records
 * in PlayInfo. The reward box and hint tests start their sequence directly on a running stage.
 * PlayInfo is reached through static calls, so a test that replays a stage puts the earlier data
 * back itself. The waits in seconds are tied to the length of the sequences.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/play_info.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_layout.h"
#include "stage/stage_test_run.h"

using stage_test::StageRun;

namespace {

// A missing object or one without an animator counts as not being in the state, so a false result
// alone does not prove that the object exists.
bool HasState(engine::GameObject* object, const char* state) {
  auto* animator = object != nullptr ? object->GetComponent<engine::Animator>() : nullptr;
  return animator != nullptr && animator->IsCurrentState(state);
}

// Looks a record up by stage name and skips null entries. Null means there is no list or no such
// record, which the tests read as a stage that has not been opened.
std::shared_ptr<Define::StageClearInfo> Record(const std::string& name) {
  if (auto list = PlayInfo::GetStageClearInfoList()) {
    for (const auto& info : *list) {
      if (info && info->stageName == name) return info;
    }
  }
  return nullptr;
}

// The test layout holds 3 coins and 1 bear.
void Clear(StageRun& run, int coins, int bears) {
  // The counts are written once play has begun and before DoClearStage, so the clear sequence
  // judges these values and not what the cat picked up on the way.
  run.RunToPlay();
  run.pm().coinPoint = coins;
  run.pm().bearPoint = bears;
  run.pm().DoClearStage();
}

}  // namespace

// The clear itself, all coins and all bears are worth one star each. Stars fill up from Star1
// whatever earned them, while a stamp belongs to its own mission: 3 coins and no bear light Star1
// and Star2, but Stamp1 and Stamp2.
TEST(PlayManagerClearScene, StarsByMissionAndStampsInOrder) {
  const struct {
    int coins, bears;
    int stars;
    const char* firstStamp;  // lit with Star1
  } kCases[] = {
      {0, 0, 1, "Stamp1"},  // cleared only
      {3, 0, 2, "Stamp2"},  // every coin: its stamp comes first
      {0, 1, 2, "Stamp1"},  // every bear: its stamp comes after the clear stamp
      {3, 1, 3, "Stamp2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("coins " + std::to_string(c.coins) + ", bears " + std::to_string(c.bears));
    StageRun run({.stageNumber = 2});
    Clear(run, c.coins, c.bears);
    // Stops on the first frame that has Star1 lit, so the stamp checked next is the one that came
    // with it. A fixed wait could let later stamps land and hide a wrong order.
    ASSERT_TRUE(run.driver().RunUntil([&] { return HasState(run.Object("Star1"), "StarLightUp"); }, 600));
    EXPECT_TRUE(HasState(run.Object(c.firstStamp), "Stamp"));
    EXPECT_FALSE(run.cat().isPlayStage);
    EXPECT_FALSE(run.IsActive("Button_Pause"));
    EXPECT_FALSE(run.IsActive("Canvas_Button"));

    // Time for the remaining stars and stamps to play, so that those still unlit are unlit for
    // good.
    run.RunSeconds(3.0);
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(HasState(run.Object("Star" + std::to_string(n)), "StarLightUp"), n <= c.stars) << "Star" << n;
    }
    EXPECT_TRUE(HasState(run.Object("Stamp1"), "Stamp"));
    EXPECT_EQ(HasState(run.Object("Stamp2"), "Stamp"), c.coins == 3);
    EXPECT_EQ(HasState(run.Object("Stamp3"), "Stamp"), c.bears == 1);
    ASSERT_NE(Record("Stage2"), nullptr);
    EXPECT_EQ(Record("Stage2")->stars, c.stars);
    EXPECT_TRUE(Record("Stage2")->isClear);
  }
}

TEST(PlayManagerClearScene, GoalBonusCoinsCountForTheCoinMission) {
  // Two coins counted, one missed: a goal with 3 bonus coins throws one and earns the star.
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  run.pm().extraCoin = 3;
  run.pm().coinPoint = 2;
  run.pm().bearPoint = 0;
  run.pm().DoClearStage();
  // Long enough for the throw but not for the whole sequence. The number thrown is the smaller of
  // bonus and missing coins: 3 are on offer, 3 - 2 = 1 is missing, so Coin3 leaves and Coin1 stays
  // where it was.
  run.RunSeconds(2.2);
  EXPECT_GT(run.Object("Coin3")->transform().position().x, 100.0f) << "the last coin is thrown from the goal";
  EXPECT_FLOAT_EQ(run.Object("Coin1")->transform().position().x, 80.0f) << "only as many as missing";
  run.RunSeconds(5.0);
  EXPECT_TRUE(HasState(run.Object("Stamp2"), "Stamp"));
}

TEST(PlayManagerClearScene, FirstPerfectClearPaysOnceRecordsAndSaves) {
  engine::LogCapture log;
  // Outlives the first run so that both replays can start from the state it left, with the stage
  // already perfect and the reward paid.
  PlayInfo::PlayData afterFirst;
  {
    StageRun run({.stageNumber = 2});
    const int before = PlayInfo::GetEmerald();
    Clear(run, 3, 1);
    run.RunSeconds(8.0);
    EXPECT_EQ(PlayInfo::GetEmerald(), before + PlayManager::kFirstPerfectClearEmeralds);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "first perfect clear : Stage2"));
    EXPECT_TRUE(std::filesystem::exists(run.dataDir().string() + PlayInfo::GetDataPath())) << "saved";
    ASSERT_NE(Record("Stage3"), nullptr) << "the next stage is open";
    EXPECT_EQ(Record("Stage3")->stars, 0);
    EXPECT_FALSE(Record("Stage3")->isClear);
    auto* next = run.Object("Button_Next_Stage");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetComponent<engine::Image>()->color, engine::Color::White()) << "shown";
    afterFirst = PlayInfo::GetPlayData();
  }
  {
    // The same stage again, three stars again: nothing more is paid.
    StageRun again({.stageNumber = 2});
    // Has to follow the construction of the StageRun and come before the clear. The current stage
    // is then named again, because the data it belongs to has just been replaced.
    PlayInfo::SetPlayData(afterFirst);
    PlayInfo::SetCurrentStage("Stage2");
    // Drops the line logged by the first run, which the check for a second payment would otherwise
    // find.
    log.Clear();
    // Read after the data is put back, so the first reward is already in this balance and only a
    // second one would change it.
    const int before = PlayInfo::GetEmerald();
    Clear(again, 3, 1);
    again.RunSeconds(8.0);
    EXPECT_EQ(PlayInfo::GetEmerald(), before);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "first perfect clear"));
  }
  {
    // Replayed with one star: the record keeps this play's stars.
    StageRun third({.stageNumber = 2});
    PlayInfo::SetPlayData(afterFirst);
    PlayInfo::SetCurrentStage("Stage2");
    Clear(third, 0, 0);
    third.RunSeconds(8.0);
    ASSERT_NE(Record("Stage2"), nullptr);
    // The record goes down from 3 stars to 1: the latest play replaces the stars, not the best
    // one.
    EXPECT_EQ(Record("Stage2")->stars, 1);
  }
}

TEST(PlayManagerClearScene, TheUnlockNeverWritesOverAStageThatIsOpenAlready) {
  // Stage 3 was cleared with three stars, but nothing counted it (lastStageNumber 0):
  // clearing stage 2 must not turn it back into a fresh, locked-in record.
  StageRun run({.stageNumber = 2});
  PlayInfo::SetStageClearInfo(std::make_shared<Define::StageClearInfo>(2, "Stage2", 3, true));
  PlayInfo::SetStageClearInfo(std::make_shared<Define::StageClearInfo>(3, "Stage3", 3, true));
  // With the counter at 0, stage 3 looks unopened by number although its record exists. The unlock
  // therefore has to look at the record; a fresh one would have 0 stars and not be clear.
  PlayInfo::SetLastStageNumber(0);
  Clear(run, 0, 0);
  run.RunSeconds(8.0);
  ASSERT_NE(Record("Stage3"), nullptr);
  EXPECT_EQ(Record("Stage3")->stars, 3);
  EXPECT_TRUE(Record("Stage3")->isClear);
  EXPECT_EQ(Record("Stage2")->stars, 1) << "the played stage keeps this play's stars";
}

TEST(PlayManagerClearScene, TheLastStageHasNoNextButton) {
  StageRun run({.stageNumber = 50});
  Clear(run, 3, 1);
  run.RunSeconds(8.0);
  auto* next = run.Object("Button_Next_Stage");
  ASSERT_NE(next, nullptr);
  // Even a perfect clear leaves the button in the scene but unusable, since no stage follows this
  // one.
  EXPECT_FALSE(next->GetComponent<engine::Button>()->interactable);
}

TEST(PlayManagerClearScene, TheRewardBoxFadesAndCloses) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  run.pm().StartSequence(run.pm().DisplayRewardBox());
  auto* group = run.pm().rewardBox->GetComponent<engine::CanvasGroup>();
  // Three points on one timeline: fully opaque at 1.0 s, fading at 1.9 s, inactive at 2.2 s.
  // Changing the box's hold or fade time moves all three.
  run.RunSeconds(1.0);
  EXPECT_TRUE(run.IsActive("Panel_Reward"));
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  run.RunSeconds(0.9);
  EXPECT_LT(group->alpha, 1.0f);
  run.RunSeconds(0.3);
  EXPECT_FALSE(run.IsActive("Panel_Reward"));
}

// Each case opens a hint, presses the button with the wrong event and then with the right one.
// Crouch closes on pointer down and shows the pressing hand, jump closes on a click with the
// pointing hand, and turn uses the hint's own button without a hand.
TEST(PlayManagerHintScene, FreezesShowsTheButtonAndClosesOnItsEvent) {
  const struct {
    Define::Action action;
    int stage;
    const char* button;
    engine::PointerEventType closeEvent;
    bool handShown;
    bool isPress;
  } kCases[] = {
      {Define::Action::JUMP, 1, "Button_Jump", engine::PointerEventType::PointerClick, true, false},
      {Define::Action::CROUCH, 7, "Button_Crouch", engine::PointerEventType::PointerDown, true, true},
      {Define::Action::TURN, 11, "Button_Hint", engine::PointerEventType::PointerClick, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.button);
    StageRun run({.stageNumber = c.stage});
    run.RunToPlay();
    engine::GameObject* button = run.Object(c.button);
    ASSERT_NE(button, nullptr);
    // Counted before the hint adds its listener. The same count at the end shows that closing took
    // it off again; one left behind would still react to presses during play.
    const std::size_t entriesBefore = button->GetComponent<engine::EventTrigger>()->triggers.size();
    engine::GameObject& hint = run.scene().CreateObject("HintItem");
    run.pm().StartSequence(run.pm().DisplayActionHint(c.action, &hint));
    run.RunSeconds(0.2);

    EXPECT_FLOAT_EQ(run.timeScale(), 0.0f);
    EXPECT_FALSE(hint.activeSelf());
    EXPECT_TRUE(run.IsActive("Panel_Block"));
    EXPECT_TRUE(run.IsActive("Panel_Tutorial"));
    EXPECT_TRUE(button->ActiveInHierarchy());
    // Later siblings are drawn over earlier ones, so the button must be the last child to stay
    // visible and pressable above Panel_Block.
    EXPECT_EQ(button->GetSiblingIndex(), static_cast<int>(button->parent()->childCount()) - 1) << "above the block";
    engine::GameObject* hand = run.Object("Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->activeSelf(), c.handShown);
    // Inactive children are included because the hand is hidden in the turn case, yet its animator
    // is still read.
    auto* handAnimator = hand->GetComponentInChildren<engine::Animator>(true);
    ASSERT_NE(handAnimator, nullptr);
    EXPECT_EQ(handAnimator->GetBool("IsPress"), c.isPress);
    if (c.handShown) {
      // Played on real time while the game stands still: the pose follows, and the
      // fingertip rests on the button.
      run.driver().RunFrames(3);
      EXPECT_TRUE(handAnimator->IsCurrentState(c.isPress ? "Press" : "Point"));
      const engine::Vec2 fingertip = handAnimator->transform().position().xy();
      const engine::Rect target = engine::UiLayout::ScreenRect(*button);
      EXPECT_TRUE(fingertip.x >= target.x && fingertip.x <= target.x + target.width && fingertip.y >= target.y &&
                  fingertip.y <= target.y + target.height)
          << "fingertip " << fingertip.x << "," << fingertip.y << " button " << target.x << "," << target.y << " "
          << target.width << "x" << target.height;
    }

    // The other event kind does not close it.
    const auto other = c.closeEvent == engine::PointerEventType::PointerClick ? engine::PointerEventType::PointerDown
                                                                              : engine::PointerEventType::PointerClick;
    // Must come before the closing press: it shows that the hint is still frozen after a press of
    // the wrong kind.
    run.Press(button, other);
    EXPECT_FLOAT_EQ(run.timeScale(), 0.0f);

    run.Press(button, c.closeEvent);
    EXPECT_FLOAT_EQ(run.timeScale(), 1.0f);
    EXPECT_FALSE(run.IsActive("Panel_Tutorial"));
    EXPECT_FALSE(run.IsActive("Panel_Block"));
    EXPECT_FALSE(hand->activeSelf());
    // A control button stays for play; the hint's own button goes with its hint.
    EXPECT_EQ(button->activeSelf(), std::string(c.button) != "Button_Hint");
    EXPECT_EQ(button->GetComponent<engine::EventTrigger>()->triggers.size(), entriesBefore);
    // The press that closes the hint also has to reach the cat, or the player would need to press
    // twice to jump.
    if (c.action == Define::Action::JUMP) {
      EXPECT_TRUE(run.cat().doJump()) << "the same press jumps";
    }
  }
}

TEST(PlayManagerHintScene, TheKeyOfTheActionClosesTheHintToo) {
  StageRun run({.stageNumber = 1});
  run.RunToPlay();
  engine::GameObject& hint = run.scene().CreateObject("HintItem");
  run.pm().StartSequence(run.pm().DisplayActionHint(Define::Action::JUMP, &hint));
  run.RunSeconds(0.2);
  ASSERT_FLOAT_EQ(run.timeScale(), 0.0f);
  run.TapBackKey();
  EXPECT_FLOAT_EQ(run.timeScale(), 0.0f) << "the back key waits while a hint is open";
  // The key is held for one frame and released for another, so that the game gets to see both the
  // press and the release.
  run.input().InjectButton("Jump", true);
  run.driver().RunFrames(1);
  run.input().InjectButton("Jump", false);
  run.driver().RunFrames(1);
  EXPECT_FLOAT_EQ(run.timeScale(), 1.0f);
  EXPECT_FALSE(run.IsActive("Panel_Tutorial"));
}

TEST(PlayManagerHintScene, AHintWithoutAnActionDoesNotFreeze) {
  StageRun run({.stageNumber = 3});
  run.RunToPlay();
  engine::GameObject& hint = run.scene().CreateObject("HintItem");
  run.pm().StartSequence(run.pm().DisplayActionHint(Define::Action::NONE, &hint));
  run.RunSeconds(0.2);
  // With no action there is no button that could close the hint, so a frozen game would have no
  // way to go on.
  EXPECT_FLOAT_EQ(run.timeScale(), 1.0f);
  EXPECT_FALSE(run.IsActive("Panel_Tutorial"));
}
