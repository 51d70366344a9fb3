/*
 * Drives the static PlayInfo store through its setters and getters and pins down the rules it
 * keeps: balances, stage records, owned cats and goals, the wardrobe and the items placed in the
 * room. State belongs to PlayInfo itself, so every test works on one shared record rather than on
 * an object of its own. The lists it hands out are shared pointers, which is why many tests fetch
 * a list once and then watch it change through later calls. The last tests move a whole record out
 * with GetPlayData and in with SetPlayData, where several fields are derived instead of copied.
 */
#include "data/play_info.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "data/goods.h"
#include "engine/core/log.h"
#include "platform/data_folder.h"

namespace {

using Cat = Define::CatInfo;
using Goal = Define::GoalInfo;
using Room = Define::RoomInfo;

// Resets on both sides of a test: before it, so that nothing an earlier test stored is seen, and
// after it, so that nothing leaks into other fixtures that use the same static store.
class PlayInfoTest : public testing::Test {
 protected:
  void SetUp() override { PlayInfo::Reset(); }
  void TearDown() override { PlayInfo::Reset(); }

  // Returns the flag of the first item with this name. The marker for a missing item equals
  // neither "Y" nor "N", so a comparison fails with a readable message. The list pointer itself
  // must not be null.
  static NullableString UseOf(const RecordList<Room>& list, std::string_view name) {
    for (const auto& item : *list) {
      if (item->itemName == name) return item->useYN;
    }
    return "<not owned>";
  }

  // Loads a record in which only the wardrobe is set, so everything stored before is replaced.
  // With at least one item the list is not empty and the default wardrobe is not mixed in, which
  // leaves exactly the items given.
  static void OwnRooms(std::initializer_list<std::pair<const char*, const char*>> items) {
    PlayInfo::SetPlayData([&] {
      PlayInfo::PlayData data;
      data.myRoomInfoList = MakeRecordList<Room>();
      for (const auto& [name, use] : items) {
        data.myRoomInfoList->push_back(std::make_shared<Room>(name, use));
      }
      return data;
    }());
  }
};

TEST_F(PlayInfoTest, AddCurrencyRefusesToGoBelowZero) {
  struct Case {
    int held;
    int count;
    bool accepted;
    int after;
  };
  // Zero is the lowest balance allowed: 100 - 100 is accepted and leaves 0, while 99 - 100 would
  // give -1, so it is refused and 99 stays. A gain at INT_MAX is accepted but leaves the balance
  // there.
  const Case cases[] = {
      {99, -100, false, 99}, {100, -100, true, 0}, {0, 0, true, 0},
      {5, 20, true, 25},     {0, INT_MIN, false, 0},
      {INT_MAX, 1, true, INT_MAX},  // a gain never wraps into a negative amount
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " + " << c.count);
    PlayInfo::SetEmerald(c.held);
    EXPECT_EQ(PlayInfo::AddEmerald(c.count), c.accepted);
    EXPECT_EQ(PlayInfo::GetEmerald(), c.after);
    PlayInfo::SetDiamond(c.held);
    EXPECT_EQ(PlayInfo::AddDiamond(c.count), c.accepted);
    EXPECT_EQ(PlayInfo::GetDiamond(), c.after);
  }
}

TEST_F(PlayInfoTest, RewardIndexIsTheRemainderKeepingSign) {
  // The remainder is by 3 and truncates toward zero as in C++: 5 gives 2, and -4 gives -1 rather
  // than 2. A negative input can therefore leave a negative index stored.
  const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {3, 0}, {5, 2}, {-1, -1}, {-4, -1}};
  for (const auto& [value, stored] : cases) {
    PlayInfo::SetRewardIndex(value);
    EXPECT_EQ(PlayInfo::GetRewardIndex(), stored) << value;
  }
}

