/*
 * Checks how an animation state machine picks states, frames and track values, with no engine,
 * scene or files involved. Most tests parse the same controller text, put the machine into a state
 * with Play or leave it in the default one, set parameters, and then step it with Advance in
 * sixtieths of a second. Parameters only take effect during Advance, so the tests set them first
 * and look at the state afterwards. A second group feeds malformed controllers to the parser and
 * checks the error text.
 */
#include "engine/animation/animator_state_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

// A cat-like controller: run, jump up on a trigger, fall when the rise ends, land on a
// bool, attack from anywhere, a one-shot state that leaves by exit time.
constexpr const char* kCat = R"({
  "sheet": "Sprites/Cats/Cat1/cat",
  "parameters": [
    {"name": "IsGrounded", "type": "bool", "default": true},
    {"name": "RunSpeed", "type": "float"},
    {"name": "Combo", "type": "int"},
    {"name": "CatJump", "type": "trigger"},
    {"name": "CatAttack", "type": "trigger"}
  ],
  "defaultState": "CatRun",
  "states": [
    {"name": "CatIdle", "frames": [0]},
    {"name": "CatRun", "frames": {"first": 1, "count": 4}, "frameRate": 10},
    {"name": "CatJumpUp", "frames": [5, 6], "frameRate": 10, "loop": false},
    {"name": "CatJumpDown", "frames": [7], "loop": false},
    {"name": "CatAttack", "frames": [8, 9, 10, 11], "frameRate": 20, "loop": false,
     "tracks": [{"property": "scaleX", "keys": [[0, 1], [0.1, 2]]}]},
    {"name": "CatCombo", "frames": [12]}
  ],
  "transitions": [
    {"from": "Any", "to": "CatAttack", "conditions": [{"parameter": "CatAttack"}]},
    {"from": "CatRun", "to": "CatJumpUp", "conditions": [{"parameter": "CatJump"}]},
    {"from": "CatRun", "to": "CatIdle", "conditions": [{"parameter": "RunSpeed", "mode": "less", "threshold": 0.1}]},
    {"from": "CatIdle", "to": "CatRun", "conditions": [{"parameter": "RunSpeed", "mode": "greater", "threshold": 0.1}]},
    {"from": "CatIdle", "to": "CatCombo", "conditions": [{"parameter": "Combo", "mode": "equals", "threshold": 3}]},
    {"from": "CatJumpUp", "to": "CatJumpDown", "hasExitTime": true, "exitTime": 1.0},
    {"from": "CatJumpDown", "to": "CatRun", "conditions": [{"parameter": "IsGrounded", "mode": "if"}]},
    {"from": "CatAttack", "to": "CatRun", "hasExitTime": true, "exitTime": 1.0}
  ]
})";

constexpr float kFrame = 1.0f / 60.0f;  // s

// Parses afresh on each call, so tests don't share a controller. The check is an EXPECT because
// GoogleTest's ASSERT macros can't be used in a function that returns a value; on failure it
// prints the parser's own message.
std::shared_ptr<const AnimatorController> Load(const char* text) {
  std::string error;
  auto controller = AnimatorController::Parse(text, "Animations/Cat.json", &error);
  EXPECT_TRUE(controller.has_value()) << error;
  return std::make_shared<const AnimatorController>(std::move(*controller));
}

// IsGrounded takes its default from the JSON, while RunSpeed has none and reads as 0. GetBool also
// works on a trigger and tells whether it is pending.
TEST(AnimatorStateMachine, StartsInTheDefaultStateWithDefaults) {
  AnimatorStateMachine machine(Load(kCat));
  EXPECT_TRUE(machine.IsCurrentState("CatRun"));
  EXPECT_TRUE(machine.GetBool("IsGrounded"));
  EXPECT_FALSE(machine.GetBool("CatJump"));
  EXPECT_FLOAT_EQ(machine.GetFloat("RunSpeed"), 0.0f);
}

TEST(AnimatorStateMachine, TriggerChangesStateOnceAndIsConsumed) {
  AnimatorStateMachine machine(Load(kCat));
  // At the default speed of 0 the transition from CatRun to CatIdle would hold as well. A speed of
  // 1 leaves the trigger as the only way out.
  machine.SetFloat("RunSpeed", 1.0f);
  ASSERT_TRUE(machine.SetTrigger("CatJump"));
  EXPECT_TRUE(machine.Advance(kFrame));
  EXPECT_TRUE(machine.IsCurrentState("CatJumpUp"));
  EXPECT_FALSE(machine.GetBool("CatJump"));
  // The new state begins at zero; the step that caused the change is not added to its time.
  EXPECT_FLOAT_EQ(machine.StateTime(), 0.0f);
}

