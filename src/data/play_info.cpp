/*
 * Holds the player's progress, currency, settings, wardrobe and room in one store in memory, and
 * fills in defaults so that play can start without saved data. The PlayInfo methods read and
 * change that store; lists start out null and are created by the adding methods, which also drop
 * or merge duplicates. GetPlayData gathers the saved fields into one record, and SetPlayData puts
 * such a record back, then works out the current stage, the selected cat and goal, the goal points
 * and missing defaults. The selected cat, goal and room items are marked by "Y" or "N" on their
 * own records, with the cat and goal names also kept beside the lists.
 */
#include "data/play_info.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "data/goods.h"

namespace {

constexpr const char* kYes = "Y";
constexpr const char* kNo = "N";
constexpr const char* kDefaultStageName = "Stage1";
constexpr const char* kStageNamePrefix = "Stage";
constexpr const char* kDefaultCatName = "Cat1";
constexpr const char* kDefaultGoalName = "Goal1";
constexpr int kDefaultCatIdx = 1;
constexpr int kDefaultGoalIdx = 1;
constexpr int kRewardCycleLength = 3;  // rewarded adverts pay three rewards in turn
constexpr const char* kSkinPrefix = "skin_";
constexpr const char* kGirlItemName = "Girl";
constexpr float kGirlScaleX = 1.5f;

// The starting wardrobe and room, in the order they are added.
struct DefaultRoomItem {
  const char* itemName;
  const char* useYN;
};
constexpr DefaultRoomItem kDefaultRoomItems[] = {
    {"wall_0", kYes},      {"floor_0", kYes}, {"skin_1", kNo},
    {"top_0", kYes},       {"bottom_0", kYes}, {"accessory_0", kYes},
    {"head_0", kYes},      {"head_1", kNo},    {"head_2", kNo},
};

// Every field of the store; value-initialised means a fresh process.
struct Store {
  NullableString platform;
  NullableString userId;
  NullableString email;
  int diamond = 0;
  int emerald = 0;
  // A null list and an empty one mean different things. Null means that nothing was created or
  // loaded yet, and that alone triggers the default cat, goal and stage, while the room lists are
  // filled when null or empty.
  RecordList<Define::StageClearInfo> stageClearInfoList;
  int lastStageNumber = 0;
  NullableString stageName;
  RecordList<Define::CatInfo> myCatInfoList;
  RecordList<Define::GoalInfo> myGoalInfoList;
  NullableString catName;
  NullableString goalName;
  // Running sum of the catalogue points of the owned goals. It is not saved; ResetGoalPoints and
  // SetPlayData rebuild it.
  int goalPoints = 0;
  RecordList<Define::RoomInfo> myRoomInfoList;
  RecordList<Define::ActiveRoomItem> activeRoomItemList;
  StringList activeRoomItemSiblings;
  bool itemShield = false;
  bool itemClaw = false;
  bool bgm = false;
  bool sfx = false;
  Define::Language language = Define::Language::EN;
  engine::DateTime lastAdDisplayTime;
  bool isDisplayAd = false;
  std::int64_t nextRewardTime = 0;
  // SetRewardIndex reduces the value by the cycle length, while SetPlayData writes it exactly as
  // stored.
  int rewardIndex = 0;
};

Store store;

bool IsNullOrEmpty(const NullableString& text) { return !text || text->empty(); }

// A missing text equals nothing, not even an empty value.
bool Equals(const NullableString& text, std::string_view value) {
  return text && *text == value;
}

bool StartsWith(const NullableString& text, std::string_view prefix) {
  return text && text->starts_with(prefix);
}

// The part of an item name before its first underscore, or the whole name.
std::string_view CategoryOf(const std::string& itemName) {
  // The view points into the caller's string, so the result must not outlive it. Without an
  // underscore, find returns npos and substr then keeps the whole name: "skin_1" gives "skin",
  // "Girl" gives "Girl".
  const std::string_view name = itemName;
  return name.substr(0, name.find('_'));
}

// Adds a gain, or spends when count is negative. A spend larger than the balance returns false and
// leaves it alone: holding 5, a count of -8 gives -3, so 5 stays. A sum above the int maximum is
// cut to that maximum and still returns true.
bool AddCurrency(int& held, int count) {
  // Widen first: a large gain must not wrap around into a negative sum.
  const std::int64_t sum = static_cast<std::int64_t>(held) + count;
  if (sum < 0) return false;
  held = static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
  return true;
}

}  // namespace