TEST_F(PlayInfoTest, StageRecordIsAddedOnceThenOverwritten) {
  // There is no list at all until the first record is stored, so callers must expect null here and
  // not an empty list.
  EXPECT_EQ(PlayInfo::GetStageClearInfoList(), nullptr);
  const auto first = std::make_shared<Define::StageClearInfo>(3, "Stage3", 3, true);
  PlayInfo::SetStageClearInfo(first);
  // Matched to the first record by stage number 3, not by name. Only the stars and the clear flag
  // are taken over, so "Other" is dropped and "Stage3" stays.
  PlayInfo::SetStageClearInfo(std::make_shared<Define::StageClearInfo>(3, "Other", 1, false));
  PlayInfo::SetStageClearInfo(std::make_shared<Define::StageClearInfo>(4, "Stage4", 0, false));

  const auto list = PlayInfo::GetStageClearInfoList();
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0], first);  // the first record itself is kept
  EXPECT_EQ(first->stars, 1);    // a lower count replaces a higher one
  EXPECT_FALSE(first->isClear);
  EXPECT_EQ(first->stageName, "Stage3");
  EXPECT_EQ((*list)[1]->stageNumber, 4);
}

TEST_F(PlayInfoTest, CurrentStageDefaultsToStageOne) {
  // An empty name and a missing one both fall back to stage 1, but a name that matches no stage
  // gives null. Callers have to check the result before using it.
  PlayInfo::SetCurrentStage("");
  const auto stage = PlayInfo::GetCurrentStage();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->stageNumber, 1);
  PlayInfo::SetCurrentStage(std::nullopt);
  EXPECT_EQ(PlayInfo::GetCurrentStage()->stageNumber, 1);
  PlayInfo::SetCurrentStage("Stage12");
  EXPECT_EQ(PlayInfo::GetCurrentStage()->stageNumber, 12);
  PlayInfo::SetCurrentStage("Stage99");
  EXPECT_EQ(PlayInfo::GetCurrentStage(), nullptr);
}

TEST_F(PlayInfoTest, FirstCatAddedBringsTheDefaultCatAlong) {
  const auto cat4 = std::make_shared<Cat>(4, "Cat4", "N");
  // The first cat added to an empty store lands at index 1, because the default cat is put in
  // front of it and marked as in use.
  PlayInfo::AddMyCatInfo(cat4);
  // Number 4 is owned already, so this object is dropped, different name or not. The pointer
  // comparison below shows that the first object is the one kept.
  PlayInfo::AddMyCatInfo(std::make_shared<Cat>(4, "Renamed", "N"));
  const auto cats = PlayInfo::GetMyCatInfoList();
  ASSERT_EQ(cats->size(), 2u);
  EXPECT_EQ((*cats)[0]->catName, "Cat1");
  EXPECT_EQ((*cats)[0]->useYN, "Y");
  EXPECT_EQ((*cats)[1], cat4);

  PlayInfo::Reset();
  // The default goal has number 1 and goes in first, so this goal counts as a duplicate and is
  // dropped. One entry remains and it bears the default name.
  PlayInfo::AddMyGoalInfo(std::make_shared<Goal>(1, "NotGoal1", "N"));
  const auto goals = PlayInfo::GetMyGoalInfoList();
  ASSERT_EQ(goals->size(), 1u);
  EXPECT_EQ((*goals)[0]->goalName, "Goal1");
}

TEST_F(PlayInfoTest, SelectingMarksOneAndAnUnknownNameMarksNone) {
  PlayInfo::AddMyCatInfo(std::make_shared<Cat>(2, "Cat2", "N"));
  PlayInfo::SelectMyCat("Cat2");
  EXPECT_EQ(PlayInfo::GetMyCatName(), "Cat2");
  // This pointer is fetched once and reused after the next selection. That works because selecting
  // changes the flags inside the stored list and does not build a new one.
  const auto cats = PlayInfo::GetMyCatInfoList();
  EXPECT_EQ((*cats)[0]->useYN, "N");
  EXPECT_EQ((*cats)[1]->useYN, "Y");

  // An unknown name still clears every flag, yet the selected name is left alone. Afterwards no
  // cat is marked while GetMyCatName goes on answering "Cat2", so the flags and the name can
  // disagree.
  PlayInfo::SelectMyCat("Cat7");
  EXPECT_EQ((*cats)[0]->useYN, "N");
  EXPECT_EQ((*cats)[1]->useYN, "N");
  EXPECT_EQ(PlayInfo::GetMyCatName(), "Cat2");

  EXPECT_EQ(PlayInfo::GetMyGoalName(), "Goal1");  // unset reads as the default
}

