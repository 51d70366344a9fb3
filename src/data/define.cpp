/*
 * Fills in the constructors of the game's records and keeps the table of stages. The table is
 * built on the first lookup and shared by both GetStageInfo overloads, which search it by number
 * or by name. MakeStageInfo may also be called directly to build it anew.
 */
#include "data/define.h"

#include <utility>

namespace {

constexpr const char* kStageNamePrefix = "Stage";
constexpr const char* kNo = "N";

// Null until the first lookup; the game never changes it afterwards.
std::unique_ptr<std::vector<std::shared_ptr<const Define::StageInfo>>>& StageTable() {
  // A function-local static exists from the first call on, so a lookup works even while other
  // files' globals are still being set up.
  static std::unique_ptr<std::vector<std::shared_ptr<const Define::StageInfo>>> table;
  return table;
}

// The reference is valid only until the next MakeStageInfo, which destroys the vector behind it.
const std::vector<std::shared_ptr<const Define::StageInfo>>& EnsureStageTable() {
  if (!StageTable()) Define::MakeStageInfo();
  return *StageTable();
}

}  // namespace

Define::StageInfo::StageInfo(int stageNumber_, NullableString stageName_)
    : stageNumber(stageNumber_), stageName(std::move(stageName_)) {}

Define::StageClearInfo::StageClearInfo(int stageNumber_, NullableString stageName_, int stars_,
                                       bool isClear_)
    : StageInfo(stageNumber_, std::move(stageName_)), stars(stars_), isClear(isClear_) {}

Define::AssetInfo::AssetInfo(int assetIdx_, NullableString assetName_, Asset asset_, int count_,
                             Asset payment_, double price_, NullableString purchaseYN_)
    : assetIdx(assetIdx_),
      assetName(std::move(assetName_)),
      asset(asset_),
      count(count_),
      payment(payment_),
      price(price_),
      purchaseYN(std::move(purchaseYN_)) {}

// The parameters follow the callers' order, with purchaseYN last, while the initializers follow
// the order of the members. Several neighbouring parameters share the type NullableString, so
// swapped arguments still compile.
Define::CatInfo::CatInfo(int catIdx_, NullableString catName_, Asset asset_, int price_,
                         NullableString shopTitle_, NullableString shopContent_,
                         NullableString shopMessage_, NullableString purchaseYN_)
    : catIdx(catIdx_),
      catName(std::move(catName_)),
      asset(asset_),
      price(price_),
      purchaseYN(std::move(purchaseYN_)),
      shopTitle(std::move(shopTitle_)),
      shopContent(std::move(shopContent_)),
      shopMessage(std::move(shopMessage_)),
      useYN(kNo) {}

// Price, currency, sale flag and shop texts keep their defaults here. Code that needs them has to
// look up the catalogue entry by name.
Define::CatInfo::CatInfo(int catIdx_, NullableString catName_, NullableString useYN_)
    : catIdx(catIdx_), catName(std::move(catName_)), useYN(std::move(useYN_)) {}

Define::GoalInfo::GoalInfo(int goalIdx_, NullableString goalName_, Asset asset_, int price_,
                           NullableString shopTitle_, NullableString purchaseYN_, int extraPoint_)
    : goalIdx(goalIdx_),
      goalName(std::move(goalName_)),
      asset(asset_),
      price(price_),
      purchaseYN(std::move(purchaseYN_)),
      shopTitle(std::move(shopTitle_)),
      extraPoint(extraPoint_),
      useYN(kNo) {}

// As with cats, the shop fields stay at their defaults, including extraPoint at 0.
Define::GoalInfo::GoalInfo(int goalIdx_, NullableString goalName_, NullableString useYN_)
    : goalIdx(goalIdx_), goalName(std::move(goalName_)), useYN(std::move(useYN_)) {}

Define::RoomInfo::RoomInfo(NullableString itemName_, Asset asset_, int price_,
                           NullableString purchaseYN_)
    : itemName(std::move(itemName_)),
      asset(asset_),
      price(price_),
      purchaseYN(std::move(purchaseYN_)),
      useYN(kNo) {}

Define::RoomInfo::RoomInfo(NullableString itemName_, NullableString useYN_)
    : itemName(std::move(itemName_)), useYN(std::move(useYN_)) {}

Define::ActiveRoomItem::ActiveRoomItem(NullableString itemName_, float posX_, float posY_,
                                       float scaleX_, NullableString sprite_)
    : itemName(std::move(itemName_)),
      posX(posX_),
      posY(posY_),
      scaleX(scaleX_),
      sprite(std::move(sprite_)) {}

// Fills a new vector first and swaps it in at the end, so the old table stays whole until the new
// one is complete. Entries that callers already hold survive through their shared pointers, but
// they are no longer the objects that lookups return.
void Define::MakeStageInfo() {
  auto table = std::make_unique<std::vector<std::shared_ptr<const StageInfo>>>();
  // Both ends count: 50 - 0 + 1 = 51 entries.
  table->reserve(kLastStageNumber - kFirstStageNumber + 1);
  for (int n = kFirstStageNumber; n <= kLastStageNumber; ++n) {
    table->push_back(std::make_shared<const StageInfo>(n, kStageNamePrefix + std::to_string(n)));
  }
  StageTable() = std::move(table);
}

// Compares the stored numbers instead of indexing, so -1 or 51 simply finds nothing and gives
// null.
std::shared_ptr<const Define::StageInfo> Define::GetStageInfo(int stageNumber) {
  for (const auto& info : EnsureStageTable()) {
    if (info->stageNumber == stageNumber) return info;
  }
  return nullptr;
}

std::shared_ptr<const Define::StageInfo> Define::GetStageInfo(std::string_view stageName) {
  for (const auto& info : EnsureStageTable()) {
    // The null check comes first because stageName is optional and must not be dereferenced when
    // unset.
    if (info->stageName && *info->stageName == stageName) return info;
  }
  return nullptr;
}