void PlayInfo::Reset() {
  store = Store{};
  // These two values live outside Store, so replacing the store would leave them as they were.
  saveHealth = SaveHealth::Working;
  unreadableSavePath.clear();
}

NullableString PlayInfo::GetPlatform() { return store.platform; }
void PlayInfo::SetPlatform(NullableString value) { store.platform = std::move(value); }
NullableString PlayInfo::GetUserId() { return store.userId; }
void PlayInfo::SetUserId(NullableString value) { store.userId = std::move(value); }
NullableString PlayInfo::GetEmail() { return store.email; }
void PlayInfo::SetEmail(NullableString value) { store.email = std::move(value); }

int PlayInfo::GetDiamond() { return store.diamond; }
void PlayInfo::SetDiamond(int count) { store.diamond = count; }
bool PlayInfo::AddDiamond(int count) { return AddCurrency(store.diamond, count); }
int PlayInfo::GetEmerald() { return store.emerald; }
void PlayInfo::SetEmerald(int count) { store.emerald = count; }
bool PlayInfo::AddEmerald(int count) { return AddCurrency(store.emerald, count); }

bool PlayInfo::GetShield() { return store.itemShield; }
void PlayInfo::SetShield(bool flag) { store.itemShield = flag; }
bool PlayInfo::GetClaw() { return store.itemClaw; }
void PlayInfo::SetClaw(bool flag) { store.itemClaw = flag; }

bool PlayInfo::GetBGM() { return store.bgm; }
void PlayInfo::SetBGM(bool flag) { store.bgm = flag; }
bool PlayInfo::GetSFX() { return store.sfx; }
void PlayInfo::SetSFX(bool flag) { store.sfx = flag; }
Define::Language PlayInfo::GetLanguage() { return store.language; }
void PlayInfo::SetLanguage(Define::Language lan) { store.language = lan; }

bool PlayInfo::GetDisplayAD() { return store.isDisplayAd; }
void PlayInfo::SetDisplayAD(bool flag) { store.isDisplayAd = flag; }
std::int64_t PlayInfo::GetNextRewardTime() { return store.nextRewardTime; }
void PlayInfo::SetNextRewardTime(std::int64_t value) { store.nextRewardTime = value; }
int PlayInfo::GetRewardIndex() { return store.rewardIndex; }
// The remainder wraps the index round the cycle, so a caller can pass the old index plus one: 2 is
// stored as 2, 3 as 0 and 4 as 1.
void PlayInfo::SetRewardIndex(int value) { store.rewardIndex = value % kRewardCycleLength; }
engine::DateTime PlayInfo::GetLastAdDisplayTime() { return store.lastAdDisplayTime; }
void PlayInfo::SetLastAdDisplayTime() { store.lastAdDisplayTime = engine::DateTime::Now(); }

int PlayInfo::GetLastStageNumber() { return store.lastStageNumber; }
void PlayInfo::SetLastStageNumber(int stageNumber) { store.lastStageNumber = stageNumber; }

RecordList<Define::StageClearInfo> PlayInfo::GetStageClearInfoList() {
  return store.stageClearInfoList;
}

// Updates the record with the same stage number, or appends a new one. The new stars and clear
// flag replace the old ones even when they are lower, so a caller that wants to keep a best result
// must compare first.
void PlayInfo::SetStageClearInfo(std::shared_ptr<Define::StageClearInfo> stageClearInfo) {
  if (!stageClearInfo) return;
  if (!store.stageClearInfoList) store.stageClearInfoList = MakeRecordList<Define::StageClearInfo>();
  for (const auto& record : *store.stageClearInfoList) {
    if (record && record->stageNumber == stageClearInfo->stageNumber) {
      record->stars = stageClearInfo->stars;
      record->isClear = stageClearInfo->isClear;
      return;
    }
  }
  store.stageClearInfoList->push_back(std::move(stageClearInfo));
}

