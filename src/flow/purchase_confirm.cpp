/*
 * Carries one pending purchase from the question to the charge. ShowConfirm stores it and opens
 * the box with its close action in the back history, and ChargePurchase later pays from the stored
 * values. HideConfirm undoes only the box and its history entry; clearing the purchase takes a
 * separate ForgetPurchase.
 */
#include "flow/purchase_confirm.h"

#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "flow/audio_manager.h"
#include "flow/history_manager.h"

const char* PurchaseConfirm::AssetName(Define::Asset asset) {
  switch (asset) {
    case Define::Asset::DIAMOND:
      return "DIAMOND";
    case Define::Asset::EMERALD:
      return "EMERALD";
    case Define::Asset::NONE:
      break;
  }
  return "NONE";
}

std::string PurchaseConfirm::PriceLine(Define::Asset asset, int price) {
  return "<size=90%><#909090>" + std::to_string(price) + "  " + AssetName(asset) + "</color></size>";
}

void PurchaseConfirm::ShowConfirm(const MenuAction& close, const std::string& text, Define::Goods goods,
                                  std::string_view name, Define::Asset asset, int price) {
  AudioManager::PlayEffect("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(close);
  if (confirmBox != nullptr) confirmBox->SetActive(true);
  SetConfirmText(text);
  // Copied, so the caller's text need not outlive this call.
  purchaseName = std::string(name);
  purchaseGoods = goods;
  purchaseAsset = asset;
  purchasePrice = price;
  HistoryManager::isBackDisable = false;
}

bool PurchaseConfirm::ChargePurchase() const {
  // The price goes in as a negative change: 30 becomes -30, and the balance call's own result
  // tells whether it was paid.
  if (purchaseAsset == Define::Asset::EMERALD) return PlayInfo::AddEmerald(-purchasePrice);
  if (purchaseAsset == Define::Asset::DIAMOND) return PlayInfo::AddDiamond(-purchasePrice);
  return true;
}

void PurchaseConfirm::ForgetPurchase() {
  purchaseGoods = Define::Goods::NONE;
  purchaseName.clear();
  purchaseAsset = Define::Asset::NONE;
  purchasePrice = 0;
}

// The action must equal the one given to ShowConfirm in owner and operation name, or its history
// entry stays.
void PurchaseConfirm::HideConfirm(const MenuAction& close) {
  SetConfirmText("");
  if (confirmBox != nullptr) confirmBox->SetActive(false);
  HistoryManager::RemoveMenuHistory(close);
}

void PurchaseConfirm::SetConfirmText(const std::string& text) {
  if (confirmMessage != nullptr) confirmMessage->text = text;
}
