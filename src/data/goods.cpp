/*
 * Holds the shop's catalogue: currency packs, cats, goals, and room and wardrobe items. Each list
 * is built once, by its Set method, when a getter first needs it, and then stays for the rest of
 * the run. Lookups by name hand out the catalogue's own entries through shared pointers, so a
 * change made to one is seen by everyone who holds it. A failed lookup is logged; packs then give
 * null, while the other three kinds give the first entry of their list.
 */
#include "data/goods.h"

#include <string>

#include "engine/core/log.h"

namespace {

using Asset = Define::Asset;

constexpr const char* kYes = "Y";
constexpr const char* kNo = "N";

// Counts the free Cat1 too, so eight cats are for sale.
constexpr int kCatCount = 9;
constexpr int kCatPrice = Define::CatGachaPrice;  // emeralds; cats are won by the draw
constexpr int kGoalPrice = 50;                    // diamonds
constexpr int kGoalExtraPoint = 1;                // every goal but the free first one
constexpr int kRoomItemPrice = 1000;              // emeralds

template <class T>
using Catalogue = std::unique_ptr<std::vector<std::shared_ptr<T>>>;

// Each list is null until its first use.
Catalogue<Define::AssetInfo> assetList;
Catalogue<Define::CatInfo> catList;
Catalogue<Define::GoalInfo> goalList;
Catalogue<Define::RoomInfo> roomList;

// Room and wardrobe items, in list order: the first `freeCount` names of a group are
// starting items, the rest are sold.
struct RoomGroup {
  const char* category;
  int freeCount;
  int totalCount;
};
// For example {"top", 1, 8} makes top_0 free and top_1 to top_7 sold. The first row also decides
// the fallback of GetRoomInfo, which is head_0.
constexpr RoomGroup kRoomGroups[] = {
    {"head", 3, 3},      {"top", 1, 8},  {"bottom", 1, 8},     {"accessory", 1, 8},
    {"wall", 1, 3},      {"floor", 1, 3}, {"furniture", 0, 3},
};

// `key` is a pointer to the member that holds the name, which lets one search serve all four
// record types. Names must match exactly, including case; entries with a null name are skipped.
template <class T, class Key>
std::shared_ptr<T> FindByName(const std::vector<std::shared_ptr<T>>& list, Key key,
                              std::string_view name) {
  for (const auto& entry : list) {
    const NullableString& entryName = (*entry).*key;
    if (entryName && *entryName == name) return entry;
  }
  return nullptr;
}

}  // namespace

// The early return keeps references and entries handed out earlier valid, because a list is not
// rebuilt. The other Set methods rely on the same check.
void Goods::SetAssetInfo() {
  if (assetList) return;
  auto list = std::make_unique<std::vector<std::shared_ptr<Define::AssetInfo>>>();
  // Both packs give 100 emeralds per diamond: 1000 for 10 and 3000 for 30. Lookups use the name,
  // so the order of the indexes does not matter here.
  list->push_back(std::make_shared<Define::AssetInfo>(6, "EMERALD1000", Asset::EMERALD, 1000,
                                                      Asset::DIAMOND, 10.0, kYes));
  list->push_back(std::make_shared<Define::AssetInfo>(5, "EMERALD3000", Asset::EMERALD, 3000,
                                                      Asset::DIAMOND, 30.0, kYes));
  assetList = std::move(list);
}

void Goods::SetCatInfo() {
  if (catList) return;
  auto list = std::make_unique<std::vector<std::shared_ptr<Define::CatInfo>>>();
  // Cat1 is every player's starting cat: free and not for sale.
  list->push_back(std::make_shared<Define::CatInfo>(1, "Cat1", Asset::NONE, 0, "", "", "", kNo));
  // Starts at 2 because Cat1 was added above on its own terms. The index and the number in the
  // name must stay equal.
  for (int idx = 2; idx <= kCatCount; ++idx) {
    list->push_back(std::make_shared<Define::CatInfo>(idx, "Cat" + std::to_string(idx),
                                                      Asset::EMERALD, kCatPrice, "", "", "",
                                                      kYes));
  }
  catList = std::move(list);
}

