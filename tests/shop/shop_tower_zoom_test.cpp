// The tower zoom of the cat box, stepped by the real engine loop on a bare tower.
#include <functional>

#include <gtest/gtest.h>

#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "shop/shop.h"

namespace {

class ShopTowerZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToConsole(false);
    PlayInfo::Reset();
    engine::GameObject& tower = eng.scene().CreateObject("Panel_Cat_Box");
    tower.AddRectTransform();
    shop = eng.scene().CreateObject("ScriptManager").AddComponent<Shop>();
    shop->catShop.catTower = &tower;  // as a scene sets it
    frames.RunFrames(1);  // the shop starts
    towerScale = [&tower] { return tower.transform().localScale(); };
  }
  void TearDown() override { PlayInfo::Reset(); }
  // Physics steps until the flag clears, at most `limit`.
  int StepsWhile(const bool& flag, int limit) {
    int steps = 0;
    while (flag && steps < limit) {
      frames.RunFrames(1);
      ++steps;
    }
    return steps;
  }

  engine::Engine eng;
  engine::HeadlessDriver frames{eng, engine::Time::kFixedDeltaTime};  // one physics step a frame
  Shop* shop = nullptr;
  std::function<engine::Vec3()> towerScale;
};

TEST_F(ShopTowerZoomTest, ZoomsToExactlyTwiceThenBackToExactlyOnce) {
  const int stepsPerDuration = static_cast<int>(Shop::ScaleDuration / engine::Time::kFixedDeltaTime + 0.5f);
  const struct {
    bool Shop::* flag;
    float target;
    int maxSteps;  // the factor reaches 1 after ScaleDuration (toward 2x) or twice that
  } cases[] = {{&Shop::isCameraScaleStart, 2.0f, stepsPerDuration + 1},
               {&Shop::isCameraScaleEnd, 1.0f, 2 * stepsPerDuration + 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    shop->*c.flag = true;
    frames.RunFrames(1);
    EXPECT_GT(shop->scaleLerp, 0.0f);
    const int steps = 1 + StepsWhile(shop->*c.flag, 1000);
    EXPECT_FALSE(shop->*c.flag);
    EXPECT_LE(steps, c.maxSteps);
    EXPECT_GT(steps, c.maxSteps / 4);  // eases out, not a jump
    EXPECT_EQ(towerScale().x, c.target);
    EXPECT_EQ(towerScale().y, c.target);
    EXPECT_EQ(towerScale().z, 1.0f);
    EXPECT_EQ(shop->scaleLerp, 0.0f);
  }
}

TEST_F(ShopTowerZoomTest, NoZoomLeavesTheTowerAlone) {
  frames.RunFrames(50);
  EXPECT_EQ(towerScale().x, 1.0f);
  EXPECT_EQ(shop->scaleLerp, 0.0f);
}

}  // namespace
