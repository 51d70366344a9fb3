// The purchase confirmation every sale of the shop passes through: the pending
// purchase, its charge and the grant of the goods (cats in shop_cat_draw.cpp, goals in
// shop_goal.cpp).
#include <charconv>
#include <string>

#include "data/common.h"
#include "data/goods.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "flow/history_manager.h"
#include "screens/option.h"
#include "shop/shop.h"

namespace {

// An emerald pack's name is its count in decimal, as OpenPurchaseEmerald writes it.
bool ReadCount(const std::string& text, int& count) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, count);
  return error == std::errc{} && at == end && !text.empty() && count >= 0;
}

}  // namespace

void Shop::BuildConfirm() {
  if (confirmBox == nullptr) {
    engine::Log::Error("Shop: the scene lacks Panel_Confirm");
    return;
  }
  BindClick(confirmOkButton, "Panel_Confirm/Button_Ok", [this] { ConfirmOk(); });
  BindClick(confirmCancelButton, "Panel_Confirm/Button_Cancel", [this] { ConfirmCancel(); });
  confirmBox->SetActive(false);
}

std::string Shop::ConfirmMessage(std::string_view title, Define::Asset asset, int price) {
  return Common::GetLocalizedText("PURCHASE?") + "\n<size=110%><#ffdf00>" + Common::GetLocalizedText(title) +
         "</color></size>\n" + PriceLine(asset, price);
}

void Shop::DisplayConfirm(Define::Goods goods, std::string_view name, std::string_view title, Define::Asset asset,
                          int price) {
  ShowConfirm(ConfirmCancelAction(), ConfirmMessage(title, asset, price), goods, name, asset, price);
}

void Shop::ConfirmOk() {
  // 1.
  PlaySound("Button1");
  // What an emerald pack grants is read before anything is charged, so a bad name
  // (only possible by a programming error) costs nothing.
  int emeralds = 0;
  if (purchaseGoods == Define::Goods::EMERALD && !ReadCount(purchaseName, emeralds)) {
    engine::Log::Error("Shop: emerald pack \"" + purchaseName + "\" is not a count");
    return;
  }
  // A cat or goal that can no longer be granted (owned meanwhile) is not charged.
  if (!CanGrant()) {
    engine::Log::Error("Shop: " + purchaseName + " is owned already; nothing is charged");
    ConfirmCancel();
    return;
  }
  // 2. A refused charge changes nothing; the box stays open with its text.
  if (!ChargePurchase()) return;
  // 3.
  switch (purchaseGoods) {
    case Define::Goods::EMERALD:
      GrantEmeralds(emeralds, [this] { CloseAssetShopBox(); }, [this] {
        if (option != nullptr) option->ChangeData(true);
        DisplayMessage("SUCCESS");
      });
      break;
    case Define::Goods::CAT:
      GrantCat();  // no message: the draw result shows the cat
      break;
    case Define::Goods::GOAL:
      GrantGoal();
      DisplayMessage("SUCCESS");
      break;
    case Define::Goods::NONE:
    case Define::Goods::ROOM:
      break;
  }
  // 4.
  ConfirmCancel();
}

bool Shop::CanGrant() const {
  switch (purchaseGoods) {
    case Define::Goods::CAT:
      for (const auto& cat : GachaCandidates()) {
        if (cat->catName == purchaseName) return true;
      }
      return false;
    case Define::Goods::GOAL: {
      const auto goal = Goods::GetGoalInfo(purchaseName);
      if (goal->goalName != purchaseName) return false;  // not in the catalogue (logged)
      // The store refuses a second goal of the same number, so either match blocks it.
      const auto owned = PlayInfo::GetMyGoalInfoList();
      for (const auto& mine : owned ? *owned : std::vector<std::shared_ptr<Define::GoalInfo>>{}) {
        if (mine != nullptr && (mine->goalName == purchaseName || mine->goalIdx == goal->goalIdx)) return false;
      }
      return true;
    }
    case Define::Goods::NONE:
    case Define::Goods::EMERALD:
    case Define::Goods::ROOM:
      break;
  }
  return true;
}

void Shop::ConfirmCancel() {
  PlaySound("Button2");
  ForgetPurchase();
  HideConfirm(ConfirmCancelAction());
}
