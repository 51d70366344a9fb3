#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/define.h"
#include "engine/core/component.h"
#include "engine/core/sequence.h"
#include "flow/asset_shop_box.h"
#include "flow/menu_action.h"
#include "flow/purchase_confirm.h"
#include "shop/shop_parts.h"
#include "shop/shop_tower_zoom.h"

namespace engine {
class GameObject;
}
class LocalizationManager;
class Option;
class Ready;
class Stage;

// The shop of the stage list: the boxes that open over it and sell goods for the two
// currencies. The class is split by box across files:
//   shop.cpp           building the shop when the screen starts, shared helpers
//   shop_cat_tower.cpp the cat box: the tower with the owned cats, choosing the playing
//                      cat, the tower zoom
//   shop_cat_draw.cpp  the cat draw: a random cat not owned yet, its result sequence
//   shop_goal.cpp      the goal shop: buying and choosing goals, their bonus display
//   shop_asset.cpp     the asset shop: emerald packs sold for diamonds
//   shop_purchase.cpp  the purchase confirmation every sale passes through, and its grants
//
// Content: the component sits on "ScriptManager" beside Option and AFTER the scene's
// LocalizationManager (the boxes' labels are registered before OnStart hides them). The
// templates under "Prefabs/UI/" provide, active in the scene (the scene sets them, and
// the screen's own buttons, as the fields below and those of the parts):
//   Panel_Shop_Cat     ShopCat: the cat box; Button_Close, the draw button Button_Gacha;
//                      Panel_Cat_Box (the zoomed tower) with the anchors Shop_Pos1..9 and
//                      the draw box Cat_Box (animator bool "CatBoxOpen"); Panel_Gacha, the
//                      draw result, with the image Gacha_Cat and the label Text_Cat_Name
//   Panel_Shop_Goal    ShopGoal: the goal shop; Button_Close; the scrolled Content_Goal
//                      with one entry per catalogue goal, named after it (see shop_goal.cpp)
//   Panel_Shop_Asset   AssetShop: the asset shop; Button_Close; the fixed-size inner panel
//                      Panel_Asset_Box with the horizontally scrolled Content_Asset,
//                      whose children are the packs, each named after its catalogue
//                      entry ("EMERALD1000") with a buy control Button_Buy
//   Panel_Confirm      PurchaseConfirm: rich-text Text_Message, Button_Ok, Button_Cancel
// The scene's own buttons: "Button_Shop_Cat" and "Button_Shop_Goal" on the stage list,
// "Button_Shop_Asset" (the currency panel's "+").
// Each goal entry carries a ShopGoalEntry with its elements.
// A cat's figure on the tower is the template "Prefabs/Cats/ShopCats/Shop" + cat name:
// an image with an Animator (bool "Sleep") and an EventTrigger.
// Handlers are attached at start as pointer-click entries of the controls' EventTriggers.
class Shop : public engine::Component, public PurchaseConfirm, public AssetShopBox, public ShopTowerZoom {
 public:
  // The tower zoom (ScaleDuration, isCameraScaleStart, isCameraScaleEnd, scaleLerp) is
  // ShopTowerZoom.

  // Anchors for the figures: "Shop_Pos" + 1, 2, ...; figure templates: this + cat name.
  static constexpr std::string_view kAnchorPrefix = "Shop_Pos";
  static constexpr std::string_view kFigurePrefix = "Prefabs/Cats/ShopCats/Shop";
  // The draw result's steps, s.
  static constexpr float kGachaOpenSeconds = 1.2f;
  static constexpr float kGachaShowSeconds = 1.0f;
  // The frame of a cat's sheet ("Sprites/Cats/" + name + "/cat") the draw result shows.
  static constexpr int kPortraitFrame = 6;
  // Goal entries: one every kGoalEntryStep canvas units along the content.
  static constexpr float kGoalEntryStep = 160.0f;

  Stage* stage = nullptr;                              // on "ScriptManager"; shows messages
  LocalizationManager* localizationManager = nullptr;  // on "ScriptManager"
  Option* option = nullptr;                            // on "ScriptManager"; told of changes
  Ready* ready = nullptr;                              // on "ScriptManager"; opens the asset shop
  ShopCatBox catShop;                      // the cat box and its tower
  engine::GameObject* goalBox = nullptr;   // "Panel_Shop_Goal"
  engine::GameObject* goalShop = nullptr;  // "Content_Goal"
  engine::GameObject* goalOpenButton = nullptr;   // the stage list's "Button_Shop_Goal"
  engine::GameObject* goalCloseButton = nullptr;  // the box's "Button_Close"
  float goalWidth = 0.0f;                  // the goal content's width, canvas units
  ShopGoalEntries goalEntries;             // the goal entries' bonus elements and choices
  ShopCatDraw draw;                        // the cat draw's result

