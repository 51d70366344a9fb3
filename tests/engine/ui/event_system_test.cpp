/*
 * Drives the UI event system with synthetic pointers and checks which object is hit and which
 * events it gets, in what order. Each test builds a small canvas, feeds batches of pointer events
 * to Process or asks Raycast directly, then compares the recorder's list or a button's state.
 * Positions are mostly in canvas units around the centre of the view, while Raycast takes view
 * pixels, so those calls start from {640, 360} and scale by kPixelsPerUnit. Press and drag state
 * lives in the EventSystem between Process calls, so one gesture may span several batches.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/ui_test_scene.h"

namespace engine {
namespace {

using Phase = PointerEvent::Phase;
using test::kView;

// Takes canvas units and converts them to the view position a PointerEvent carries. Events with
// the same id belong to one pointer; the default suits tests with a single finger.
PointerEvent At(Phase phase, Vec2 canvasUnits, int64_t id = 1) {
  Vec2 p = test::ViewPoint(canvasUnits);
  return PointerEvent{phase, id, p.x, p.y};
}

// Records the events an EventTrigger gets, as "Name:Event".
struct Recorder {
  // Filled in delivery order across all watched objects, so comparing the whole list also proves
  // that nothing else arrived. The listeners hold a pointer to this Recorder, which must stay in
  // place while events are sent.
  std::vector<std::string> events;
  void Watch(GameObject& g, std::initializer_list<PointerEventType> types) {
    // Reuses the trigger if there is one, so an object can be watched again or given further
    // listeners by hand.
    auto* trigger = g.GetComponent<EventTrigger>();
    if (trigger == nullptr) trigger = g.AddComponent<EventTrigger>();
    for (PointerEventType type : types) {
      trigger->AddListener(type, [this, name = g.name(), type](PointerEventData&) {
        // Indexed by the enum's value, so the names must stay in the order of PointerEventType.
        static const char* kNames[] = {"Enter", "Exit", "Down", "Up", "Click", "InitDrag", "BeginDrag", "Drag", "EndDrag"};
        events.push_back(name + ":" + kNames[static_cast<int>(type)]);
      });
    }
  }
};

class EventSystemTest : public testing::Test {
 protected:
  Scene& scene() { return engine.scene(); }
  // One call is one batch; a test that needs something to happen between press and release sends
  // two.
  void Send(std::vector<PointerEvent> events) { system.Process(scene(), kView, events); }
  void Tap(Vec2 at) { Send({At(Phase::Down, at), At(Phase::Up, at)}); }

  Engine engine;
  EventSystem system;
  Recorder recorder;
};

// Front covers x from 0 to 40 and Back from -50 to 50, both centred on y 0. At 20 both lie under
// the point and the later sibling wins; at -40 only Back does.
TEST_F(EventSystemTest, TopmostGraphicIsHitFirst) {
  GameObject& canvas = test::MakeCanvas(scene());
  GameObject& back = test::MakeRect(scene(), canvas, "Back", {0, 0}, {100, 100});
  test::AddImage(back);
  GameObject& front = test::MakeRect(scene(), canvas, "Front", {20, 0}, {40, 40});
  test::AddImage(front);
  EXPECT_EQ(system.Raycast(scene(), kView, {640 + 20 * test::kPixelsPerUnit, 360}), &front);
  EXPECT_EQ(system.Raycast(scene(), kView, {640 - 40 * test::kPixelsPerUnit, 360}), &back);
  EXPECT_EQ(system.Raycast(scene(), kView, {5, 5}), nullptr);
}

// Bottom is created second, so creation order alone would favour B; the sorting order has to
// outweigh it.
TEST_F(EventSystemTest, HigherCanvasSortingOrderIsOnTop) {
  GameObject& top = test::MakeCanvas(scene(), "Top");
  top.GetComponent<Canvas>()->sortingOrder = 5;
  GameObject& bottom = test::MakeCanvas(scene(), "Bottom");
  GameObject& a = test::MakeRect(scene(), top, "A", {0, 0}, {50, 50});
  test::AddImage(a);
  GameObject& b = test::MakeRect(scene(), bottom, "B", {0, 0}, {50, 50});
  test::AddImage(b);
  EXPECT_EQ(system.Raycast(scene(), kView, {640, 360}), &a);
}

// Describes a panel lying over a button, and whether a tap at their common centre still reaches
// the button.
struct BlockCase {
  const char* name;
  bool panelRaycastTarget;
  bool groupBlocks;
  bool groupInteractable;
  bool panelActive;
  bool clicked;
  bool panelHitArea = true;  // a clear panel catches pointers only as a declared hit area
};

class BlockingPanel : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockingPanel, DecidesWhetherTheButtonBehindIsClicked) {
  const BlockCase& c = GetParam();
  Engine engine;
  EventSystem system;
  GameObject& canvas = test::MakeCanvas(engine.scene());
  GameObject& buttonObject = test::MakeRect(engine.scene(), canvas, "Button", {0, 0}, {60, 30});
  test::AddImage(buttonObject);
  auto* button = buttonObject.AddComponent<Button>();
  GameObject& panel = test::MakeRect(engine.scene(), canvas, "Panel", {0, 0}, {480, 270});
  Image& image = test::AddImage(panel, c.panelRaycastTarget);
  // The panel is clear in every row, so its hitArea flag decides whether it can catch the pointer
  // at all.
  image.color = Color::Clear();
  image.hitArea = c.panelHitArea;
  auto* group = panel.AddComponent<CanvasGroup>();
  group->blocksRaycasts = c.groupBlocks;
  group->interactable = c.groupInteractable;
  panel.SetActive(c.panelActive);
  system.Process(engine.scene(), kView, {At(Phase::Down, {0, 0}), At(Phase::Up, {0, 0})});
  EXPECT_EQ(button->clickCount(), c.clicked ? 1 : 0);
}

// Rows that leave out the last value get panelHitArea = true; only ClearPanelLetsThrough turns it
// off. A group with interactable off still stops the pointer, whereas blocksRaycasts off lets it
// pass.
INSTANTIATE_TEST_SUITE_P(
    Panels, BlockingPanel,
    testing::Values(BlockCase{"ClearHitAreaPanelBlocks", true, true, true, true, false},
                    BlockCase{"ClearPanelLetsThrough", true, true, true, true, true, false},
                    BlockCase{"PanelWithoutRaycastTargetLetsThrough", false, true, true, true, true},
                    BlockCase{"GroupNotBlockingLetsThrough", true, false, true, true, true},
                    BlockCase{"InactivePanelLetsThrough", true, true, true, false, true},
                    BlockCase{"NonInteractableGroupStillBlocks", true, true, false, true, false}),
    [](const testing::TestParamInfo<BlockCase>& p) { return p.param.name; });

// What the player cannot see takes no pointer: a button not shown yet (alpha 0) or faded
// out with its group is not pressed, and the press goes to what is shown behind it.
struct ShownCase {
  const char* name;
  // Only an alpha of exactly zero hides the button in these rows: 0.3 inside a group at 0.5 still
  // takes the click.
  float buttonAlpha;
  float groupAlpha;
  // Makes up for the image's own zero alpha, but not for a group at alpha 0.
  bool hitArea;
  bool active;
  bool buttonClicked;
};

class ShownButton : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownButton, TakesTheClickOnlyWhenThePlayerCanSeeIt) {
  const ShownCase& c = GetParam();
  Engine engine;
  EventSystem system;
  Recorder recorder;
  GameObject& canvas = test::MakeCanvas(engine.scene());
  GameObject& back = test::MakeRect(engine.scene(), canvas, "Back", {0, 0}, {200, 100});
  test::AddImage(back);
  // Back listens for the click alone, so a press that falls through to it is recorded as the
  // single entry "Back:Click".
  recorder.Watch(back, {PointerEventType::PointerClick});
  GameObject& group = test::MakeRect(engine.scene(), canvas, "Group", {0, 0}, {200, 100});
  group.AddComponent<CanvasGroup>()->alpha = c.groupAlpha;
  // Like the clear screen's buttons: an image, a Button and a click entry.
  GameObject& buttonObject = test::MakeRect(engine.scene(), group, "Next", {0, 0}, {60, 30});
  Image& image = test::AddImage(buttonObject);
  image.color.a = c.buttonAlpha;
  image.hitArea = c.hitArea;
  auto* button = buttonObject.AddComponent<Button>();
  recorder.Watch(buttonObject, {PointerEventType::PointerDown, PointerEventType::PointerClick});
  buttonObject.SetActive(c.active);
  system.Process(engine.scene(), kView, {At(Phase::Down, {0, 0}), At(Phase::Up, {0, 0})});
  EXPECT_EQ(button->clickCount(), c.buttonClicked ? 1 : 0);
  // Exactly one of the two objects may answer. A button that got the press while Back got the
  // click would show up as an extra "Next:Down" and fail.
  const std::vector<std::string> expected =
      c.buttonClicked ? std::vector<std::string>{"Next:Down", "Next:Click"} : std::vector<std::string>{"Back:Click"};
  EXPECT_EQ(recorder.events, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ShownButton,
    testing::Values(ShownCase{"Shown", 1.0f, 1.0f, false, true, true},
                    ShownCase{"HalfFadedStillShown", 0.3f, 0.5f, false, true, true},
                    ShownCase{"ImageAtAlphaZero", 0.0f, 1.0f, false, true, false},
                    ShownCase{"GroupAtAlphaZero", 1.0f, 0.0f, false, true, false},
                    ShownCase{"Inactive", 1.0f, 1.0f, false, false, false},
                    ShownCase{"ClearHitArea", 0.0f, 1.0f, true, true, true},
                    ShownCase{"HitAreaUnderAGroupAtAlphaZero", 0.0f, 0.0f, true, true, false}),
    [](const testing::TestParamInfo<ShownCase>& p) { return p.param.name; });

// The flag sits on the parent, so the button has to respect a group above it and not just one on
// its own object. Box has no graphic and cannot be what takes the tap.
TEST_F(EventSystemTest, NonInteractableGroupSilencesItsButtons) {
  GameObject& canvas = test::MakeCanvas(scene());
  GameObject& box = test::MakeRect(scene(), canvas, "Box", {0, 0}, {200, 100});
  box.AddComponent<CanvasGroup>()->interactable = false;
  GameObject& b = test::MakeRect(scene(), box, "Button", {0, 0}, {60, 30});
  test::AddImage(b);
  auto* button = b.AddComponent<Button>();
  Tap({0, 0});
  EXPECT_EQ(button->clickCount(), 0);
}

// Label lies over the whole button and has no handler of its own, so all three events must climb
// to its parent.
TEST_F(EventSystemTest, ClickGoesToTheNearestHandlerAboveTheHitGraphic) {
  GameObject& canvas = test::MakeCanvas(scene());
  GameObject& button = test::MakeRect(scene(), canvas, "Button", {0, 0}, {60, 30});
  test::AddImage(button);
  GameObject& label = test::MakeRect(scene(), button, "Label", {0, 0}, {60, 30});
  test::AddImage(label);  // the label's graphic is hit, the button handles
  recorder.Watch(button, {PointerEventType::PointerDown, PointerEventType::PointerUp, PointerEventType::PointerClick});
  Tap({0, 0});
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"Button:Down", "Button:Up", "Button:Click"}));
}

// B reaches only to x = 30, so the release at 100 is off it. The pressed object still gets its Up,
// wherever the pointer is; the click also needs the release to be over it.
TEST_F(EventSystemTest, ReleaseOutsideIsNoClick) {
  GameObject& canvas = test::MakeCanvas(scene());
  GameObject& b = test::MakeRect(scene(), canvas, "B", {0, 0}, {60, 30});
  test::AddImage(b);
  recorder.Watch(b, {PointerEventType::PointerDown, PointerEventType::PointerUp, PointerEventType::PointerClick});
  Send({At(Phase::Down, {0, 0}), At(Phase::Move, {100, 0}), At(Phase::Up, {100, 0})});
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"B:Down", "B:Up"}));
}

TEST_F(EventSystemTest, DragSequence) {
  GameObject& canvas = test::MakeCanvas(scene());
  GameObject& item = test::MakeRect(scene(), canvas, "Item", {0, 0}, {40, 40});
  test::AddImage(item);
  recorder.Watch(item, {PointerEventType::PointerDown, PointerEventType::BeginDrag, PointerEventType::Drag,
                        PointerEventType::EndDrag, PointerEventType::PointerUp, PointerEventType::PointerClick});
  // The move to 20 brings both BeginDrag and the first Drag, the move to 40 the second Drag. On
  // release Up comes before EndDrag. Item spans -20 to 20 and nothing moves it, so x = 40 lies
  // outside.
  Send({At(Phase::Down, {0, 0}), At(Phase::Move, {1, 0}), At(Phase::Move, {20, 0}), At(Phase::Move, {40, 5}),
        At(Phase::Up, {40, 5})});
  // The first move stays under the drag threshold; the drag is on the pressed object, so
  // the press goes on, but the release is outside it: no click.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"Item:Down", "Item:BeginDrag", "Item:Drag", "Item:Drag",
                                                       "Item:Up", "Item:EndDrag"}));
}

TEST_F(EventSystemTest, BeginDragHandlerCanCancelTheDrag) {
  GameObject& canvas = test::MakeCanvas(scene());
  GameObject& source = test::MakeRect(scene(), canvas, "Source", {0, 0}, {40, 40});
  test::AddImage(source);
  // Watch must come first, since it adds the EventTrigger the next statement uses. BeginDrag is
  // left out of the list because the handler below records it itself.
  recorder.Watch(source, {PointerEventType::Drag, PointerEventType::EndDrag});
  source.GetComponent<EventTrigger>()->AddListener(PointerEventType::BeginDrag, [this](PointerEventData& data) {
    recorder.events.push_back("Source:BeginDrag");
    data.pointerDrag = nullptr;  // already placed: no drag
  });
  // The second move is also far from the press point, yet it must not begin the drag again, and
  // the release must send no EndDrag.
  Send({At(Phase::Down, {0, 0}), At(Phase::Move, {20, 0}), At(Phase::Move, {40, 0}), At(Phase::Up, {40, 0})});
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"Source:BeginDrag"}));
}

// The drag belongs to List while the press belongs to Stage1. Once List begins dragging, the press
// can no longer become a click, so scrolling a list does not open the entry under the finger.
TEST_F(EventSystemTest, DragOnAParentScrollerCancelsTheChildsClick) {
  GameObject& canvas = test::MakeCanvas(scene());
  GameObject& list = test::MakeRect(scene(), canvas, "List", {0, 0}, {200, 100});
  test::AddImage(list);
  recorder.Watch(list, {PointerEventType::BeginDrag, PointerEventType::EndDrag});
  GameObject& stage = test::MakeRect(scene(), list, "Stage1", {0, 0}, {40, 40});
  test::AddImage(stage);
  // Stage1 has an EventTrigger too, but without a drag entry, so the search for a drag handler
  // goes on to its parent.
  recorder.Watch(stage, {PointerEventType::PointerClick, PointerEventType::PointerUp});
  // The pointer comes back to where it started, so the release is over Stage1 again: the missing
  // click is due to the drag, not to the position. Stage1 still gets its Up, before List's
  // EndDrag.
  Send({At(Phase::Down, {0, 0}), At(Phase::Move, {10, 0}), At(Phase::Move, {0, 0}), At(Phase::Up, {0, 0})});
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"List:BeginDrag", "Stage1:Up", "List:EndDrag"}));
}

TEST_F(EventSystemTest, EnterAndExitFollowTheMouse) {
  GameObject& canvas = test::MakeCanvas(scene());
  GameObject& a = test::MakeRect(scene(), canvas, "A", {-50, 0}, {40, 40});
  test::AddImage(a);
  recorder.Watch(a, {PointerEventType::PointerEnter, PointerEventType::PointerExit});
  // No button is pressed: hovering alone sends these events. A spans -70 to -30, so the first move
  // enters it and the second leaves it.
  Send({At(Phase::Move, {-50, 0}, Input::kMousePointerId), At(Phase::Move, {50, 0}, Input::kMousePointerId)});
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"A:Enter", "A:Exit"}));
}

// View clips to -50..50 and has no graphic, so it is never the hit itself. Far spans 120 to 180,
// wholly outside the mask, and is missed even at its own centre.
TEST_F(EventSystemTest, ClippedChildIsNotHitOutsideTheMask) {
  GameObject& canvas = test::MakeCanvas(scene());
  GameObject& view = test::MakeRect(scene(), canvas, "View", {0, 0}, {100, 100});
  view.AddComponent<RectMask2D>();
  GameObject& far = test::MakeRect(scene(), view, "Far", {150, 0}, {60, 60});
  test::AddImage(far);
  EXPECT_EQ(system.Raycast(scene(), kView, {640 + 150 * test::kPixelsPerUnit, 360}), nullptr);
  EXPECT_EQ(system.Raycast(scene(), kView, {640 + 45 * test::kPixelsPerUnit, 360}), nullptr);
  // Near spans 0 to 60 and is cut at 50, so a point at 45 is in the part that still shows.
  GameObject& near = test::MakeRect(scene(), view, "Near", {30, 0}, {60, 60});
  test::AddImage(near);
  EXPECT_EQ(system.Raycast(scene(), kView, {640 + 45 * test::kPixelsPerUnit, 360}), &near);
}

TEST_F(EventSystemTest, TwoFingersPressTwoButtons) {
  GameObject& canvas = test::MakeCanvas(scene());
  GameObject& left = test::MakeRect(scene(), canvas, "Left", {-100, 0}, {60, 60});
  test::AddImage(left);
  auto* jump = left.AddComponent<Button>();
  GameObject& right = test::MakeRect(scene(), canvas, "Right", {100, 0}, {60, 60});
  test::AddImage(right);
  auto* attack = right.AddComponent<Button>();
  // The two ids make these separate pointers, each with its own press; the second Down must not
  // release or replace the first.
  Send({At(Phase::Down, {-100, 0}, 1), At(Phase::Down, {100, 0}, 2)});
  EXPECT_TRUE(jump->isPressed());
  EXPECT_TRUE(attack->isPressed());
  // Only pointer 2 is lifted, so Right completes its click while Left stays held.
  Send({At(Phase::Up, {100, 0}, 2)});
  EXPECT_TRUE(jump->isPressed());
  EXPECT_FALSE(attack->isPressed());
  EXPECT_EQ(attack->clickCount(), 1);
}

TEST_F(EventSystemTest, DestroyedPressTargetIsForgotten) {
  GameObject& canvas = test::MakeCanvas(scene());
  GameObject& b = test::MakeRect(scene(), canvas, "B", {0, 0}, {60, 30});
  test::AddImage(b);
  recorder.Watch(b, {PointerEventType::PointerUp});
  Send({At(Phase::Down, {0, 0})});
  b.Destroy();
  // Destroy alone leaves the removal pending; flushing here makes the object go away between the
  // press and the release. The reference b must not be used after this.
  scene().FlushDestroyed();
  Send({At(Phase::Up, {0, 0})});  // must not touch the freed object
  EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
}  // namespace engine