TEST(AnimatorStateMachine, UnusedTriggerStaysSetUntilReset) {
  AnimatorStateMachine machine(Load(kCat));
  machine.SetFloat("RunSpeed", 1.0f);
  machine.Play("CatJumpDown");
  // IsGrounded defaults to true, which would send CatJumpDown to CatRun, where the pending CatJump
  // could be used up.
  machine.SetBool("IsGrounded", false);
  machine.SetTrigger("CatJump");  // no transition from CatJumpDown uses it
  machine.Advance(kFrame);
  EXPECT_TRUE(machine.GetBool("CatJump"));
  machine.ResetTrigger("CatJump");
  EXPECT_FALSE(machine.GetBool("CatJump"));
}

// Exit time 1.0 means one full pass: 0.2 s at 60 steps a second is 12 steps. One step of slack
// covers rounding in the summed time.
TEST(AnimatorStateMachine, ExitTimeLeavesAOneShotStateAfterOnePass) {
  AnimatorStateMachine machine(Load(kCat));
  machine.Play("CatJumpUp");  // 2 frames at 10 fps = 0.2 s
  machine.SetBool("IsGrounded", false);
  int frames = 0;
  // The cap of 100 steps makes a state that never exits fail the test instead of hanging it.
  while (machine.IsCurrentState("CatJumpUp") && frames < 100) {
    machine.Advance(kFrame);
    ++frames;
  }
  EXPECT_TRUE(machine.IsCurrentState("CatJumpDown"));
  EXPECT_NEAR(frames, 12, 1);  // 0.2 s of 1/60 s frames
}

// One row of the table: the starting state, the two parameter values and the state expected after
// a single step.
struct ConditionCase {
  const char* name;
  const char* from;
  float runSpeed;
  int combo;
  const char* expected;
};

// The fixture has nothing of its own; it only ties the row type to the parameterized test.
class AnimatorConditions : public testing::TestWithParam<ConditionCase> {};

TEST_P(AnimatorConditions, FollowTheParameterValues) {
  const auto& c = GetParam();
  AnimatorStateMachine machine(Load(kCat));
  machine.Play(c.from);
  machine.SetFloat("RunSpeed", c.runSpeed);
  machine.SetInteger("Combo", c.combo);
  machine.Advance(kFrame);
  // On failure the message names the state the machine really ended in.
  EXPECT_TRUE(machine.IsCurrentState(c.expected)) << machine.CurrentState().name;
}

// In the idle rows with RunSpeed 0 the way to CatRun is closed, as 0 is not greater than 0.1, so
// Combo alone decides: 3 matches the threshold and 2 does not. The row name becomes part of the
// test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorConditions,
    testing::Values(ConditionCase{"SlowRunStops", "CatRun", 0.0f, 0, "CatIdle"},
                    ConditionCase{"FastRunKeepsRunning", "CatRun", 1.0f, 0, "CatRun"},
                    ConditionCase{"IdleStartsRunning", "CatIdle", 0.5f, 0, "CatRun"},
                    ConditionCase{"IdleIntEquals", "CatIdle", 0.0f, 3, "CatCombo"},
                    ConditionCase{"IdleIntDiffers", "CatIdle", 0.0f, 2, "CatIdle"}),
    [](const testing::TestParamInfo<ConditionCase>& p) { return p.param.name; });

// The same step is tried with the bool false and then true, so the change of state can only come
// from the bool.
TEST(AnimatorStateMachine, BoolTransitionWaitsForTheBool) {
  AnimatorStateMachine machine(Load(kCat));
  machine.Play("CatJumpDown");
  machine.SetBool("IsGrounded", false);
  machine.Advance(kFrame);
  EXPECT_TRUE(machine.IsCurrentState("CatJumpDown"));
  machine.SetBool("IsGrounded", true);
  machine.Advance(kFrame);
  EXPECT_TRUE(machine.IsCurrentState("CatRun"));
}

TEST(AnimatorStateMachine, AnyStateDoesNotRestartItselfAndWinsOverOwnTransitions) {
  AnimatorStateMachine machine(Load(kCat));
  machine.SetFloat("RunSpeed", 1.0f);
  // Both triggers are pending at once. CatRun has its own transition for CatJump, yet the one from
  // Any has to be taken.
  machine.SetTrigger("CatJump");
  machine.SetTrigger("CatAttack");
  machine.Advance(kFrame);
  EXPECT_TRUE(machine.IsCurrentState("CatAttack"));
  // The trigger is set again while its target is already the current state. A restart would put
  // the state time back to 0, which the last check rules out. One step is also far short of the
  // 0.2 s after which CatAttack leaves by itself.
  machine.SetTrigger("CatAttack");
  machine.Advance(kFrame);
  EXPECT_TRUE(machine.IsCurrentState("CatAttack"));
  EXPECT_GT(machine.StateTime(), 0.0f);  // not re-entered
}