void Goods::SetGoalInfo() {
  if (goalList) return;
  auto list = std::make_unique<std::vector<std::shared_ptr<Define::GoalInfo>>>();
  list->push_back(
      std::make_shared<Define::GoalInfo>(1, "Goal1", Asset::NONE, 0, "SLEEPING GIRL", kNo, 0));
  // The position sets the goal's number: "RABBIT GIRL" becomes Goal2 and the fifth title Goal6.
  // Inserting a title in the middle would renumber those after it, and players' lists refer to
  // goals by these numbers and names. The titles are localized-text keys, so the language files
  // must use the same words.
  const char* const titles[] = {"RABBIT GIRL", "CAT GIRL", "JAWS GIRL", "POLICE GIRL",
                                "NINE TAILED FOX GIRL"};
  int idx = 2;
  for (const char* title : titles) {
    list->push_back(std::make_shared<Define::GoalInfo>(idx, "Goal" + std::to_string(idx),
                                                       Asset::DIAMOND, kGoalPrice, title, kYes,
                                                       kGoalExtraPoint));
    ++idx;
  }
  goalList = std::move(list);
}

void Goods::SetRoomInfo() {
  if (roomList) return;
  auto list = std::make_unique<std::vector<std::shared_ptr<Define::RoomInfo>>>();
  // Numbers restart at 0 in each group. The groups add up to 36 items, of which 8 are free and 28
  // cost emeralds.
  for (const RoomGroup& group : kRoomGroups) {
    for (int n = 0; n < group.totalCount; ++n) {
      std::string name = std::string(group.category) + "_" + std::to_string(n);
      if (n < group.freeCount) {
        list->push_back(std::make_shared<Define::RoomInfo>(std::move(name), Asset::NONE, 0, kNo));
      } else {
        list->push_back(std::make_shared<Define::RoomInfo>(std::move(name), Asset::EMERALD,
                                                           kRoomItemPrice, kYes));
      }
    }
  }
  roomList = std::move(list);
}

// Building before the dereference is what makes this work on the first call, when the pointer is
// still null. The getters below do the same.
const std::vector<std::shared_ptr<Define::AssetInfo>>& Goods::GetAssetList() {
  SetAssetInfo();
  return *assetList;
}

const std::vector<std::shared_ptr<Define::CatInfo>>& Goods::GetCatList() {
  SetCatInfo();
  return *catList;
}

const std::vector<std::shared_ptr<Define::GoalInfo>>& Goods::GetGoalList() {
  SetGoalInfo();
  return *goalList;
}

const std::vector<std::shared_ptr<Define::RoomInfo>>& Goods::GetRoomList() {
  SetRoomInfo();
  return *roomList;
}

// The only lookup here that can return null, so callers must check the result before using a pack.
std::shared_ptr<Define::AssetInfo> Goods::GetAssetInfo(std::string_view name) {
  auto found = FindByName(GetAssetList(), &Define::AssetInfo::assetName, name);
  if (!found) engine::Log::Error("Not exist Asset info");
  return found;
}

// An unknown name gives Cat1 instead of null, so callers cannot tell a miss from a real request
// for Cat1 by the result alone.
std::shared_ptr<Define::CatInfo> Goods::GetCatInfo(std::string_view name) {
  const auto& list = GetCatList();
  if (auto found = FindByName(list, &Define::CatInfo::catName, name)) return found;
  engine::Log::Error("Not exist cat info");
  // front() needs a list that is not empty, which holds because SetCatInfo adds Cat1 before
  // anything else.
  return list.front();
}

std::shared_ptr<Define::GoalInfo> Goods::GetGoalInfo(std::string_view name) {
  const auto& list = GetGoalList();
  if (auto found = FindByName(list, &Define::GoalInfo::goalName, name)) return found;
  engine::Log::Error("Not exist goal info");
  // Falls back on Goal1, the free goal without an extra point.
  return list.front();
}

std::shared_ptr<Define::RoomInfo> Goods::GetRoomInfo(std::string_view name) {
  const auto& list = GetRoomList();
  if (auto found = FindByName(list, &Define::RoomInfo::itemName, name)) return found;
  engine::Log::Error("Not exist room item info");
  // The fallback is head_0, whatever category was asked for: a misspelt "wall_9" also yields a
  // head item.
  return list.front();
}