void PlayInfo::SetCurrentStage(NullableString name) { store.stageName = std::move(name); }

std::shared_ptr<const Define::StageInfo> PlayInfo::GetCurrentStage() {
  // The default is written back to the store, which also guarantees that the dereference below has
  // a value.
  if (IsNullOrEmpty(store.stageName)) store.stageName = kDefaultStageName;
  return Define::GetStageInfo(std::string_view(*store.stageName));
}

// Adds a cat unless one with the same catIdx is owned, in which case the stored record stays
// unchanged. The first call also creates the list with the default cat at its front, so passing
// null is a way to ask for the defaults alone.
void PlayInfo::AddMyCatInfo(std::shared_ptr<Define::CatInfo> catInfo) {
  if (!store.myCatInfoList) {
    store.myCatInfoList = MakeRecordList<Define::CatInfo>();
    // The list must be assigned before this nested call. The inner call then finds it and goes
    // straight to the append; otherwise the recursion would not end.
    AddMyCatInfo(std::make_shared<Define::CatInfo>(kDefaultCatIdx, kDefaultCatName, kYes));
  }
  if (!catInfo) return;
  for (const auto& owned : *store.myCatInfoList) {
    if (owned && owned->catIdx == catInfo->catIdx) return;
  }
  store.myCatInfoList->push_back(std::move(catInfo));
}

RecordList<Define::CatInfo> PlayInfo::GetMyCatInfoList() {
  if (!store.myCatInfoList) AddMyCatInfo(nullptr);
  return store.myCatInfoList;
}

// Marks the cats with this name "Y" and the others "N" in one pass, so a previous choice is
// cleared along the way. A null list is left null rather than filled with defaults.
void PlayInfo::SelectMyCat(std::string_view name) {
  if (!store.myCatInfoList) return;
  for (const auto& cat : *store.myCatInfoList) {
    if (!cat) continue;
    if (Equals(cat->catName, name)) {
      cat->useYN = kYes;
      // The name changes only on a match, so it is not set to a cat that is missing from the list.
      store.catName = std::string(name);
    } else {
      cat->useYN = kNo;
    }
  }
}

std::string PlayInfo::GetMyCatName() {
  if (IsNullOrEmpty(store.catName)) store.catName = kDefaultCatName;
  return *store.catName;
}

// Works as AddMyCatInfo does, with goalIdx deciding what counts as a duplicate. The goal points
// are not touched here, so ResetGoalPoints has to run afterwards for a new goal to count.
void PlayInfo::AddMyGoalInfo(std::shared_ptr<Define::GoalInfo> goalInfo) {
  if (!store.myGoalInfoList) {
    store.myGoalInfoList = MakeRecordList<Define::GoalInfo>();
    AddMyGoalInfo(std::make_shared<Define::GoalInfo>(kDefaultGoalIdx, kDefaultGoalName, kYes));
  }
  if (!goalInfo) return;
  for (const auto& owned : *store.myGoalInfoList) {
    if (owned && owned->goalIdx == goalInfo->goalIdx) return;
  }
  store.myGoalInfoList->push_back(std::move(goalInfo));
}

RecordList<Define::GoalInfo> PlayInfo::GetMyGoalInfoList() {
  if (!store.myGoalInfoList) AddMyGoalInfo(nullptr);
  return store.myGoalInfoList;
}

void PlayInfo::SelectMyGoal(std::string_view name) {
  if (!store.myGoalInfoList) return;
  for (const auto& goal : *store.myGoalInfoList) {
    if (!goal) continue;
    if (Equals(goal->goalName, name)) {
      goal->useYN = kYes;
      store.goalName = std::string(name);
    } else {
      goal->useYN = kNo;
    }
  }
}

std::string PlayInfo::GetMyGoalName() {
  if (IsNullOrEmpty(store.goalName)) store.goalName = kDefaultGoalName;
  return *store.goalName;
}