TEST(AnimatorStateMachine, FramesFollowTimeLoopingOrHeld) {
  AnimatorStateMachine machine(Load(kCat));
  machine.SetFloat("RunSpeed", 1.0f);
  // CatRun: 4 frames at 10 fps, looping.
  const int expectedRun[] = {0, 1, 2, 3, 0, 1};
  // A slot is a position in the state's own frame list, not a frame of the sheet: slot 0 of CatRun
  // is sheet frame 1. Six steps make 0.1 s, one frame at 10 fps, and the fifth entry is back at
  // slot 0 because the state loops.
  for (int slot : expectedRun) {
    EXPECT_EQ(machine.CurrentFrameSlot(), slot);
    for (int i = 0; i < 6; ++i) machine.Advance(kFrame);  // 0.1 s
  }
  machine.Play("CatJumpDown");
  machine.SetBool("IsGrounded", false);
  // After two seconds the one-frame state has run past its end. Its frame is held while the
  // normalized time goes on beyond 1.
  for (int i = 0; i < 120; ++i) machine.Advance(kFrame);
  EXPECT_EQ(machine.CurrentFrameSlot(), 0);
  EXPECT_GE(machine.NormalizedTime(), 1.0f);
}

TEST(AnimatorStateMachine, TracksInterpolateBetweenKeys) {
  AnimatorStateMachine machine(Load(kCat));
  machine.Play("CatAttack");
  float scale = 0.0f;
  ASSERT_TRUE(machine.TrackValue(AnimatorController::TrackProperty::ScaleX, &scale));
  EXPECT_FLOAT_EQ(scale, 1.0f);
  // Halfway between the keys at 0 s and 0.1 s, the value is halfway between 1 and 2. The tolerance
  // allows for rounding in three added steps.
  for (int i = 0; i < 3; ++i) machine.Advance(kFrame);  // 0.05 s
  ASSERT_TRUE(machine.TrackValue(AnimatorController::TrackProperty::ScaleX, &scale));
  EXPECT_NEAR(scale, 1.5f, 1e-4f);
  // CatAttack has no alpha track, and the false result lets a caller leave that property alone.
  EXPECT_FALSE(machine.TrackValue(AnimatorController::TrackProperty::Alpha, &scale));
}

TEST(AnimatorStateMachine, SpeedZeroFreezes) {
  AnimatorStateMachine machine(Load(kCat));
  machine.speed = 0.0f;
  machine.Play("CatJumpUp");
  for (int i = 0; i < 100; ++i) machine.Advance(kFrame);
  EXPECT_TRUE(machine.IsCurrentState("CatJumpUp"));
  EXPECT_FLOAT_EQ(machine.StateTime(), 0.0f);
}

// Setters report a refusal through their result: RunSpeed is a float, IsGrounded a bool and not a
// trigger, and Nope is not declared at all.
TEST(AnimatorStateMachine, WrongTypeOrUnknownParameterIsRefused) {
  AnimatorStateMachine machine(Load(kCat));
  EXPECT_FALSE(machine.SetBool("RunSpeed", true));
  EXPECT_FALSE(machine.SetTrigger("IsGrounded"));
  EXPECT_FALSE(machine.SetFloat("Nope", 1.0f));
  EXPECT_TRUE(machine.GetBool("IsGrounded"));
}

// The reason is a fragment that must occur somewhere in the error, so the rest of the wording may
// change without breaking the row.
struct BadController {
  const char* name;
  const char* text;
  const char* reason;
};

class AnimatorControllerErrors : public testing::TestWithParam<BadController> {};

// The path is only a label here, since the text is passed in directly. The parser has to repeat it
// in the error so that a content author can find the file.
TEST_P(AnimatorControllerErrors, NameTheFileAndTheReason) {
  std::string error;
  EXPECT_FALSE(AnimatorController::Parse(GetParam().text, "Animations/Bad.json", &error));
  EXPECT_NE(error.find("Animations/Bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Each row is meant to break one rule. ModeDoesNotFitType tests a float with no mode or threshold,
// and AlwaysFires has a transition with neither conditions nor exit time, which would leave its
// state on every step.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorControllerErrors,
    testing::Values(
        BadController{"NotJson", "{", "not valid JSON"},
        BadController{"NoStates", R"({"states": []})", "no states"},
        BadController{"UnknownTarget",
                      R"({"states": [{"name": "A"}], "parameters": [{"name": "T", "type": "trigger"}],
                          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "T"}]}]})",
                      "unknown state \"B\""},
        BadController{"UnknownParameter",
                      R"({"states": [{"name": "A"}, {"name": "B"}],
                          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "T"}]}]})",
                      "unknown parameter \"T\""},
        BadController{"ModeDoesNotFitType",
                      R"({"states": [{"name": "A"}, {"name": "B"}], "parameters": [{"name": "S", "type": "float"}],
                          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "S"}]}]})",
                      "does not fit"},
        BadController{"WrongFieldType", R"({"states": [{"name": "A", "loop": "yes"}]})",
                      "\"loop\" must be true or false"},
        BadController{"UnknownDefault", R"({"states": [{"name": "A"}], "defaultState": "Z"})",
                      "unknown state \"Z\""},
        BadController{"AlwaysFires",
                      R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
                      "always fire"},
        BadController{"BadType", R"({"states": [{"name": "A"}], "parameters": [{"name": "P", "type": "vec"}]})",
                      "unknown type"}),
    [](const testing::TestParamInfo<BadController>& p) { return p.param.name; });

}  // namespace
}  // namespace engine
