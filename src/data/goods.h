#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "data/define.h"

// The fixed catalogue of everything the player can own: emerald packs, cats, goals and
// room and wardrobe items. Each list is built from constants on its first use, alone,
// and keeps its entries for the rest of the process. Entries are handed out by
// reference: a purchase puts the entry itself into the player's list, so a later change
// of its useYN is seen here too. Names compare exactly (ordinal, case-sensitive) and the
// first match in list order wins. Main thread only.
struct Goods {
  // Build a list if it does not exist yet; otherwise nothing happens.
  static void SetAssetInfo();
  static void SetCatInfo();
  static void SetGoalInfo();
  static void SetRoomInfo();

  // The lists, built first if needed: 2 packs, 9 cats, 6 goals, 36 room items.
  static const std::vector<std::shared_ptr<Define::AssetInfo>>& GetAssetList();
  static const std::vector<std::shared_ptr<Define::CatInfo>>& GetCatList();
  static const std::vector<std::shared_ptr<Define::GoalInfo>>& GetGoalList();
  static const std::vector<std::shared_ptr<Define::RoomInfo>>& GetRoomList();

  // Null for an unknown name, logging "Not exist Asset info".
  static std::shared_ptr<Define::AssetInfo> GetAssetInfo(std::string_view name);
  // An unknown name logs "Not exist cat info" / "Not exist goal info" / "Not exist room
  // item info" and answers the list's first entry ("Cat1", "Goal1", "head_0").
  static std::shared_ptr<Define::CatInfo> GetCatInfo(std::string_view name);
  static std::shared_ptr<Define::GoalInfo> GetGoalInfo(std::string_view name);
  static std::shared_ptr<Define::RoomInfo> GetRoomInfo(std::string_view name);
};
