#include <cmath>

#include <gtest/gtest.h>

#include "data/common.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"

namespace {

using engine::Vec3;

// Holds the sequence, as the boss does.
class Thrower : public engine::Component {};

struct Flight {
  int stepsToTop = -1;   // physics steps until the object first stood at the top
  int stepsToEnd = -1;   // physics steps until the sequence ended
  bool startedAtOnce = false;
  Vec3 first;            // where the first pass put it
  bool zStayedZero = true;
  Vec3 end;
  bool logged = false;
};

Flight Fly(Vec3 start, Vec3 end, float height, float upSeconds, float waitSeconds) {
  engine::Engine eng;
  engine::LogCapture log;
  engine::GameObject& obj = eng.scene().CreateObject("Rock");
  auto* renderer = obj.AddComponent<engine::SpriteRenderer>();
  renderer->materialColor = engine::Color::Clear();
  obj.transform().SetPosition({-50, -50, 0});
  auto* thrower = eng.scene().CreateObject("Boss").AddComponent<Thrower>();

  Flight flight;
  const int64_t firstStep = eng.time().physicsStepCount();
  auto handle = thrower->StartSequence(Common::LaunchObject(&obj, start, end, height, upSeconds, waitSeconds));
  flight.first = obj.transform().position();
  flight.startedAtOnce = flight.first.x != -50.0f;
  EXPECT_EQ(renderer->materialColor == engine::Color::White(), flight.startedAtOnce);
  const float topY = end.y + height;
  engine::HeadlessDriver driver(eng, engine::Time::kFixedDeltaTime);  // one step per frame
  while (thrower->IsSequenceRunning(handle) && driver.framesRun() < 1000) {
    driver.RunFrames(1);
    const int steps = static_cast<int>(eng.time().physicsStepCount() - firstStep);
    const Vec3 at = obj.transform().position();
    if (flight.stepsToTop < 0 && at.y >= topY) flight.stepsToTop = steps;
    if (thrower->IsSequenceRunning(handle) && at.z != 0.0f) flight.zStayedZero = false;
  }
  flight.stepsToEnd = static_cast<int>(eng.time().physicsStepCount() - firstStep);
  flight.end = obj.transform().position();
  flight.logged = log.Contains(engine::LogLevel::Info, "Launch Finish : ");
  return flight;
}

TEST(CommonLaunchObjectTest, RisesAndFallsWithinTheirTimesAndEndsAtTheTarget) {
  const Vec3 start{0, 0, 0};
  const Vec3 end{4, 1, 2};
  const Flight f = Fly(start, end, 3.0f, 0.3f, 0.0f);
  const int stepsPerPhase = static_cast<int>(std::lround(0.3f / engine::Time::kFixedDeltaTime));  // 15
  EXPECT_TRUE(f.startedAtOnce);
  EXPECT_NEAR(f.first.x, 2.0f / 15.0f, 1e-4f);  // the first rising step: x from start towards the top's
  ASSERT_GE(f.stepsToTop, 0);
  EXPECT_LE(f.stepsToTop, stepsPerPhase);
  EXPECT_LE(f.stepsToEnd - f.stepsToTop, stepsPerPhase);
  EXPECT_GT(f.stepsToEnd - f.stepsToTop, stepsPerPhase / 2);  // it does fall, not jump
  EXPECT_EQ(f.end, end);  // exactly, z included
  EXPECT_TRUE(f.zStayedZero);
  EXPECT_TRUE(f.logged);
}

TEST(CommonLaunchObjectTest, WaitsFirstWhenAskedTo) {
  const Flight now = Fly({0, 0, 0}, {2, 0, 0}, 1.0f, 0.3f, -1.0f);
  const Flight later = Fly({0, 0, 0}, {2, 0, 0}, 1.0f, 0.3f, 0.5f);
  EXPECT_TRUE(now.startedAtOnce);
  EXPECT_FALSE(later.startedAtOnce);
  EXPECT_GE(later.stepsToEnd - now.stepsToEnd, 24);  // 0.5 s of 0.02 s steps, give or take one
  EXPECT_EQ(later.end, (Vec3{2, 0, 0}));
}

TEST(CommonLaunchObjectTest, ATopBelowTheStartSkipsTheRise) {
  // Thrown down from a ledge: the top (y 1.5) lies below the start (y 5).
  const Flight f = Fly({0, 5, 0}, {3, 0, 0}, 1.5f, 0.3f, 0.0f);
  // The first pass is already a falling step from the top (1.5, 1.5).
  EXPECT_NEAR(f.first.x, 1.5f + 1.5f / 15.0f, 1e-4f);
  EXPECT_NEAR(f.first.y, 1.5f - 1.5f / 15.0f, 1e-4f);
  EXPECT_LE(f.stepsToEnd, 15);
  EXPECT_EQ(f.end, (Vec3{3, 0, 0}));
}

TEST(CommonLaunchObjectTest, ATopBelowTheTargetStillLands) {
  // A negative height puts the top under the target; the flight must still end.
  const Flight f = Fly({0, 0, 0}, {3, 2, 0}, -1.0f, 0.3f, 0.0f);
  EXPECT_LT(f.stepsToEnd, 40);
  EXPECT_EQ(f.end, (Vec3{3, 2, 0}));
  EXPECT_TRUE(f.logged);
}

}  // namespace
