/*
 * Checks how SDL events become named buttons and pointer events, and how the bindings between them
 * are read from JSON. HandleEvent takes in events as they arrive, and Update turns what has
 * gathered into the state of one frame, so a test calls Update before it asks about a button.
 * Pointer events take a separate path: they queue up until TakePointerEvents empties the queue.
 * The later tests cover replacing bindings, the labels shown for them and the parsing of single
 * source names.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// Sets the scancode, which is the physical key position, and leaves the layout-dependent key
// symbol alone, since the default bindings are found by scancode.
SDL_Event KeyEvent(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event PadButtonEvent(SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

// SDL reports triggers as axes from 0 to 32767 rather than as buttons, so a press is a value past
// a threshold and a release is a value that falls back below it.
SDL_Event TriggerEvent(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

// A button name with one pair of events that must press and release it under the default bindings.
struct DefaultCase {
  const char* button;
  SDL_Event press;
  SDL_Event release;
};

class DefaultBinding : public testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultBinding, DrivesTheNamedButton) {
  Input input;
  input.HandleEvent(GetParam().press);
  input.Update();
  EXPECT_TRUE(input.GetButtonDown(GetParam().button));
  EXPECT_TRUE(input.GetButton(GetParam().button));
  // An Update with no new events ends the down state but keeps the button held, as nothing has
  // released it.
  input.Update();
  EXPECT_FALSE(input.GetButtonDown(GetParam().button)) << "down lasts one frame";
  EXPECT_TRUE(input.GetButton(GetParam().button));
  input.HandleEvent(GetParam().release);
  input.Update();
  EXPECT_TRUE(input.GetButtonUp(GetParam().button));
  EXPECT_FALSE(input.GetButton(GetParam().button));
}

INSTANTIATE_TEST_SUITE_P(
    Defaults, DefaultBinding,
    testing::Values(
        DefaultCase{"Jump", KeyEvent(SDL_SCANCODE_SPACE, true), KeyEvent(SDL_SCANCODE_SPACE, false)},
        DefaultCase{"Jump", KeyEvent(SDL_SCANCODE_UP, true), KeyEvent(SDL_SCANCODE_UP, false)},
        DefaultCase{"Jump", KeyEvent(SDL_SCANCODE_W, true), KeyEvent(SDL_SCANCODE_W, false)},
        DefaultCase{"Jump", PadButtonEvent(SDL_CONTROLLER_BUTTON_A, true), PadButtonEvent(SDL_CONTROLLER_BUTTON_A, false)},
        DefaultCase{"Attack", KeyEvent(SDL_SCANCODE_X, true), KeyEvent(SDL_SCANCODE_X, false)},
        DefaultCase{"Attack", KeyEvent(SDL_SCANCODE_J, true), KeyEvent(SDL_SCANCODE_J, false)},
        DefaultCase{"Attack", PadButtonEvent(SDL_CONTROLLER_BUTTON_X, true), PadButtonEvent(SDL_CONTROLLER_BUTTON_X, false)},
        DefaultCase{"Crouch", KeyEvent(SDL_SCANCODE_DOWN, true), KeyEvent(SDL_SCANCODE_DOWN, false)},
        DefaultCase{"Crouch", KeyEvent(SDL_SCANCODE_S, true), KeyEvent(SDL_SCANCODE_S, false)},
        DefaultCase{"Crouch", PadButtonEvent(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true), PadButtonEvent(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false)},
        DefaultCase{"Hide", KeyEvent(SDL_SCANCODE_H, true), KeyEvent(SDL_SCANCODE_H, false)},
        DefaultCase{"Hide", KeyEvent(SDL_SCANCODE_LSHIFT, true), KeyEvent(SDL_SCANCODE_LSHIFT, false)},
        DefaultCase{"Hide", PadButtonEvent(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true), PadButtonEvent(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false)},
        DefaultCase{"Hide", TriggerEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000), TriggerEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)},
        DefaultCase{"Back", KeyEvent(SDL_SCANCODE_ESCAPE, true), KeyEvent(SDL_SCANCODE_ESCAPE, false)},
        DefaultCase{"Back", PadButtonEvent(SDL_CONTROLLER_BUTTON_B, true), PadButtonEvent(SDL_CONTROLLER_BUTTON_B, false)},
        DefaultCase{"Back", PadButtonEvent(SDL_CONTROLLER_BUTTON_BACK, true), PadButtonEvent(SDL_CONTROLLER_BUTTON_BACK, false)}));

// Both events arrive before a single Update. The tap must still be reported as down and up in that
// frame, or a quick press would be lost at a low frame rate, and the button is not held
// afterwards.
TEST(Input, TapWithinOneFrameIsBothDownAndUp) {
  Input input;
  input.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, true));
  input.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, false));
  input.Update();
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  EXPECT_TRUE(input.GetButtonUp("Jump"));
  EXPECT_FALSE(input.GetButton("Jump"));
}

// Space and W both drive Jump. Letting go of one must neither release the button nor report it as
// up; that comes only with the last control.
TEST(Input, TwoControlsOfOneButtonHoldUntilBothLetGo) {
  Input input;
  input.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, true));
  input.HandleEvent(KeyEvent(SDL_SCANCODE_W, true));
  input.Update();
  input.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, false));
  input.Update();
  EXPECT_TRUE(input.GetButton("Jump"));
  EXPECT_FALSE(input.GetButtonUp("Jump"));
  input.HandleEvent(KeyEvent(SDL_SCANCODE_W, false));
  input.Update();
  EXPECT_FALSE(input.GetButton("Jump"));
  EXPECT_TRUE(input.GetButtonUp("Jump"));
}

TEST(Input, KeyRepeatIsNotANewPress) {
  Input input;
  input.HandleEvent(KeyEvent(SDL_SCANCODE_X, true));
  input.Update();
  SDL_Event repeat = KeyEvent(SDL_SCANCODE_X, true);
  // SDL sends further key-down events while a key is kept down and marks them with repeat. They
  // must not count as a new press, or holding the key would attack over and over.
  repeat.key.repeat = 1;
  input.HandleEvent(repeat);
  input.Update();
  EXPECT_FALSE(input.GetButtonDown("Attack"));
  EXPECT_TRUE(input.GetButton("Attack"));
}

TEST(Input, TriggerBelowThresholdIsNotPressed) {
  Input input;
  // One step short of the threshold, the largest value that must still read as not pressed.
  input.HandleEvent(TriggerEvent(SDL_CONTROLLER_AXIS_TRIGGERLEFT, Input::kTriggerPressThreshold - 1));
  input.Update();
  EXPECT_FALSE(input.GetButton("Hide"));
}

TEST(Input, InjectedPressAndRelease) {
  Input input;
  input.InjectButton("Crouch", true);
  input.Update();
  EXPECT_TRUE(input.GetButtonDown("Crouch"));
  input.Update();
  EXPECT_TRUE(input.GetButton("Crouch"));
  input.InjectButton("Crouch", false);
  input.Update();
  EXPECT_TRUE(input.GetButtonUp("Crouch"));
}

// An unknown name reads as not pressed, but injecting it is logged as an error, so a misspelt name
// in a script does not go unnoticed.
TEST(Input, UnknownButtonIsNeverPressedAndInjectingItLogs) {
  LogCapture log;
  Input input;
  input.InjectButton("Fly", true);
  input.Update();
  EXPECT_FALSE(input.GetButton("Fly"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown button Fly"));
}

TEST(Input, FocusLossIsAOneFrameEvent) {
  Input input;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.HandleEvent(e);
  input.Update();
  EXPECT_TRUE(input.FocusLostThisFrame());
  EXPECT_FALSE(input.HasFocus());
  // The loss is reported for one frame only, like a button's down state.
  input.Update();
  EXPECT_FALSE(input.FocusLostThisFrame());
}

TEST(Input, MouseAndTouchBecomePointerEventsInViewPixels) {
  Input input;
  input.SetWindowSize(200, 100);
  // The mapper turns window coordinates into view pixels. Its uneven scale and offset make a
  // skipped or doubled mapping show up in the results.
  input.SetPointMapper([](float x, float y) { return SDL_FPoint{x * 2 - 10, y * 2}; });
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 50;
  down.button.y = 20;
  input.HandleEvent(down);
  SDL_Event synthesized = down;
  // SDL can also send a mouse event for a touch, marked with this id. It must be dropped, since
  // the finger event already reports the touch and one tap would otherwise count twice.
  synthesized.button.which = SDL_TOUCH_MOUSEID;
  input.HandleEvent(synthesized);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  // Finger positions run from 0 to 1 across the window, so the window size is needed: 0.5 of 200
  // by 100 is (100, 50), which the mapper turns into (190, 100).
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.5f;
  input.HandleEvent(finger);
  auto events = input.TakePointerEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].pointerId, Input::kMousePointerId);
  // The mouse is already in window pixels, so it goes straight through the mapper: 50 * 2 - 10 =
  // 90 and 20 * 2 = 40.
  EXPECT_FLOAT_EQ(events[0].x, 90);
  EXPECT_FLOAT_EQ(events[0].y, 40);
  EXPECT_EQ(events[1].pointerId, 7);
  EXPECT_FLOAT_EQ(events[1].x, 190);
  EXPECT_FLOAT_EQ(events[1].y, 100);
  // Taking the events empties the queue, so the same click is not handled twice.
  EXPECT_TRUE(input.TakePointerEvents().empty());
}

TEST(InputBindings, UserJsonReplacesListedButtonsOnly) {
  LogCapture log;
  InputBindings bindings = InputBindings::Defaults();
  ASSERT_TRUE(bindings.ApplyJson(R"({"Jump": ["Key:K", "Pad:y", "Pad:nonsense"]})", "input.json"));
  // The source that cannot be read is logged and left out, while the two good ones are kept and
  // ApplyJson still succeeds.
  ASSERT_EQ(bindings.Sources("Jump").size(), 2u);
  EXPECT_EQ(bindings.Sources("Jump")[0].ToString(), "Key:K");
  EXPECT_EQ(bindings.Sources("Jump")[1].ToString(), "Pad:y");
  // Attack is not in the JSON, so it keeps its three defaults: two keys and a pad button.
  EXPECT_EQ(bindings.Sources("Attack").size(), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Pad:nonsense"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "input.json"));

  Input input(bindings);
  input.HandleEvent(KeyEvent(SDL_SCANCODE_K, true));
  input.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, true));
  input.Update();
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  // Space is still down at this point. If it were still bound to Jump, letting go of K would not
  // release the button.
  input.HandleEvent(KeyEvent(SDL_SCANCODE_K, false));
  input.Update();
  EXPECT_FALSE(input.GetButton("Jump")) << "Space no longer jumps";
}

TEST(InputBindings, ButtonsLookedUpOnceFollowNewBindings) {
  Input input;
  // A handle found once must stay valid when SetBindings replaces the table, so callers can keep
  // it instead of looking the name up each frame. A handle for an unknown name is also usable and
  // reads as not pressed.
  const Input::Button jump = input.FindButton("Jump");
  const Input::Button nothing = input.FindButton("Nope");
  InputBindings bindings = InputBindings::Defaults();
  ASSERT_TRUE(bindings.ApplyJson(R"({"Jump": ["Key:K"]})", "input.json"));
  input.SetBindings(bindings);

  input.HandleEvent(KeyEvent(SDL_SCANCODE_K, true));
  input.Update();
  EXPECT_TRUE(input.GetButtonDown(jump));
  EXPECT_TRUE(input.GetButton(jump));
  EXPECT_FALSE(input.GetButtonDown(nothing));
  input.HandleEvent(KeyEvent(SDL_SCANCODE_K, false));
  input.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, true));
  input.Update();
  EXPECT_TRUE(input.GetButtonUp(jump));
  EXPECT_FALSE(input.GetButton(jump)) << "Space no longer jumps";
  EXPECT_FALSE(input.GetButton(nothing));
  EXPECT_FALSE(input.GetButtonUp(nothing));
}

TEST(InputBindings, BrokenJsonChangesNothing) {
  LogCapture log;
  InputBindings bindings = InputBindings::Defaults();
  EXPECT_FALSE(bindings.ApplyJson("[1,2", "input.json"));
  // Jump still has its four defaults, Space, Up, W and the pad's A, so text that fails to parse
  // leaves the table as it was.
  EXPECT_EQ(bindings.Sources("Jump").size(), 4u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "input.json"));
}

struct LabelCase {
  const char* button;
  const char* label;
};

class BindingLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(BindingLabel, NamesKeyAndPad) {
  EXPECT_EQ(InputBindings::Defaults().BindingLabel(GetParam().button), GetParam().label);
}

// A label names one key and one pad control even where more are bound: Jump also has Up and W, and
// Hide also has Left Shift and a trigger. The two halves of "X / X" are the keyboard key and the
// pad button.
INSTANTIATE_TEST_SUITE_P(Defaults, BindingLabel,
                         testing::Values(LabelCase{"Jump", "Space / A"}, LabelCase{"Attack", "X / X"},
                                         LabelCase{"Crouch", "Down / D-pad Down"},
                                         LabelCase{"Hide", "H / LB"}, LabelCase{"Back", "Escape / Back"},
                                         LabelCase{"Fly", ""}));

// The canonical form is compared only when the text is valid.
struct SourceCase {
  const char* text;
  bool valid;
  const char* canonical;
};

class SourceParse : public testing::TestWithParam<SourceCase> {};

TEST_P(SourceParse, ReadsNames) {
  auto source = InputSource::Parse(GetParam().text);
  ASSERT_EQ(source.has_value(), GetParam().valid) << GetParam().text;
  if (source) {
    EXPECT_EQ(source->ToString(), GetParam().canonical);
  }
}

// A bare name such as W is read as a key and gets its prefix when written out. Among the pad axes,
// a trigger is accepted as a button source but the stick axis leftx is refused.
INSTANTIATE_TEST_SUITE_P(Names, SourceParse,
                         testing::Values(SourceCase{"Key:Space", true, "Key:Space"},
                                         SourceCase{"W", true, "Key:W"},
                                         SourceCase{"Key:Left Shift", true, "Key:Left Shift"},
                                         SourceCase{"Pad:a", true, "Pad:a"},
                                         SourceCase{"Pad:dpdown", true, "Pad:dpdown"},
                                         SourceCase{"Pad:lefttrigger", true, "Pad:lefttrigger"},
                                         SourceCase{"Pad:leftx", false, ""},
                                         SourceCase{"Key:NoSuchKey", false, ""},
                                         SourceCase{"", false, ""}));

}  // namespace
}  // namespace engine
