/*
 * Checks the shop catalogues for gems, cats, goals and room items, and the lookups by name into
 * them. The lists are shared by the whole process and the lookups hand out their entries directly,
 * so a change through one result shows in the next. An unknown name logs one error and, except for
 * asset packs, gives the first entry in place of null.
 */
#include "data/goods.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Free and sold items differ in three fields together: a free one has asset NONE, price 0 and
// purchaseYN "N", a sold one EMERALD, 1000 and "Y". Of the 36 items 8 are free, which leaves 28
// sold.
TEST(Goods, RoomListHoldsTheStartingAndSoldItemsInOrder) {
  const auto& rooms = Goods::GetRoomList();
  ASSERT_EQ(rooms.size(), 36u);
  EXPECT_EQ(rooms.front()->itemName, "head_0");
  EXPECT_EQ(rooms.back()->itemName, "furniture_2");
  int free = 0;
  for (const auto& item : rooms) {
    SCOPED_TRACE(item->itemName.value_or("<null>"));
    EXPECT_EQ(item->useYN, "N");
    if (item->asset == Define::Asset::NONE) {
      ++free;
      EXPECT_EQ(item->price, 0);
      EXPECT_EQ(item->purchaseYN, "N");
    } else {
      EXPECT_EQ(item->asset, Define::Asset::EMERALD);
      EXPECT_EQ(item->price, 1000);
      EXPECT_EQ(item->purchaseYN, "Y");
    }
  }
  // head_0..2, top_0, bottom_0, accessory_0, wall_0, floor_0
  EXPECT_EQ(free, 8);
}

TEST(Goods, CatalogueSizesAndKeyEntries) {
  EXPECT_EQ(Goods::GetAssetList().size(), 2u);
  EXPECT_EQ(Goods::GetCatList().size(), 9u);
  EXPECT_EQ(Goods::GetGoalList().size(), 6u);

  const auto pack = Goods::GetAssetInfo("EMERALD3000");
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->assetIdx, 5);
  EXPECT_EQ(pack->count, 3000);
  EXPECT_EQ(pack->payment, Define::Asset::DIAMOND);
  EXPECT_DOUBLE_EQ(pack->price, 30.0);

  // Used without a null check, since a cat lookup answers Cat1 when the name is unknown; the index
  // below shows that Cat9 itself was found.
  const auto cat = Goods::GetCatInfo("Cat9");
  EXPECT_EQ(cat->catIdx, 9);
  EXPECT_EQ(cat->price, Define::CatGachaPrice);
  EXPECT_EQ(cat->shopTitle, "");  // empty, not null
  EXPECT_EQ(Goods::GetCatInfo("Cat1")->purchaseYN, "N");

  const auto goal = Goods::GetGoalInfo("Goal6");
  EXPECT_EQ(goal->shopTitle, "NINE TAILED FOX GIRL");
  EXPECT_EQ(goal->asset, Define::Asset::DIAMOND);
  EXPECT_EQ(goal->price, 50);
  EXPECT_EQ(goal->extraPoint, 1);
}

// Names are matched with case, so "cat2" is unknown and gives Cat1. Only the asset lookup can
// answer null, which is why its lambda alone checks the result before reading the name.
TEST(Goods, UnknownNamesLogAndFallBack) {
  struct Case {
    const char* error;
    std::function<NullableString()> lookup;  // the name answered, null for none
    NullableString answer;
  };
  const Case cases[] = {
      {"Not exist Asset info",
       [] {
         const auto info = Goods::GetAssetInfo("EMERALD9");
         return info ? info->assetName : NullableString();
       },
       std::nullopt},
      {"Not exist cat info", [] { return Goods::GetCatInfo("cat2")->catName; }, "Cat1"},
      {"Not exist goal info", [] { return Goods::GetGoalInfo("Goal7")->goalName; }, "Goal1"},
      // skins are sold as goals, never as room items
      {"Not exist room item info", [] { return Goods::GetRoomInfo("skin_1")->itemName; },
       "head_0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // A new capture for each case, opened before the lookup runs, so the count of exactly one
    // covers that lookup alone.
    LogCapture capture;
    EXPECT_EQ(c.lookup(), c.answer);
    EXPECT_EQ(capture.Count(LogLevel::Error, c.error), 1);
  }
  // The fallback Goal1 carries no extra point, so an unknown goal name gives no bonus.
  EXPECT_EQ(Goods::GetGoalInfo("Goal7")->extraPoint, 0);
}

// Both results point at one entry: "Y" set through the first is read through the second. Code that
// changes a result therefore changes the catalogue for everyone.
TEST(Goods, LookupsShareTheCatalogueEntry) {
  const auto first = Goods::GetRoomInfo("wall_1");
  const auto second = Goods::GetRoomInfo("wall_1");
  EXPECT_EQ(first, second);
  first->useYN = "Y";
  EXPECT_EQ(second->useYN, "Y");
  first->useYN = "N";  // the catalogue lives for the whole test process
  EXPECT_EQ(Goods::GetGoalInfo("Goal3"), Goods::GetGoalList()[2]);
}

// One name from each catalogue; no line of any level may be logged when the name is known.
TEST(Goods, KnownNamesLogNothing) {
  LogCapture capture;
  Goods::GetCatInfo("Cat5");
  Goods::GetGoalInfo("Goal1");
  Goods::GetRoomInfo("furniture_0");
  Goods::GetAssetInfo("EMERALD1000");
  EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
