#include "flow/asset_shop_box.h"

#include "data/play_info.h"
#include "engine/core/game_object.h"

AssetShopBox::PackOffer AssetShopBox::EmeraldPack(int count) {
  const std::string amount = std::to_string(count);
  return {amount, "EMERALD X " + amount, Define::Asset::DIAMOND, count / kEmeraldsPerDiamond};
}

void AssetShopBox::GrantEmeralds(int count, const std::function<void()>& closeBox,
                                 const std::function<void()>& afterSave) {
  PlayInfo::AddEmerald(count);
  if (closeBox) closeBox();
  PlayInfo::SaveData(PlayInfo::SaveKind::KeepBackup);
  if (afterSave) afterSave();
}

void AssetShopBox::ShowAssetShop(const BoxHooks& hooks, const Layout& layout) {
  // 1.
  hooks.Play("Button1");
  hooks.Lock(true);
  hooks.Add();
  if (assetBox == nullptr) {
    hooks.Lock(false);
    return;
  }
  assetBox->SetActive(true);
  // 2. Fit to the screen.
  if (layout.fitToScreen) layout.fitToScreen(*assetBox);
  // 3. The active packs side by side from the list's start.
  if (assetShop != nullptr && layout.layOutPacks) assetWidth = layout.layOutPacks(*assetShop);
  // 4.
  hooks.Lock(false);
}

void AssetShopBox::HideAssetShop(const BoxHooks& hooks) {
  hooks.Play("Button2");
  if (assetBox != nullptr) assetBox->SetActive(false);
  hooks.Remove();
}