  // confirmBox and the pending purchase (PurchaseConfirm), set by DisplayConfirm and
  // emptied by ConfirmCancel; purchaseName holds the cat's name for CAT, the goal's name
  // for GOAL, the pack's count in decimal for EMERALD.
  // assetBox, assetShop, assetWidth: the asset shop (AssetShopBox).

  // ---- cat box and tower (shop_cat_tower.cpp) -------------------------------------------
  // Opens the cat box; only the playing cat is awake.
  void OpenCatShopBox();
  void CloseCatShopBox();
  // Makes the named owned cat the playing cat and saves; a name without a figure (a cat
  // not owned) is refused with a log line.
  void SelectCat(std::string_view name);

  // ---- cat draw (shop_cat_draw.cpp) ---------------------------------------------------
  // Offers a uniformly random catalogue cat not owned yet for Define::CatGachaPrice
  // emeralds ("NOTHING IN THE BOX" when none is left; the asset shop when emeralds are
  // short). Does nothing while the tower zooms or a result is pending.
  void GachaCat();
  // The result: the box opens on the zooming tower, then the cat is shown (1.2 s + 1 s);
  // after that HideGachaResult may dismiss it.
  engine::Sequence DisplayGachaResult(std::shared_ptr<Define::CatInfo> catInfo);
  // Dismisses a fully shown result: zoom out, the new cat asleep on the next anchor.
  void HideGachaResult();

  // ---- goal shop (shop_goal.cpp) --------------------------------------------------------
  void OpenGoalShopBox();
  // Also puts the list back to its start.
  void CloseGoalShopBox();
  // An owned goal becomes the goal in use (saved); one not owned is offered for sale
  // (the asset shop when the balance is short); one not on sale does nothing.
  void SelectGoal(std::string_view name);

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
  MenuAction CloseCatShopBoxAction() { return MenuAction::Bind(this, &Shop::CloseCatShopBox, "CloseCatShopBox"); }
  MenuAction HideGachaResultAction() { return MenuAction::Bind(this, &Shop::HideGachaResult, "HideGachaResult"); }
  MenuAction CloseGoalShopBoxAction() {
    return MenuAction::Bind(this, &Shop::CloseGoalShopBox, "CloseGoalShopBox");
  }

  void OnStart() override;
  // The tower zoom, one step per physics step.
  void OnPhysicsStep() override;

 private:
  void BuildCatTower();
  void BuildGoalShop();
  void BuildAssetShop();
  void BuildConfirm();
  // Places one figure, asleep, under the next anchor. A cat that is not in the
  // catalogue or already stands on the tower is logged and takes no anchor.
  void SetCatOnTower(const std::shared_ptr<Define::CatInfo>& catInfo);
  // Sets the "Sleep" bool of a figure's animator.
  static void SetSleep(engine::GameObject* figure, bool isSleep);
  // The catalogue cats a draw may give: not owned by name, nor by number (the store
  // keys its duplicate check on catIdx, so such a cat could never be added).
  static std::vector<std::shared_ptr<Define::CatInfo>> GachaCandidates();
  // The grants of ConfirmOk after the price was taken.
  void GrantCat();
  void GrantGoal();
  // Whether the pending cat or goal can still be granted (it exists and is not owned);
  // checked before anything is charged.
  bool CanGrant() const;
  // Writes an entry's bonus (an owned goal: the bonus now; else the bonus with it) and
  // applies the layout rule.
  void WriteGoalBonus(std::size_t index, const std::string& goalName);
  // Shows every entry's bonus elements in the full layout, then writes their bonus.
  void RefreshGoalEntries();
  // Shows a message of the shop (a localization key) in the stage list's message box.
  void DisplayMessage(std::string_view key);

  // Helpers of every box: a named sound of the AudioManager (none without one), and a
  // click handler on a control (a missing control is logged; the box works without it).
  static void PlaySound(const char* name);
  static void BindClick(engine::GameObject* control, std::string_view what, std::function<void()> action);
};
