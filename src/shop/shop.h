#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/define.h"
#include "engine/core/component.h"
#include "screens/menu_action.h"

namespace engine {
class GameObject;
}
class LocalizationManager;
class Option;
class Stage;

// The shop of the stage list: the boxes that open over it and sell goods for the two
// currencies. The class is split by box across files:
//   shop.cpp           building the shop when the screen starts, shared helpers
//   shop_asset.cpp     the asset shop: emerald packs sold for diamonds
//   shop_purchase.cpp  the purchase confirmation every sale passes through
// (the cat tower, the cat draw and the goal shop join in files of their own).
//
// Content: the component sits on "ScriptManager" beside Option and AFTER the scene's
// LocalizationManager (the boxes' labels are registered before OnStart hides them). The
// templates "Prefabs/UI/AssetShop" and "Prefabs/UI/PurchaseConfirm" provide, active in
// the scene:
//   Panel_Shop_Asset   the asset shop; Button_Close; the fixed-size inner panel
//                      Panel_Asset_Box with the horizontally scrolled Content_Asset,
//                      whose children are the packs, each named after its catalogue
//                      entry ("EMERALD1000") with a buy control Button_Buy
//   Panel_Confirm      the confirmation; rich-text Text_Message, Button_Ok, Button_Cancel
// The scene's own asset-shop button (the currency panel's "+") is "Button_Shop_Asset".
// Handlers are attached at start as pointer-click entries of the controls' EventTriggers.
class Shop : public engine::Component {
 public:
  // Pack layout in the asset shop's content, canvas units: packs are kPackWidth wide
  // with kPackGap between them, the first centred kPackFirstX from the content's left.
  static constexpr float kPackFirstX = 42.0f;
  static constexpr float kPackStep = 94.0f;
  static constexpr float kPackGap = 10.0f;
  // The asset shop fills this fraction of the screen's limiting side.
  static constexpr float kAssetShopScreenFraction = 0.9f;
  // Emeralds per diamond in an emerald pack's price (integer division).
  static constexpr int kEmeraldsPerDiamond = 100;

  Stage* stage = nullptr;                              // on "ScriptManager"; shows messages
  LocalizationManager* localizationManager = nullptr;  // on "ScriptManager"
  Option* option = nullptr;                            // on "ScriptManager"; told of changes
  engine::GameObject* confirmBox = nullptr;            // "Panel_Confirm"
  engine::GameObject* assetBox = nullptr;              // "Panel_Shop_Asset"
  engine::GameObject* assetShop = nullptr;             // "Content_Asset"
  float assetWidth = 0.0f;                             // the content's width, canvas units

  // The pending purchase: set by DisplayConfirm, emptied by ConfirmCancel.
  Define::Goods purchaseGoods = Define::Goods::NONE;
  // CAT: the cat's name; GOAL: the goal's name; EMERALD: the pack's count in decimal.
  std::string purchaseName;
  Define::Asset purchaseAsset = Define::Asset::NONE;
  int purchasePrice = 0;

  // ---- asset shop (shop_asset.cpp) ----------------------------------------------------
  // Opens the asset shop, scaled to fit the screen, with the active packs laid out.
  void OpenAssetShopBox();
  void CloseAssetShopBox();
  // Offers the pack of `count` emeralds for count / 100 diamonds (no balance test here).
  void OpenPurchaseEmerald(int count);

  // ---- purchase confirmation (shop_purchase.cpp) ----------------------------------------
  // Opens the confirmation for the goods and remembers them as the pending purchase.
  // `title` is a localization key ("EMERALD X 1000").
  void DisplayConfirm(Define::Goods goods, std::string_view name, std::string_view title, Define::Asset asset,
                      int price);
  // Charges the price; when the balance is too low nothing changes and the box stays
  // open. Otherwise grants the goods and closes the box.
  void ConfirmOk();
  // Forgets the pending purchase and closes the box.
  void ConfirmCancel();
  // The confirmation's text: the question, the localized title (yellow, 110 %) and the
  // price with its currency (grey, 90 %).
  static std::string ConfirmMessage(std::string_view title, Define::Asset asset, int price);

  MenuAction CloseAssetShopBoxAction() {
    return MenuAction::Bind(this, &Shop::CloseAssetShopBox, "CloseAssetShopBox");
  }
  MenuAction ConfirmCancelAction() { return MenuAction::Bind(this, &Shop::ConfirmCancel, "ConfirmCancel"); }

  void OnStart() override;

 private:
  void BuildAssetShop();
  void BuildConfirm();
  // Shows a message of the shop (a localization key) in the stage list's message box.
  void DisplayMessage(std::string_view key);

  // Helpers of every box: a named sound of the AudioManager (none without one), and a
  // click handler on a control (a missing control is logged; the box works without it).
  static void PlaySound(const char* name);
  static void BindClick(engine::GameObject* control, std::string_view what, std::function<void()> action);
};
