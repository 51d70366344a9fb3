/*
 * Drives a scroll view with pointer events and fixed frames, and checks where its content ends up.
 * Events passed to the event system move the content at once, while running frames of the engine
 * carries on the motion after release, such as inertia and the spring back. The fixture builds a
 * fresh scene for each test, and positions are read from the content's anchored position in canvas
 * units.
 */
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "engine/ui/event_system.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_test_scene.h"

namespace engine {
namespace {

using Phase = PointerEvent::Phase;
using test::kView;

PointerEvent At(Phase phase, Vec2 canvasUnits) {
  Vec2 p = test::ViewPoint(canvasUnits);
  return PointerEvent{phase, 1, p.x, p.y};
}

// A 480 x 270 horizontal view over content three pages wide, as the stage list has.
class ScrollRectTest : public testing::Test {
 protected:
  void SetUp() override {
    GameObject& canvas = test::MakeCanvas(engine.scene());
    GameObject& view = test::MakeRect(engine.scene(), canvas, "Scroll View", {0, 0}, {480, 270});
    test::AddImage(view);
    view.AddComponent<RectMask2D>();
    content = &test::MakeRect(engine.scene(), view, "Content", {0, 0}, {1440, 270});
    // Anchors and pivot sit at the middle of the left edge, so x = 0 puts the content's left edge
    // on the view's left edge, and scrolling to later pages makes x negative.
    content->rect()->SetAnchorMin({0, 0.5f});
    content->rect()->SetAnchorMax({0, 0.5f});
    content->rect()->SetPivot({0, 0.5f});
    scroll = view.AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
  }
  float X() const { return content->rect()->anchoredPosition().x; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
  }

  Engine engine;
  EventSystem system;
  GameObject* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, DragMovesContentAlongItsAxisOnly) {
  // The move from 100 to 90 only starts the drag. The next one, from 90 to -10, scrolls by 100, so
  // x is -100 and not -110; its vertical part is ignored.
  system.Process(engine.scene(), kView, {At(Phase::Down, {100, 0}), At(Phase::Move, {90, 0}), At(Phase::Move, {-10, 30})});
  EXPECT_NEAR(X(), -100.0f, 0.01f);
  EXPECT_FLOAT_EQ(content->rect()->anchoredPosition().y, 0.0f);
  EXPECT_TRUE(scroll->isDragging());
  system.Process(engine.scene(), kView, {At(Phase::Up, {-10, 30})});
  EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollRectTest, ReleasedContentGlidesAndSlowsDown) {
  // Drag left at 60 units per frame for a few frames, then let go.
  // The move that passes the drag threshold starts the drag; later moves scroll.
  system.Process(engine.scene(), kView, {At(Phase::Down, {210, 0}), At(Phase::Move, {200, 0})});
  for (int i = 1; i <= 4; ++i) {
    // The moves go to 170, 140, 110 and 80, one per frame of 1/60 second, which is 30 units a
    // frame or 1800 a second.
    system.Process(engine.scene(), kView, {At(Phase::Move, {200.0f - 30.0f * static_cast<float>(i), 0})});
    Frames(1);
  }
  system.Process(engine.scene(), kView, {At(Phase::Up, {80, 0})});
  float released = X();
  float speed = scroll->velocity().x;
  EXPECT_LT(speed, -100.0f) << "the drag left a leftward velocity";
  Frames(10);
  EXPECT_LT(X(), released) << "inertia carries it on";
  // Velocity is negative here, so a greater value means a slower glide.
  EXPECT_GT(scroll->velocity().x, speed) << "and slows it";
  Frames(600);
  // After ten seconds the velocity must be exactly zero, not merely small.
  EXPECT_EQ(scroll->velocity().x, 0.0f);
}

TEST_F(ScrollRectTest, ElasticContentSpringsBackInsideItsBounds) {
  system.Process(engine.scene(), kView, {At(Phase::Down, {0, 0}), At(Phase::Move, {10, 0}), At(Phase::Move, {110, 0})});
  float pulled = X();
  EXPECT_GT(pulled, 0.0f);
  // The finger travels 100 units after the drag starts at 10. No movement type is set, so this is
  // the default behaviour.
  EXPECT_LT(pulled, 100.0f) << "pulling past the edge gives less than the finger moved";
  system.Process(engine.scene(), kView, {At(Phase::Up, {110, 0})});
  Frames(120);
  EXPECT_NEAR(X(), 0.0f, 0.05f);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtTheEdge) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  system.Process(engine.scene(), kView, {At(Phase::Down, {0, 0}), At(Phase::Move, {10, 0}), At(Phase::Move, {110, 0})});
  EXPECT_FLOAT_EQ(X(), 0.0f);
}

TEST_F(ScrollRectTest, NormalizedPositionSpansTheScrollRange) {
  scroll->SetNormalizedPosition({1, 0});
  // Content of 1440 in a view of 480 leaves 960 units to scroll: 1 maps to -960 and 0.5 to -480.
  EXPECT_NEAR(X(), -960.0f, 0.01f);
  EXPECT_NEAR(scroll->normalizedPosition().x, 1.0f, 1e-4f);
  scroll->SetNormalizedPosition({0.5f, 0});
  EXPECT_NEAR(X(), -480.0f, 0.01f);
}

TEST_F(ScrollRectTest, PausedGameStillScrolls) {
  // A time scale of 0 stops game time, so the motion must come from unscaled time. Ten frames at
  // 500 units a second are about 83 units before slowing.
  engine.time().SetTimeScale(0.0f);
  scroll->SetVelocity({-500, 0});
  Frames(10);
  EXPECT_LT(X(), -10.0f);
}

}  // namespace
}  // namespace engine
