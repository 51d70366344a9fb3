#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A string field that may be null. The save file and the cloud copy tell a null
// string from an empty one, so records keep the difference.
using NullableString = std::optional<std::string>;

// A list of records as the progress store holds it: nullable, shared by reference
// (a record made from the store uses the store's own list), and holding its records
// by reference (a purchase puts the catalogue entry itself into the player's list).
template <class T>
using RecordList = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

template <class T>
RecordList<T> MakeRecordList() {
  return std::make_shared<std::vector<std::shared_ptr<T>>>();
}

// A nullable, shared list of names (the drawing order of the room's placed items).
using StringList = std::shared_ptr<std::vector<std::string>>;

// The game's shared vocabulary: enumerations, progress and catalogue records, game-wide
// constants and the stage table. The record layouts are part of the save file and the
// cloud copy: field names, order and types must not change.
struct Define {
  // Enumerations keep their stored 32-bit values; files and comparisons use the numbers.

  // An action the cat can be taught; the index of an action hint.
  enum class Action : std::int32_t {
    NONE = -1,
    JUMP = 0,
    ATTACK = 1,
    CROUCH = 2,
    BOSS_ATTACK = 3,
    TURN = 4,
    HIDE = 5,
    SUPER_JUMP = 6,
    ARROW_SIGN = 7,
  };

  // For each action, the number of the stage that introduces it (pairs by member name
  // with Action). A stage shows a hint only when its number equals one of these exactly.
  enum class ActionStage : std::int32_t {
    NONE = 0,
    JUMP = 1,
    ATTACK = 4,
    CROUCH = 7,
    BOSS_ATTACK = 10,
    TURN = 11,
    HIDE = 14,
    SUPER_JUMP = 24,
    ARROW_SIGN = 41,
  };

  // The cause of a hit on the cat.
  enum class Damage : std::int32_t { NONE = 0, ENEMY = 1, TRAP = 2, FALL = 3, BULLET = 4 };

  // A currency: what a price is paid in, what a pack pays out. NONE means free.
  enum class Asset : std::int32_t { NONE = 0, DIAMOND = 2, EMERALD = 3 };

  // The kind of goods in a purchase confirmation; EMERALD is an emerald pack, ROOM a
  // room or wardrobe item.
  enum class Goods : std::int32_t { NONE = 0, CAT = 1, GOAL = 2, EMERALD = 3, ROOM = 4 };

  // The confirmation pending in the options box: SAVE copies progress to the cloud,
  // LOAD replaces it by the cloud copy.
  enum class Confirm : std::int32_t { NONE = 0, SAVE = 2, LOAD = 3 };

  // Text language; the member names are also the language-file codes.
  enum class Language : std::int32_t { EN = 0, KR = 1, JP = 2, TC = 3, SC = 4 };

  // Flags in records are the strings "Y" and "N"; null means never set (neither).

  // One stage of the stage table.
  struct StageInfo {
    StageInfo() = default;
    StageInfo(int stageNumber_, NullableString stageName_);

    int stageNumber = 0;
    NullableString stageName;  // "Stage" + number in decimal ("Stage1")
  };

  // The player's result on an open stage; no record means the stage is locked.
  struct StageClearInfo : StageInfo {
    StageClearInfo() = default;
    StageClearInfo(int stageNumber_, NullableString stageName_, int stars_, bool isClear_);

    int stars = 0;  // 0..3
    bool isClear = false;
  };

  // A currency pack of the catalogue; assetName is its lookup key ("EMERALD1000").
  struct AssetInfo {
    AssetInfo() = default;
    AssetInfo(int assetIdx_, NullableString assetName_, Asset asset_, int count_, Asset payment_,
              double price_, NullableString purchaseYN_);

    int assetIdx = 0;
    NullableString assetName;
    Asset asset = Asset::NONE;    // currency received
    int count = 0;                // amount received
    Asset payment = Asset::NONE;  // currency paid
    double price = 0.0;           // amount paid
    NullableString purchaseYN;    // "Y" when on sale
  };

