/*
 * Checks the fixed data the game is built on: the stage table, the constructors of the record
 * types and the numeric values of the enums. Stages are looked up by number or by name, and both
 * ways lead to the same entry until the table is rebuilt. The constructor tests pin which argument
 * fills which field, which is easy to mix up where several strings stand side by side.
 */
#include "data/define.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The cases sit on both sides of each end: 0 and 50 are found, -1 and 51 give null. Stage0 is in
// the table although the numbering of names might suggest a start at 1.
TEST(DefineStageTable, LookupByNumberCoversExactlyZeroToFifty) {
  struct Case {
    int number;
    std::optional<std::string> name;  // none: not in the table
  };
  const Case cases[] = {
      {-1, std::nullopt}, {0, "Stage0"}, {1, "Stage1"}, {50, "Stage50"}, {51, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const auto info = Define::GetStageInfo(c.number);
    if (!c.name) {
      EXPECT_EQ(info, nullptr);
      continue;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->stageNumber, c.number);
    EXPECT_EQ(info->stageName, c.name);
  }
}

// The name is compared as text, not read as a number: "Stage01" would otherwise pass for stage 1.
// Case and a trailing space count too.
TEST(DefineStageTable, LookupByNameIsExactAndOrdinal) {
  struct Case {
    const char* name;
    int number;  // -1: not found
  };
  const Case cases[] = {
      {"Stage1", 1},   {"Stage50", 50}, {"stage1", -1}, {"STAGE1", -1}, {"Stage01", -1},
      {"Stage1 ", -1}, {"Stage", -1},   {"", -1},       {"Stage51", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto info = Define::GetStageInfo(std::string_view(c.name));
    if (c.number < 0) {
      EXPECT_EQ(info, nullptr);
    } else {
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->stageNumber, c.number);
    }
  }
}

// A lookup hands out the table's entry, not a copy. MakeStageInfo puts new entries in place, so
// stage 7 then has another address but the same name; don't compare pointers kept from before a
// rebuild.
TEST(DefineStageTable, LookupsAnswerTheTableEntryItselfUntilRebuilt) {
  const auto byNumber = Define::GetStageInfo(7);
  EXPECT_EQ(byNumber, Define::GetStageInfo(std::string_view("Stage7")));
  Define::MakeStageInfo();
  const auto rebuilt = Define::GetStageInfo(7);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt, byNumber);
  EXPECT_EQ(rebuilt->stageName, "Stage7");
}

// The constructors differ in what their last "Y" means. In the long forms of CatInfo and RoomInfo
// it is purchaseYN and useYN starts as "N"; in the short forms for owned items it is useYN and
// purchaseYN stays null. GoalInfo takes extraPoint after its purchaseYN.
TEST(DefineRecords, ConstructorsSetTheirFieldsAndLeaveTheRestNull) {
  const Define::CatInfo catalogue(3, "Cat3", Define::Asset::EMERALD, 3000, "title", "content",
                                  "message", "Y");
  EXPECT_EQ(catalogue.purchaseYN, "Y");  // argument after the shop texts
  EXPECT_EQ(catalogue.shopTitle, "title");
  EXPECT_EQ(catalogue.shopMessage, "message");
  EXPECT_EQ(catalogue.useYN, "N");

  const Define::CatInfo owned(4, "Cat4", "Y");
  EXPECT_EQ(owned.useYN, "Y");
  EXPECT_EQ(owned.purchaseYN, std::nullopt);
  EXPECT_EQ(owned.shopTitle, std::nullopt);
  EXPECT_EQ(owned.shopContent, std::nullopt);
  EXPECT_EQ(owned.shopMessage, std::nullopt);
  EXPECT_EQ(owned.asset, Define::Asset::NONE);
  EXPECT_EQ(owned.price, 0);

  const Define::GoalInfo goal(2, "Goal2", Define::Asset::DIAMOND, 50, "RABBIT GIRL", "Y", 1);
  EXPECT_EQ(goal.shopTitle, "RABBIT GIRL");
  EXPECT_EQ(goal.purchaseYN, "Y");
  EXPECT_EQ(goal.extraPoint, 1);  // the last argument
  EXPECT_EQ(goal.useYN, "N");

  const Define::RoomInfo room("top_1", Define::Asset::EMERALD, 1000, "Y");
  EXPECT_EQ(room.useYN, "N");
  const Define::RoomInfo ownedRoom("top_0", "Y");
  EXPECT_EQ(ownedRoom.purchaseYN, std::nullopt);

  const Define::StageClearInfo clear(3, "Stage3", 2, true);
  EXPECT_EQ(clear.stageNumber, 3);
  EXPECT_EQ(clear.stageName, "Stage3");
  EXPECT_EQ(clear.stars, 2);
  EXPECT_TRUE(clear.isClear);
}

// Saved records hold enums as plain numbers: the JSON form writes JP as 2 and EMERALD as 3.
// Inserting or reordering enumerators would change what existing saves mean.
TEST(DefineEnums, StoredValuesAreFixed) {
  EXPECT_EQ(static_cast<int>(Define::Action::NONE), -1);
  EXPECT_EQ(static_cast<int>(Define::Action::ARROW_SIGN), 7);
  EXPECT_EQ(static_cast<int>(Define::Asset::DIAMOND), 2);
  EXPECT_EQ(static_cast<int>(Define::Asset::EMERALD), 3);
  EXPECT_EQ(static_cast<int>(Define::Confirm::SAVE), 2);
  EXPECT_EQ(static_cast<int>(Define::Confirm::LOAD), 3);
  EXPECT_EQ(static_cast<int>(Define::Goods::ROOM), 4);
  EXPECT_EQ(static_cast<int>(Define::Language::SC), 4);
  EXPECT_EQ(static_cast<int>(Define::ActionStage::SUPER_JUMP), 24);
  EXPECT_EQ(static_cast<int>(Define::ActionStage::ARROW_SIGN), 41);
}

}  // namespace
