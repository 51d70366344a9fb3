/*
 * Opens and closes the emerald-pack box, prices a pack and pays it out. Opening holds the static
 * back-key lock from before the history entry until the layout is finished.
 */
#include "flow/asset_shop_box.h"

#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "flow/asset_shop_layout.h"
#include "flow/audio_manager.h"
#include "flow/history_manager.h"

AssetShopBox::PackOffer AssetShopBox::EmeraldPack(int count) {
  const std::string amount = std::to_string(count);
  // The division drops the remainder: 250 emeralds cost 2 diamonds.
  return {amount, "EMERALD X " + amount, Define::Asset::DIAMOND, count / kEmeraldsPerDiamond};
}

// The emeralds are added before the save so that it includes them; either callback may be empty.
void AssetShopBox::GrantEmeralds(int count, const std::function<void()>& closeBox,
                                 const std::function<void()>& afterSave) {
  PlayInfo::AddEmerald(count);
  if (closeBox) closeBox();
  PlayInfo::SaveData(PlayInfo::SaveKind::KeepBackup);
  if (afterSave) afterSave();
}

void AssetShopBox::ShowAssetShop(const MenuAction& close) {
  // 1.
  AudioManager::PlayEffect("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(close);
  if (assetBox == nullptr) {
    // This early exit must release the lock too, or the back key would stay disabled.
    HistoryManager::isBackDisable = false;
    return;
  }
  assetBox->SetActive(true);
  // 2. Fit to the screen.
  if (assetPanel != nullptr) AssetShopLayout::FitToScreen(*assetBox, *assetPanel);
  // 3. The active packs side by side from the list's start.
  if (assetShop != nullptr) assetWidth = AssetShopLayout::LayOutPacks(*assetShop);
  // 4.
  HistoryManager::isBackDisable = false;
}

void AssetShopBox::HideAssetShop(const MenuAction& close) {
  AudioManager::PlayEffect("Button2");
  if (assetBox != nullptr) assetBox->SetActive(false);
  HistoryManager::RemoveMenuHistory(close);
}
