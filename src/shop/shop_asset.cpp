// The asset shop: a box that sells emerald packs for diamonds.
#include <algorithm>
#include <string>

#include "data/goods.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/ui_layout.h"
#include "flow/asset_shop_layout.h"
#include "flow/history_manager.h"
#include "shop/shop.h"

void Shop::BuildAssetShop() {
  if (assetBox == nullptr || assetShop == nullptr) {
    engine::Log::Error("Shop: the scene lacks Panel_Shop_Asset or Content_Asset");
  }
  BindClick(assetOpenButton, "Button_Shop_Asset", [this] { OpenAssetShopBox(); });
  BindClick(assetCloseButton, "Panel_Shop_Asset/Button_Close", [this] { CloseAssetShopBox(); });
  // Each pack is named after its catalogue entry, which gives its emerald count.
  for (engine::GameObject* buy : packButtons) {
    engine::GameObject* pack = buy != nullptr ? buy->parent() : nullptr;
    const auto info = pack != nullptr ? Goods::GetAssetInfo(pack->name()) : nullptr;  // logs an unknown name
    if (info == nullptr) continue;
    const int count = info->count;
    BindClick(buy, pack->name() + "/Button_Buy", [this, count] { OpenPurchaseEmerald(count); });
  }
  if (assetBox != nullptr) assetBox->SetActive(false);
}

void Shop::OpenAssetShopBox() {
  ShowAssetShop(CloseAssetShopBoxAction());
}

void Shop::CloseAssetShopBox() { HideAssetShop(CloseAssetShopBoxAction()); }

void Shop::OpenPurchaseEmerald(int count) {
  const PackOffer pack = EmeraldPack(count);
  DisplayConfirm(Define::Goods::EMERALD, pack.name, pack.title, pack.asset, pack.price);
}