// Rebuilds the sum from zero, so repeated calls do not add up. Owned goals count whether or not
// they are selected.
void PlayInfo::ResetGoalPoints() {
  store.goalPoints = 0;
  if (!store.myGoalInfoList) return;
  for (const auto& goal : *store.myGoalInfoList) {
    if (!goal) continue;
    // The catalogue's value counts, not the owned copy's: an old save cannot inflate it.
    store.goalPoints += Goods::GetGoalInfo(goal->goalName.value_or(""))->extraPoint;
  }
}

int PlayInfo::GetGoalPoints() { return store.goalPoints; }

// Turns the given points plus the goal points into extra hearts. The tests run from high to low,
// so each one relies on the larger sums having returned already. With 3 points and 2 goal points
// the sum is 5, which gives 4 hearts; 8 or more gives 6, and zero or less gives none.
int PlayInfo::GetExtraHeart(int point) {
  // Widening before the addition keeps two large ints from overflowing.
  const std::int64_t p = static_cast<std::int64_t>(point) + store.goalPoints;
  if (p > 7) return 6;
  if (p == 7) return 5;
  if (p >= 5) return 4;
  if (p == 4) return 3;
  if (p >= 2) return 2;
  if (p == 1) return 1;
  return 0;
}

// Uses the same sum with two steps: 3 to 5 gives 3 coins, 6 or more gives 5, and anything lower
// gives none.
int PlayInfo::GetExtraCoin(int point) {
  const std::int64_t p = static_cast<std::int64_t>(point) + store.goalPoints;
  if (p >= 6) return 5;
  if (p >= 3) return 3;
  return 0;
}

void PlayInfo::AddMyRoomInfo(std::shared_ptr<Define::RoomInfo> roomInfo) {
  if (!roomInfo) return;
  // A purchase before the room was ever opened still starts from the default wardrobe.
  if (!store.myRoomInfoList) InitMyRoomInfoList();
  for (const auto& owned : *store.myRoomInfoList) {
    if (owned && owned->itemName == roomInfo->itemName) return;
  }
  store.myRoomInfoList->push_back(std::move(roomInfo));
}

// Fills whatever is missing and leaves filled lists alone, so it can be called repeatedly, as
// GetMyRoomInfoList does on each read.
void PlayInfo::InitMyRoomInfoList() {
  // AddMyRoomInfo calls back into this method when the list is null, so the list has to exist
  // before the loop below adds to it.
  if (!store.myRoomInfoList) store.myRoomInfoList = MakeRecordList<Define::RoomInfo>();
  if (store.myRoomInfoList->empty()) {
    for (const DefaultRoomItem& item : kDefaultRoomItems) {
      AddMyRoomInfo(std::make_shared<Define::RoomInfo>(item.itemName, item.useYN));
    }
  }
  if (!store.activeRoomItemList) {
    store.activeRoomItemList = MakeRecordList<Define::ActiveRoomItem>();
  }
  if (store.activeRoomItemList->empty()) {
    SetActiveRoomItem(
        std::make_shared<Define::ActiveRoomItem>(kGirlItemName, 0.0f, 0.0f, kGirlScaleX, ""));
  }
  if (!store.activeRoomItemSiblings) {
    store.activeRoomItemSiblings = std::make_shared<std::vector<std::string>>();
  }
}

RecordList<Define::RoomInfo> PlayInfo::GetMyRoomInfoList() {
  InitMyRoomInfoList();
  return store.myRoomInfoList;
}

// Puts on one owned item and takes off what it replaces. Choosing "head_1" marks it "Y" and sets
// "head_0" and "head_2" to "N", since the chosen name starts with their category "head"; "wall_0"
// keeps its mark.
void PlayInfo::SelectMyRoom(std::string_view name, bool isSave) {
  if (!store.myRoomInfoList) return;
  const auto& items = *store.myRoomInfoList;
  // Ownership is checked before any mark changes, so an unknown name neither undresses the player
  // nor triggers a save.
  const bool owned = std::any_of(items.begin(), items.end(), [&](const auto& item) {
    return item && Equals(item->itemName, name);
  });
  if (!owned) return;
  for (const auto& item : items) {
    if (!item || !item->itemName) continue;
    if (*item->itemName == name) {
      item->useYN = kYes;
    } else if (StartsWith(item->itemName, kSkinPrefix)) {
      // Other skins come off whatever is chosen, even an item of another category such as "top_0".
      item->useYN = kNo;
    } else if (name.starts_with(CategoryOf(*item->itemName))) {
      item->useYN = kNo;
    }
  }
  if (isSave) SaveData();
}

