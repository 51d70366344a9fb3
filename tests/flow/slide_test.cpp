/*
 * Runs the Slide sequence on a bare object and checks its path step by step. The fixture's host
 * component starts the sequence, and each driver frame is one physics step, so reading the
 * position after every frame gives one sample per move.
 */
#include "flow/slide.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"

namespace {

// Empty on purpose: a sequence needs a component to run on.
class Host : public engine::Component {};

constexpr float kStep = engine::Time::kFixedDeltaTime;

// The members depend on their order, since each is built from the ones above it.
struct Fixture {
  engine::Engine engine;
  engine::GameObject& object = engine.scene().CreateObject("Menu");
  engine::RectTransform& rect = object.AddRectTransform();
  Host* host = object.AddComponent<Host>();
  engine::HeadlessDriver driver{engine, kStep};  // one physics step a frame
};

float Along(const engine::RectTransform& rect, SlideAxis axis) {
  return axis == SlideAxis::X ? rect.anchoredPosition().x : rect.anchoredPosition().y;
}
// The coordinate that the slide must leave alone.
float Across(const engine::RectTransform& rect, SlideAxis axis) {
  return axis == SlideAxis::X ? rect.anchoredPosition().y : rect.anchoredPosition().x;
}

TEST(SlideTest, MovesOneAxisOncePerPhysicsStepAndLandsExactlyOnTheEnd) {
  struct Case {
    const char* name;
    SlideAxis axis;
    float start, end;
  };
  const Case cases[] = {
      {"a menu sliding out along x", SlideAxis::X, -30.0f, 30.0f},
      {"a bar sliding away along y", SlideAxis::Y, 0.0f, 40.0f},
      {"a bar sliding back", SlideAxis::Y, 40.0f, 0.0f},
  };
  constexpr float kSeconds = 0.3f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.rect.SetAnchoredPosition({7.0f, 7.0f});
    f.driver.RunFrames(1);
    // Runs up to its first wait inside this call. From -30 to 30 in 0.3 s, one 0.02 s step is 60 *
    // 0.02 / 0.3 = 4, so x is already -26.
    f.host->StartSequence(Slide(&f.object, c.axis, c.start, c.end, kSeconds, kStep));
    // The first move comes at once: one step of the way.
    EXPECT_FLOAT_EQ(Along(f.rect, c.axis), c.start + (c.end - c.start) * (kStep / kSeconds));
    std::vector<float> seen;
    // 40 frames are 0.8 s, well past the 0.3 s slide, so the last samples also show that it stays
    // put.
    for (int i = 0; i < 40; ++i) {
      f.driver.RunFrames(1);
      seen.push_back(Along(f.rect, c.axis));
      if (i == 5) {
        // The other coordinate is whatever it is now, not what it was at the start.
        const engine::Vec2 p = f.rect.anchoredPosition();
        f.rect.SetAnchoredPosition(c.axis == SlideAxis::X ? engine::Vec2{p.x, -3.0f} : engine::Vec2{-3.0f, p.y});
      }
    }
    // Compared exactly, without float tolerance: the slide must finish on the end value itself.
    EXPECT_EQ(seen.back(), c.end);
    // Would be 7 again if the slide wrote back the value it saw at the start.
    EXPECT_FLOAT_EQ(Across(f.rect, c.axis), -3.0f);
    // 0.3 s of 20 ms steps: the end is reached after about 15 moves, never overshot.
    int moving = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      // The share of the way covered, valid in both directions: from 40 to 0, a position of 30
      // gives -10 / -40 = 0.25.
      const float gone = (seen[i] - c.start) / (c.end - c.start);
      EXPECT_LE(gone, 1.0f) << "step " << i;
      if (i > 0 && seen[i] != seen[i - 1]) ++moving;
    }
    // The move made at the start and the one in the first frame have no earlier sample to differ
    // from, so 15 moves count as 13.
    EXPECT_GE(moving, 13);
    EXPECT_LE(moving, 16);
  }
}

TEST(SlideTest, AnObjectWithoutARectangleIsLeftAlone) {
  Fixture f;
  engine::GameObject& plain = f.engine.scene().CreateObject("Plain");
  f.driver.RunFrames(1);
  f.host->StartSequence(Slide(&plain, SlideAxis::X, 0.0f, 60.0f, 0.3f, kStep));
  // A null object must end as quietly as one without a rectangle; the 20 frames (0.4 s) outlast
  // both slides.
  f.host->StartSequence(Slide(nullptr, SlideAxis::Y, 0.0f, 60.0f, 0.3f, kStep));
  f.driver.RunFrames(20);
  EXPECT_EQ(plain.rect(), nullptr);
}

}  // namespace