  // A playable cat, in the catalogue and in the player's list. catIdx keys duplicate
  // checks in the player's list; catName keys lookups and selection.
  struct CatInfo {
    CatInfo() = default;
    // A catalogue entry (useYN "N"). Note purchaseYN comes after the shop texts.
    CatInfo(int catIdx_, NullableString catName_, Asset asset_, int price_,
            NullableString shopTitle_, NullableString shopContent_, NullableString shopMessage_,
            NullableString purchaseYN_);
    // An entry of the player's list.
    CatInfo(int catIdx_, NullableString catName_, NullableString useYN_);

    int catIdx = 0;  // 1 for "Cat1"
    NullableString catName;
    Asset asset = Asset::NONE;  // currency of the price
    int price = 0;
    NullableString purchaseYN;  // "Y" when it can be bought
    NullableString shopTitle;
    NullableString shopContent;
    NullableString shopMessage;
    NullableString useYN;  // "Y" for the selected cat
  };

  // A goal object (a stage's finish marker), in the catalogue and in the player's list.
  struct GoalInfo {
    GoalInfo() = default;
    // A catalogue entry (useYN "N"). Note purchaseYN precedes extraPoint, which comes last.
    GoalInfo(int goalIdx_, NullableString goalName_, Asset asset_, int price_,
             NullableString shopTitle_, NullableString purchaseYN_, int extraPoint_);
    // An entry of the player's list.
    GoalInfo(int goalIdx_, NullableString goalName_, NullableString useYN_);

    int goalIdx = 0;
    NullableString goalName;  // "Goal1".."Goal6"
    Asset asset = Asset::NONE;
    int price = 0;
    NullableString purchaseYN;
    NullableString shopTitle;  // a localized-text key
    int extraPoint = 0;        // goal points added by owning it
    NullableString useYN;      // "Y" for the selected goal
  };

  // A room item (wall, floor, furniture) or a wardrobe item of the girl (skin, top,
  // bottom, accessory, head). itemName is "<category>_<number>" and keys everything.
  struct RoomInfo {
    RoomInfo() = default;
    // A catalogue entry (useYN "N").
    RoomInfo(NullableString itemName_, Asset asset_, int price_, NullableString purchaseYN_);
    // An entry of the player's list.
    RoomInfo(NullableString itemName_, NullableString useYN_);

    NullableString itemName;
    Asset asset = Asset::NONE;
    int price = 0;
    NullableString purchaseYN;
    NullableString useYN;  // "Y" when worn or shown
  };

  // An item placed in the room; the girl is the item "Girl".
  struct ActiveRoomItem {
    ActiveRoomItem() = default;
    ActiveRoomItem(NullableString itemName_, float posX_, float posY_, float scaleX_,
                   NullableString sprite_);

    NullableString itemName;  // also the name of the placed element
    float posX = 0.0f;        // anchored position on the room screen, canvas units
    float posY = 0.0f;
    float scaleX = 0.0f;    // negative shows the picture mirrored; 1.5 for "Girl"
    NullableString sprite;  // picture name; empty for "Girl"
  };

  static constexpr float CatRunSpeed = 30.0f;   // world units per second
  static constexpr int CatGachaPrice = 3000;    // emeralds per cat draw
  static constexpr int StageItemPrice = 100;    // emeralds per pre-stage item

  static constexpr int kFirstStageNumber = 0;   // in the table, never played
  static constexpr int kLastStageNumber = 50;

  // Builds the stage table anew: Stage0..Stage50, replacing any table there is.
  static void MakeStageInfo();
  // The table's own entry (built on first use), or null when there is none. Names
  // compare exactly: "stage1" and "Stage01" find nothing.
  static std::shared_ptr<const StageInfo> GetStageInfo(int stageNumber);
  static std::shared_ptr<const StageInfo> GetStageInfo(std::string_view stageName);
};
