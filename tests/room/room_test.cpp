/*
 * Checks the room's pure helpers with tables of inputs and expected results: splitting item names,
 * limiting how far an element can be dragged, stepping the counters and naming the assets. The
 * functions are called statically, so no engine, scene or save file is set up and the tests share
 * no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "room/room.h"
#include "room/room_drag.h"
#include "room/room_item_name.h"

namespace {

// Number gives 0 both for "wall_0" and for a name without a number, so HasNumber has to tell them
// apart. What follows the first underscore must be a number as a whole: "top_3_b" leaves "3_b" and
// has none. A minus sign is accepted, a plus sign is not.
TEST(RoomItemNameTest, SplitsAtTheFirstUnderscore) {
  struct Case {
    const char* name;
    const char* category;
    int number;
    bool hasNumber;
  };
  const Case cases[] = {
      {"wall_0", "wall", 0, true},       {"furniture_12", "furniture", 12, true}, {"skin_x", "skin", 0, false},
      {"top_3_b", "top", 0, false},      {"head", "head", 0, false},              {"cat_-1", "cat", -1, true},
      {"floor_", "floor", 0, false},     {"top_+2", "top", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoomItemName::Category(c.name), c.category) << c.name;
    EXPECT_EQ(RoomItemName::Number(c.name), c.number) << c.name;
    EXPECT_EQ(RoomItemName::HasNumber(c.name), c.hasNumber) << c.name;
  }
  EXPECT_EQ(RoomItemName::Make("skin", 4), "skin_4");
  EXPECT_EQ(RoomItemName::Upper("Cat_Button"), "CAT_BUTTON");
}

TEST(RoomDragTest, BoundsKeepTheElementOnScreen) {
  struct Case {
    const char* type;
    float minX, maxX, minY, maxY;
  };
  // A 100 x 100 element on a 1920 x 1080 screen.
  const Case cases[] = {
      {"CAT", -185, 185, -85, 85},
      {"GIRL", -185, 185, -85, 40},
      {"FURNITURE", -185, 185, -85, 44},
      {"CAT_BUTTON", -185, 185, -85, 85},
  };
  for (const Case& c : cases) {
    const RoomDrag::Bounds b = RoomDrag::ComputeBounds(c.type, {100, 100}, {1920, 1080}, {});
    EXPECT_FLOAT_EQ(b.minX, c.minX) << c.type;
    EXPECT_FLOAT_EQ(b.maxX, c.maxX) << c.type;
    EXPECT_FLOAT_EQ(b.minY, c.minY) << c.type;
    EXPECT_FLOAT_EQ(b.maxY, c.maxY) << c.type;
  }
  // The margins are added to the bounds in the order minX, maxX, minY, maxY: -185 - 10 = -195, 185
  // + 20 = 205, -85 - 5 = -90 and 85 + 7 = 92.
  const RoomDrag::Bounds margins = RoomDrag::ComputeBounds("CAT", {100, 100}, {1920, 1080}, {-10, 20, -5, 7});
  EXPECT_FLOAT_EQ(margins.minX, -195);
  EXPECT_FLOAT_EQ(margins.maxX, 205);
  EXPECT_FLOAT_EQ(margins.minY, -90);
  EXPECT_FLOAT_EQ(margins.maxY, 92);
}

// The axes are limited separately, so {100, 200} keeps its x. A value on the bound stays, and NaN,
// which compares false with both bounds, must come out as 0.
TEST(RoomDragTest, ClampTakesEachAxisToItsBound) {
  const RoomDrag::Bounds b{-185, 185, -85, 85};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    engine::Vec2 in;
    engine::Vec2 out;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}},       {{5000, -9000}, {185, -85}}, {{-185, 85}, {-185, 85}},
      {{-300, 10}, {-185, 10}}, {{nan, nan}, {0, 0}},       {{100, 200}, {100, 85}},
  };
  for (const Case& c : cases) {
    const engine::Vec2 got = RoomDrag::Clamp(c.in, b);
    EXPECT_FLOAT_EQ(got.x, c.out.x);
    EXPECT_FLOAT_EQ(got.y, c.out.y);
  }
}

// Halves are cut toward zero: 75 goes to 87, and -9 goes to -4. A gap under five is closed at
// once, so 96 jumps to 100; without that, cutting could leave the counter short of its target. At
// the target the value stays put.
TEST(RoomTest, CountersCloseHalfTheGapAndSnapUnderFive) {
  struct Case {
    int shown;
    int stored;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {0, 100, {50, 75, 87, 93, 96, 100, 100}},
      {100, 0, {50, 25, 12, 6, 3, 0}},
      {7, 10, {10}},
      {-9, 0, {-4, 0}},
  };
  for (const Case& c : cases) {
    int shown = c.shown;
    for (int expected : c.steps) {
      shown = Room::NextCounterValue(shown, c.stored);
      EXPECT_EQ(shown, expected) << c.shown << " -> " << c.stored;
    }
  }
}

TEST(RoomTest, AssetNamesAreTheMemberNames) {
  EXPECT_STREQ(Room::AssetName(Define::Asset::DIAMOND), "DIAMOND");
  EXPECT_STREQ(Room::AssetName(Define::Asset::EMERALD), "EMERALD");
  EXPECT_STREQ(Room::AssetName(Define::Asset::NONE), "NONE");
}

}  // namespace