// Unlike GetMyRoomInfoList, this creates nothing, so the result can be null until
// InitMyRoomInfoList or SetActiveRoomItem has run.
RecordList<Define::ActiveRoomItem> PlayInfo::GetActiveRoomItemList() {
  return store.activeRoomItemList;
}

// Item names are unique keys here: placing a name again moves, scales and redraws the existing
// entry in its place in the list, and a new name goes to the end.
void PlayInfo::SetActiveRoomItem(std::shared_ptr<Define::ActiveRoomItem> item) {
  if (!item) return;
  if (!store.activeRoomItemList) {
    store.activeRoomItemList = MakeRecordList<Define::ActiveRoomItem>();
  }
  for (const auto& placed : *store.activeRoomItemList) {
    if (placed && placed->itemName == item->itemName) {
      placed->posX = item->posX;
      placed->posY = item->posY;
      placed->scaleX = item->scaleX;
      placed->sprite = item->sprite;
      return;
    }
  }
  store.activeRoomItemList->push_back(std::move(item));
}

// An unknown name or a null list changes nothing.
void PlayInfo::RemoveActiveRoomItem(std::string_view itemName) {
  if (!store.activeRoomItemList) return;
  std::erase_if(*store.activeRoomItemList,
                [&](const auto& placed) { return placed && Equals(placed->itemName, itemName); });
}

StringList PlayInfo::GetActiveRoomItemSiblings() { return store.activeRoomItemSiblings; }

void PlayInfo::SetActiveRoomItemSiblings(StringList siblings) {
  // A null list is accepted; the next InitMyRoomInfoList replaces it with an empty one.
  store.activeRoomItemSiblings = std::move(siblings);
}

// The arguments are matched by position, and neighbours such as diamond and emerald share a type,
// so swapping two of them would still compile. Keep this order in step with the call in
// GetPlayData.
PlayInfo::PlayData::PlayData(
    NullableString platform_, NullableString userId_, NullableString email_, int diamond_,
    int emerald_, RecordList<Define::StageClearInfo> stageClearInfoList_,
    RecordList<Define::CatInfo> myCatInfoList_, RecordList<Define::GoalInfo> myGoalInfoList_,
    RecordList<Define::RoomInfo> myRoomInfoList_,
    RecordList<Define::ActiveRoomItem> activeRoomItemList_, StringList activeRoomItemSiblings_,
    bool itemShield_, bool itemClaw_, bool bgm_, bool sfx_, Define::Language language_,
    engine::DateTime lastAdDisplayTime_, bool isDisplayAd_, std::int64_t nextRewardTime_,
    int rewardIndex_)
    : platform(std::move(platform_)),
      userId(std::move(userId_)),
      email(std::move(email_)),
      diamond(diamond_),
      emerald(emerald_),
      stageClearInfoList(std::move(stageClearInfoList_)),
      myCatInfoList(std::move(myCatInfoList_)),
      myGoalInfoList(std::move(myGoalInfoList_)),
      myRoomInfoList(std::move(myRoomInfoList_)),
      activeRoomItemList(std::move(activeRoomItemList_)),
      activeRoomItemSiblings(std::move(activeRoomItemSiblings_)),
      itemShield(itemShield_),
      itemClaw(itemClaw_),
      bgm(bgm_),
      sfx(sfx_),
      language(language_),
      lastAdDisplayTime(lastAdDisplayTime_),
      isDisplayAd(isDisplayAd_),
      nextRewardTime(nextRewardTime_),
      rewardIndex(rewardIndex_) {}