TEST_F(PlayInfoTest, GoalPointsCountOwnedGoalsFromTheCatalogue) {
  struct Case {
    int ownedGoals;  // Goal1..GoalN
    int points;
    int hearts;
    int coins;
  };
  // With four goals owned the catalogue's points add up to 3, which is worth 2 hearts and 3 coins.
  // Had the owned copies counted, the three goals added in the loop would have brought 10 points
  // each.
  const Case cases[] = {{1, 0, 0, 0}, {3, 2, 2, 0}, {4, 3, 2, 3}, {6, 5, 4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ownedGoals);
    PlayInfo::Reset();
    // Starts at 2 because adding the first goal brings Goal1 along.
    for (int n = 2; n <= c.ownedGoals; ++n) {
      // The owned copy's points are ignored: the catalogue decides.
      auto goal = std::make_shared<Goal>(n, "Goal" + std::to_string(n), "N");
      goal->extraPoint = 10;
      PlayInfo::AddMyGoalInfo(goal);
    }
    // The result is not needed. With one owned goal the loop above adds nothing, so this is the
    // first goal call after the reset.
    PlayInfo::GetMyGoalInfoList();
    PlayInfo::SelectMyGoal("Goal" + std::to_string(c.ownedGoals));
    EXPECT_EQ(PlayInfo::GetGoalPoints(), 0);  // selection does not recompute
    PlayInfo::ResetGoalPoints();
    EXPECT_EQ(PlayInfo::GetGoalPoints(), c.points);
    // An argument of 0 gives the bonus for the points already stored: with 5 points it returns 4
    // hearts and 3 coins, the same as passing 5 to a store that has none.
    EXPECT_EQ(PlayInfo::GetExtraHeart(0), c.hearts);
    EXPECT_EQ(PlayInfo::GetExtraCoin(0), c.coins);
  }
}

