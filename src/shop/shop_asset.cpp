// The asset shop: a box that sells emerald packs for diamonds.
#include <algorithm>
#include <string>

#include "data/goods.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_layout.h"
#include "flow/asset_shop_layout.h"
#include "flow/history_manager.h"
#include "shop/shop.h"


namespace {

constexpr const char* kAssetBox = "Panel_Shop_Asset";
constexpr const char* kAssetContent = "Content_Asset";

}  // namespace

void Shop::BuildAssetShop() {
  assetBox = scene().Find(kAssetBox);
  assetShop = scene().Find(kAssetContent);
  if (assetBox == nullptr || assetShop == nullptr) {
    engine::Log::Error("Shop: the scene lacks Panel_Shop_Asset or Content_Asset");
  }
  BindClick(scene().Find("Button_Shop_Asset"), "Button_Shop_Asset", [this] { OpenAssetShopBox(); });
  if (assetBox != nullptr) {
    BindClick(assetBox->FindDescendant("Button_Close"), "Button_Close", [this] { CloseAssetShopBox(); });
  }
  // Each pack is named after its catalogue entry, which gives its emerald count.
  if (assetShop != nullptr) {
    for (const auto& pack : assetShop->children()) {
      const auto info = Goods::GetAssetInfo(pack->name());  // logs an unknown name
      if (info == nullptr) continue;
      const int count = info->count;
      BindClick(pack->FindDescendant("Button_Buy"), pack->name() + "/Button_Buy",
                [this, count] { OpenPurchaseEmerald(count); });
    }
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