PlayInfo::PlayData PlayInfo::GetPlayData() {
  // The stage name, the cat and goal names and the goal points are left out, because SetPlayData
  // derives them from the lists.
  return PlayData(store.platform, store.userId, store.email, store.diamond, store.emerald,
                  store.stageClearInfoList, store.myCatInfoList, store.myGoalInfoList,
                  store.myRoomInfoList, store.activeRoomItemList, store.activeRoomItemSiblings,
                  store.itemShield, store.itemClaw, store.bgm, store.sfx, store.language,
                  store.lastAdDisplayTime, store.isDisplayAd, store.nextRewardTime,
                  store.rewardIndex);
}

void PlayInfo::SetPlayData(const PlayData& data) {
  // 1. The saved fields; the record's lists become the store's own.
  store.platform = data.platform;
  store.userId = data.userId;
  store.email = data.email;
  store.diamond = data.diamond;
  store.emerald = data.emerald;
  store.stageClearInfoList = data.stageClearInfoList;
  store.myCatInfoList = data.myCatInfoList;
  store.myGoalInfoList = data.myGoalInfoList;
  store.myRoomInfoList = data.myRoomInfoList;
  store.activeRoomItemList = data.activeRoomItemList;
  store.activeRoomItemSiblings = data.activeRoomItemSiblings;
  store.itemShield = data.itemShield;
  store.itemClaw = data.itemClaw;
  store.bgm = data.bgm;
  store.sfx = data.sfx;
  store.language = data.language;
  store.isDisplayAd = data.isDisplayAd;
  // 2. The advert wait counts from the load, not from the stored moment.
  SetLastAdDisplayTime();
  // 3. Copied as stored, without the remainder by 3.
  store.nextRewardTime = data.nextRewardTime;
  store.rewardIndex = data.rewardIndex;

  // 4-5. Stage 1 is always open; the current stage is the highest open one.
  if (!store.stageClearInfoList) {
    // Only a null list gets this record. An empty one stays empty, and the search below still
    // arrives at stage 1.
    SetStageClearInfo(std::make_shared<Define::StageClearInfo>(1, kDefaultStageName, 0, false));
  }
  // Starting at 1 covers an empty list. Records for stages 1, 2 and 5 give "Stage5", whatever
  // their order and whether or not they are cleared.
  int highest = 1;
  for (const auto& record : *store.stageClearInfoList) {
    if (record) highest = std::max(highest, record->stageNumber);
  }
  store.stageName = kStageNamePrefix + std::to_string(highest);

  // 6-7. The first cat marked "Y" is selected. Selecting it leaves "Y" only on cats of
  // that name, so selecting again at each later "Y" would change nothing; once is enough
  // and keeps a hostile record with thousands of "Y" cats linear.
  if (!store.myCatInfoList) {
    // With a null list, AddMyCatInfo first adds its own default cat and then drops this one as a
    // duplicate, so exactly one cat results.
    AddMyCatInfo(std::make_shared<Define::CatInfo>(kDefaultCatIdx, kDefaultCatName, kYes));
  }
  for (const auto& cat : *store.myCatInfoList) {
    if (cat && Equals(cat->useYN, kYes)) {
      SelectMyCat(cat->catName.value_or(""));
      break;
    }
  }

  // 8-9. Goals as cats, summing the catalogue's points on the way.
  store.goalPoints = 0;
  if (!store.myGoalInfoList) {
    AddMyGoalInfo(std::make_shared<Define::GoalInfo>(kDefaultGoalIdx, kDefaultGoalName, kYes));
  }
  // A flag takes the place of the break used for cats, because the loop must still reach the
  // remaining goals to add their points.
  bool goalSelected = false;
  for (const auto& goal : *store.myGoalInfoList) {
    if (!goal) continue;
    if (!goalSelected && Equals(goal->useYN, kYes)) {
      SelectMyGoal(goal->goalName.value_or(""));
      goalSelected = true;
    }
    store.goalPoints += Goods::GetGoalInfo(goal->goalName.value_or(""))->extraPoint;
  }

  // 10. Room defaults where the lists are missing or empty.
  InitMyRoomInfoList();
}
