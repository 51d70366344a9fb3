/*
 * Checks how anchored rectangles in a canvas become pixel rectangles on the screen, and how moves
 * made on the screen find their way back. Each test builds a small tree of rects, runs a layout
 * pass over the scene and then reads screen rects, transforms or anchored positions. The pass has
 * to run before those reads, since it sizes the canvas and places its children. Screen positions
 * have y pointing up, and the canvas centre lies at 640, 360 in the usual view.
 */
#include "engine/ui/ui_layout.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_test_scene.h"

namespace engine {
namespace {

using test::kView;

struct LayoutCase {
  const char* name;
  Vec2 anchorMin;
  Vec2 anchorMax;
  Vec2 pivot;
  // Offset of the pivot from the anchor point, in canvas units.
  Vec2 anchoredPosition;
  // Added to the span between the anchors: with both anchors at one point it is the size itself,
  // and when stretched a negative value is an inset.
  Vec2 sizeDelta;
  Rect screen;  // expected, pixels with y up, inside a 200 x 100 parent at the canvas centre
};

class RectLayout : public testing::TestWithParam<LayoutCase> {};

// Parent: 200 x 100 units centred on the 480 x 270 canvas, so it spans canvas x -100..100,
// y -50..50, which is pixels x 373.33..906.67, y 226.67..493.33 (k = 8/3).
TEST_P(RectLayout, PlacesTheRect) {
  Engine engine;
  GameObject& canvas = test::MakeCanvas(engine.scene());
  GameObject& parent = test::MakeRect(engine.scene(), canvas, "Parent", {0, 0}, {200, 100});
  GameObject& child = engine.scene().CreateObject("Child", &parent);
  RectTransform& r = child.AddRectTransform();
  const LayoutCase& c = GetParam();
  r.SetAnchorMin(c.anchorMin);
  r.SetAnchorMax(c.anchorMax);
  r.SetPivot(c.pivot);
  r.SetAnchoredPosition(c.anchoredPosition);
  // In "StretchWithInset" the anchors span 200 x 100 and the delta of -20, -10 leaves 180 x 90. In
  // "StretchHorizontally" the anchors lie on the top edge at y = 50; the offset of -10 puts the
  // top at 40, and the height of 30 puts the bottom at 10.
  r.SetSizeDelta(c.sizeDelta);
  UiLayout::LayoutScene(engine.scene(), kView);
  Rect s = UiLayout::ScreenRect(child);
  constexpr float k = test::kPixelsPerUnit;
  // Scales canvas units to pixels and moves the origin from the canvas centre to the screen
  // corner: x = 10 becomes 10 * 8/3 + 640 = 666.67.
  EXPECT_NEAR(s.x, c.screen.x * k + 640, 0.01f);
  EXPECT_NEAR(s.y, c.screen.y * k + 360, 0.01f);
  EXPECT_NEAR(s.width, c.screen.width * k, 0.01f);
  EXPECT_NEAR(s.height, c.screen.height * k, 0.01f);
  // The pivot is the object's world position.
  Vec2 pivotScreen{(c.screen.x + c.screen.width * c.pivot.x) * k + 640, (c.screen.y + c.screen.height * c.pivot.y) * k + 360};
  EXPECT_NEAR(child.transform().position().x, pivotScreen.x, 0.01f);
  EXPECT_NEAR(child.transform().position().y, pivotScreen.y, 0.01f);
}

// Expected rects are in canvas units relative to the canvas centre.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayout,
    testing::Values(
        LayoutCase{"CentredAnchorsAndPivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {-20, -10, 40, 20}},
        LayoutCase{"Offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -5}, {40, 20}, {10, -15, 40, 20}},
        LayoutCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 20}, {60, 30, 40, 20}},
        LayoutCase{"BottomLeftPivotAtCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {40, 20}, {0, 0, 40, 20}},
        LayoutCase{"StretchBoth", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-100, -50, 200, 100}},
        LayoutCase{"StretchWithInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-90, -45, 180, 90}},
        LayoutCase{"StretchHorizontally", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 30}, {-100, 10, 200, 30}},
        LayoutCase{"AnchoredToLeftEdge", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {5, 0}, {40, 20}, {-95, -10, 40, 20}}),
    [](const testing::TestParamInfo<LayoutCase>& p) { return p.param.name; });

TEST(UiLayout, CanvasIs480UnitsWideAndFollowsTheAspect) {
  Engine engine;
  GameObject& canvas = test::MakeCanvas(engine.scene());
  UiLayout::LayoutScene(engine.scene(), {1920, 1080});
  // The width stays at 480 and the height follows: 1920 / 480 is 4 pixels per unit, and 1080 / 4
  // is 270.
  EXPECT_FLOAT_EQ(canvas.rect()->sizeDelta().x, 480.0f);
  EXPECT_FLOAT_EQ(canvas.rect()->sizeDelta().y, 270.0f);
  UiLayout::LayoutScene(engine.scene(), {1000, 1000});
  EXPECT_FLOAT_EQ(canvas.rect()->sizeDelta().y, 480.0f);
  // For the square view the scale is 1000 / 480, about 2.083, which makes the canvas 480 units
  // high too.
  EXPECT_FLOAT_EQ(UiLayout::PixelsPerUnit(canvas), 1000.0f / 480.0f);
}

TEST(UiLayout, NestedRectsCompose) {
  Engine engine;
  GameObject& canvas = test::MakeCanvas(engine.scene());
  GameObject& a = test::MakeRect(engine.scene(), canvas, "A", {50, 20}, {100, 60});
  GameObject& b = test::MakeRect(engine.scene(), a, "B", {10, 10}, {20, 20});
  UiLayout::LayoutScene(engine.scene(), kView);
  Vec2 center = UiLayout::ScreenCenter(b);
  // Offsets add up through the parents: 50 + 10 = 60 and 20 + 10 = 30 units, which is 160 and 80
  // pixels from the screen centre.
  EXPECT_NEAR(center.x, 640 + 60 * test::kPixelsPerUnit, 0.01f);
  EXPECT_NEAR(center.y, 360 + 30 * test::kPixelsPerUnit, 0.01f);
}

TEST(UiLayout, MovingTheTransformUpdatesAnchoredPosition) {
  Engine engine;
  GameObject& canvas = test::MakeCanvas(engine.scene());
  GameObject& panel = test::MakeRect(engine.scene(), canvas, "Panel", {0, 0}, {200, 100});
  GameObject& item = test::MakeRect(engine.scene(), panel, "Item", {0, 0}, {10, 10});
  UiLayout::LayoutScene(engine.scene(), kView);
  // Game code moves by screen pixels, then reads the anchored position.
  UiLayout::SetScreenPosition(item, {640 + 80, 360 - 40});
  // No layout pass runs in between, so setting the screen position must update the anchored
  // position at once: 80 / (8/3) = 30 and -40 / (8/3) = -15.
  EXPECT_NEAR(item.rect()->anchoredPosition().x, 30.0f, 1e-3f);
  EXPECT_NEAR(item.rect()->anchoredPosition().y, -15.0f, 1e-3f);
  // A plain Transform move is folded in at the next pass.
  item.transform().SetPosition({640, 360 + 16, 0});
  UiLayout::LayoutScene(engine.scene(), kView);
  EXPECT_NEAR(item.rect()->anchoredPosition().x, 0.0f, 1e-3f);
  // Sixteen pixels above the centre are 16 / (8/3) = 6 units.
  EXPECT_NEAR(item.rect()->anchoredPosition().y, 6.0f, 1e-3f);
  // Re-parented keeping the screen place: the anchored position follows the new parent.
  GameObject& other = test::MakeRect(engine.scene(), canvas, "Other", {100, 0}, {50, 50});
  // The new parent needs a pass of its own first, because keeping the item's place depends on
  // where that parent lies on the screen.
  UiLayout::LayoutScene(engine.scene(), kView);
  item.SetParent(&other, true);
  UiLayout::LayoutScene(engine.scene(), kView);
  // The item stays at the screen centre while its new parent is centred 100 units to the right, so
  // its offset becomes -100; the height is the same for both parents.
  EXPECT_NEAR(item.rect()->anchoredPosition().x, -100.0f, 1e-2f);
  EXPECT_NEAR(item.rect()->anchoredPosition().y, 6.0f, 1e-2f);
  // The transform still holds the pixel position from before the change of parent.
  EXPECT_NEAR(item.transform().position().y, 360 + 16, 1e-2f);
}

}  // namespace
}  // namespace engine
