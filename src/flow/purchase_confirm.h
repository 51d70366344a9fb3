#pragma once

#include <string>
#include <string_view>

#include "data/define.h"
#include "flow/menu_action.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The confirmation every sale passes through, shared by the shop and the room: the
// pending purchase, its box "Panel_Confirm" (rich-text "Text_Message", OK, Cancel) and
// the charge. The screen decides the text, the grants and what closing also does; its
// scene sets the box and its label.
class PurchaseConfirm {
 public:
  engine::GameObject* confirmBox = nullptr;  // "Panel_Confirm"
  engine::Text* confirmMessage = nullptr;    // its "Text_Message"
  engine::GameObject* confirmOkButton = nullptr;
  engine::GameObject* confirmCancelButton = nullptr;
  // The pending purchase, empty (NONE, "", NONE, 0) while no confirmation is open.
  Define::Goods purchaseGoods = Define::Goods::NONE;
  std::string purchaseName;
  Define::Asset purchaseAsset = Define::Asset::NONE;
  int purchasePrice = 0;

  // The currency's name as the confirmation shows it ("DIAMOND", "EMERALD", "NONE").
  static const char* AssetName(Define::Asset asset);
  // The confirmation's last line: the price with its currency, grey at 90 %.
  static std::string PriceLine(Define::Asset asset, int price);

 protected:
  // Plays "Button1"; with the back key locked registers the close action, shows the
  // box with `text` and remembers the purchase.
  void ShowConfirm(const MenuAction& close, const std::string& text, Define::Goods goods, std::string_view name,
                   Define::Asset asset, int price);
  // Takes the price from the balance of its currency (nothing for NONE). False, with
  // nothing changed, when the balance is too low.
  bool ChargePurchase() const;
  void ForgetPurchase();
  // Empties the text, hides the box and drops the close action (no sound).
  void HideConfirm(const MenuAction& close);

  void SetConfirmText(const std::string& text);
};