TEST_F(PlayInfoTest, ExtraHeartsAndCoinsByPoint) {
  struct Case {
    int p;
    int hearts;
    int coins;
  };
  // Hearts go up by one at 1, 2, 4, 5, 7 and 8 points, while coins change only at 3 (to 3) and at
  // 6 (to 5). Below zero there is no bonus, and past 8 nothing more is added. The stored points
  // are 0 after the reset, so the argument alone decides.
  const Case cases[] = {{-3, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 2, 3},
                        {4, 3, 3},  {5, 4, 3}, {6, 4, 5}, {7, 5, 5}, {8, 6, 5},
                        {INT_MAX, 6, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(PlayInfo::GetExtraHeart(c.p), c.hearts) << c.p;
    EXPECT_EQ(PlayInfo::GetExtraCoin(c.p), c.coins) << c.p;
  }
}

TEST_F(PlayInfoTest, RoomDefaultsFillOnlyMissingOrEmptyLists) {
  const auto rooms = PlayInfo::GetMyRoomInfoList();
  // The order is part of the check, since the loop below compares by index. The size is asserted
  // first to keep that loop inside the list.
  const char* const names[] = {"wall_0",      "floor_0", "skin_1", "top_0", "bottom_0",
                               "accessory_0", "head_0",  "head_1", "head_2"};
  ASSERT_EQ(rooms->size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ((*rooms)[i]->itemName, names[i]);
  EXPECT_EQ(UseOf(rooms, "skin_1"), "N");
  EXPECT_EQ(UseOf(rooms, "top_0"), "Y");

  const auto placed = PlayInfo::GetActiveRoomItemList();
  ASSERT_EQ(placed->size(), 1u);
  EXPECT_EQ((*placed)[0]->itemName, "Girl");
  EXPECT_FLOAT_EQ((*placed)[0]->scaleX, 1.5f);
  EXPECT_EQ((*placed)[0]->sprite, "");
  ASSERT_NE(PlayInfo::GetActiveRoomItemSiblings(), nullptr);

  // Empties the placed list while the wardrobe stays filled. InitMyRoomInfoList then has to refill
  // the first and leave the second alone, apart from the one item added here: 9 + 1 entries. Both
  // pointers fetched earlier see this, so the refill happens in place.
  PlayInfo::RemoveActiveRoomItem("Girl");
  PlayInfo::AddMyRoomInfo(std::make_shared<Room>("top_3", "N"));
  PlayInfo::AddMyRoomInfo(std::make_shared<Room>("top_3", "Y"));  // owned already
  PlayInfo::InitMyRoomInfoList();
  EXPECT_EQ(rooms->size(), std::size(names) + 1);
  EXPECT_EQ(UseOf(rooms, "top_3"), "N");
  EXPECT_EQ(placed->size(), 1u);  // the girl comes back to an empty room
}

TEST_F(PlayInfoTest, FirstRoomPurchaseKeepsTheDefaultWardrobe) {
  const auto bought = std::make_shared<Room>("wall_1", "N");
  // No wardrobe exists yet at this point. The nine defaults must go in before the purchase, or the
  // player would own the new wall and nothing else; hence 10 entries with the bought one last.
  PlayInfo::AddMyRoomInfo(bought);
  const auto rooms = PlayInfo::GetMyRoomInfoList();
  ASSERT_EQ(rooms->size(), 10u);
  EXPECT_EQ(rooms->back(), bought);
  EXPECT_EQ(UseOf(rooms, "wall_0"), "Y");
}

TEST_F(PlayInfoTest, WardrobeSelectionFollowsCategoryAndSkinRules) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<const char*, const char*>> owned;
    std::initializer_list<std::pair<const char*, const char*>> after;
  };
  // The rule is not symmetric: putting on a top removes a worn skin, but putting on a skin leaves
  // a worn top in place.
  const Case cases[] = {
      // not owned: nothing changes
      {"top_2",
       {{"top_0", "Y"}, {"skin_1", "Y"}, {"head_0", "Y"}},
       {{"top_0", "Y"}, {"skin_1", "Y"}, {"head_0", "Y"}}},
      // a top takes off the other tops and every skin, other categories stay
      {"top_2",
       {{"top_0", "Y"}, {"skin_1", "Y"}, {"head_0", "Y"}, {"top_2", "N"}},
       {{"top_2", "Y"}, {"top_0", "N"}, {"skin_1", "N"}, {"head_0", "Y"}}},
      // a skin takes off the other skins only
      {"skin_3",
       {{"skin_1", "Y"}, {"top_0", "Y"}, {"skin_3", "N"}},
       {{"skin_3", "Y"}, {"skin_1", "N"}, {"top_0", "Y"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayInfo::Reset();
    OwnRooms(c.owned);
    // Passing false keeps the selection in memory, so this test writes no save file.
    PlayInfo::SelectMyRoom(c.name, false);
    const auto rooms = PlayInfo::GetMyRoomInfoList();
    for (const auto& [item, use] : c.after) EXPECT_EQ(UseOf(rooms, item), use) << item;
  }
}

TEST_F(PlayInfoTest, WardrobeSelectionSavesOnlyWhenAskedAndOwned) {
  struct Case {
    const char* name;
    bool isSave;
    bool saves;
  };
  // A save needs both the flag and an owned item. "skin_9" is not among the three items owned
  // below, so nothing is saved even though saving was asked for.
  const Case cases[] = {{"skin_3", true, true}, {"skin_3", false, false}, {"skin_9", true, false}};
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / "play_info_select_room";
  std::filesystem::remove_all(folder);
  // Must be alive before the first selection, because the saving case writes into the data folder.
  const engine::DataFolder::Override dataFolder(folder.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.isSave);
    PlayInfo::Reset();
    OwnRooms({{"skin_1", "Y"}, {"top_0", "Y"}, {"skin_3", "N"}});
    // Created after the wardrobe is loaded, so only messages from the selection are counted. The
    // save is recognised by its exact log text, and rewording that message breaks this test.
    engine::LogCapture capture;
    PlayInfo::SelectMyRoom(c.name, c.isSave);
    EXPECT_EQ(capture.Count(engine::LogLevel::Info, "Data Save Complete..."), c.saves ? 1 : 0);
  }
  std::filesystem::remove_all(folder);
}

TEST_F(PlayInfoTest, PlacingAKnownNameMovesItInPlace) {
  // Puts the girl into the room first, which is why the sofa is expected at index 1.
  PlayInfo::InitMyRoomInfoList();
  const auto sofa = std::make_shared<Define::ActiveRoomItem>("furniture_0", 1.0f, 2.0f, 1.0f,
                                                             "sofa");
  PlayInfo::SetActiveRoomItem(sofa);
  // The name is already placed, so position, scale and sprite are copied into the existing object
  // and this new one is not stored. The change is therefore visible through the sofa pointer.
  PlayInfo::SetActiveRoomItem(
      std::make_shared<Define::ActiveRoomItem>("furniture_0", 5.0f, 6.0f, -1.0f, "sofa_2"));
  const auto placed = PlayInfo::GetActiveRoomItemList();
  ASSERT_EQ(placed->size(), 2u);
  EXPECT_EQ((*placed)[1], sofa);
  EXPECT_FLOAT_EQ(sofa->posX, 5.0f);
  EXPECT_FLOAT_EQ(sofa->posY, 6.0f);
  EXPECT_FLOAT_EQ(sofa->scaleX, -1.0f);
  EXPECT_EQ(sofa->sprite, "sofa_2");

  PlayInfo::RemoveActiveRoomItem("furniture_9");
  EXPECT_EQ(placed->size(), 2u);
  PlayInfo::RemoveActiveRoomItem("Girl");
  ASSERT_EQ(placed->size(), 1u);
  EXPECT_EQ((*placed)[0], sofa);
}

TEST_F(PlayInfoTest, GetPlayDataSharesListsAndWritesNoGoalPoints) {
  PlayInfo::SetUserId("123");
  PlayInfo::AddMyGoalInfo(std::make_shared<Goal>(2, "Goal2", "N"));
  PlayInfo::ResetGoalPoints();
  PlayInfo::InitMyRoomInfoList();
  const PlayInfo::PlayData data = PlayInfo::GetPlayData();
  EXPECT_EQ(data.userId, "123");
  EXPECT_EQ(data.platform, std::nullopt);
  // Points are left out of the record even after ResetGoalPoints, because SetPlayData works them
  // out again from the owned goals.
  EXPECT_EQ(data.goalPoints, 0);
  // Compares pointers, not contents: the record shares its lists with the store, so editing one
  // edits the other.
  EXPECT_EQ(data.myGoalInfoList, PlayInfo::GetMyGoalInfoList());
  EXPECT_EQ(data.activeRoomItemSiblings, PlayInfo::GetActiveRoomItemSiblings());
}

TEST_F(PlayInfoTest, SetPlayDataDerivesTheUnsavedFields) {
  PlayInfo::SetCurrentStage("Stage2");
  PlayInfo::PlayData data;
  data.userId = "p1";
  data.emerald = 40;
  data.rewardIndex = 7;  // copied as stored
  data.lastAdDisplayTime = engine::DateTime(1, engine::DateTime::Kind::Local);
  data.goalPoints = 99;
  data.stageClearInfoList = MakeRecordList<Define::StageClearInfo>();
  // Shuffled on purpose of the check: neither the first entry (3) nor the last (4) is the stage
  // expected as current, which is 7, the highest number.
  for (int n : {3, 7, 1, 5, 2, 6, 4}) {
    data.stageClearInfoList->push_back(
        std::make_shared<Define::StageClearInfo>(n, "Stage" + std::to_string(n), 1, true));
  }
  data.myCatInfoList = MakeRecordList<Cat>();
  data.myCatInfoList->push_back(std::make_shared<Cat>(1, "Cat1", "N"));
  // Two cats are marked as in use. The first in list order wins, and the later mark is cleared in
  // the caller's own list, since that list is taken by reference.
  data.myCatInfoList->push_back(std::make_shared<Cat>(3, "Cat3", "Y"));
  data.myCatInfoList->push_back(std::make_shared<Cat>(5, "Cat5", "Y"));
  data.myGoalInfoList = MakeRecordList<Goal>();
  for (int n = 1; n <= 6; ++n) {
    data.myGoalInfoList->push_back(
        std::make_shared<Goal>(n, "Goal" + std::to_string(n), n == 4 ? "Y" : "N"));
  }

  // Taken before loading because the stored ad time, a single tick, is replaced by the current
  // time during the load.
  const auto before = engine::DateTime::Now();
  PlayInfo::SetPlayData(data);

  EXPECT_EQ(PlayInfo::GetUserId(), "p1");
  EXPECT_EQ(PlayInfo::GetEmerald(), 40);
  EXPECT_EQ(PlayInfo::GetRewardIndex(), 7);
  EXPECT_GE(PlayInfo::GetLastAdDisplayTime(), before);
  EXPECT_EQ(PlayInfo::GetLastAdDisplayTime().GetKind(), engine::DateTime::Kind::Local);
  EXPECT_EQ(PlayInfo::GetCurrentStage()->stageNumber, 7);
  EXPECT_EQ(PlayInfo::GetStageClearInfoList(), data.stageClearInfoList);  // by reference

  EXPECT_EQ(PlayInfo::GetMyCatName(), "Cat3");
  EXPECT_EQ((*data.myCatInfoList)[1]->useYN, "Y");
  EXPECT_EQ((*data.myCatInfoList)[2]->useYN, "N");
  EXPECT_EQ(PlayInfo::GetMyGoalName(), "Goal4");
  // The 99 in the record is ignored; six owned goals are worth 5 points in the catalogue.
  EXPECT_EQ(PlayInfo::GetGoalPoints(), 5);

  // The record carried no room lists, so both are filled with the defaults.
  EXPECT_EQ(PlayInfo::GetMyRoomInfoList()->size(), 9u);
  EXPECT_EQ(PlayInfo::GetActiveRoomItemList()->size(), 1u);
}

TEST_F(PlayInfoTest, SetPlayDataOfAnEmptyRecordOpensStageOneWithTheDefaults) {
  // Every list is missing here. Loading must still leave a playable state: stage 1 open but not
  // cleared, and the default cat and goal selected.
  PlayInfo::SetPlayData(PlayInfo::PlayData());
  const auto stages = PlayInfo::GetStageClearInfoList();
  ASSERT_NE(stages, nullptr);
  ASSERT_EQ(stages->size(), 1u);
  EXPECT_EQ((*stages)[0]->stageName, "Stage1");
  EXPECT_EQ((*stages)[0]->stars, 0);
  EXPECT_FALSE((*stages)[0]->isClear);
  EXPECT_EQ(PlayInfo::GetMyCatName(), "Cat1");
  EXPECT_EQ((*PlayInfo::GetMyCatInfoList())[0]->useYN, "Y");
  EXPECT_EQ(PlayInfo::GetMyGoalName(), "Goal1");
  EXPECT_EQ(PlayInfo::GetGoalPoints(), 0);
}

TEST_F(PlayInfoTest, SetPlayDataWithNoCatInUseKeepsTheEarlierName) {
  PlayInfo::AddMyCatInfo(std::make_shared<Cat>(6, "Cat6", "N"));
  PlayInfo::SelectMyCat("Cat6");
  PlayInfo::PlayData data;
  data.myCatInfoList = MakeRecordList<Cat>();
  // A list that has cats but none in use is not repaired. The earlier selection stays, although
  // Cat6 is not in the loaded list.
  data.myCatInfoList->push_back(std::make_shared<Cat>(2, "Cat2", "N"));
  PlayInfo::SetPlayData(data);
  EXPECT_EQ(PlayInfo::GetMyCatName(), "Cat6");
}

}  // namespace
