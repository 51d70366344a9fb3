#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/define.h"
#include "flow/menu_action.h"

namespace engine {
class GameObject;
}

// The emerald-pack box ("Panel_Shop_Asset" with the list "Content_Asset") that the shop
// and the room both show, and the one offer and grant of a pack. The screen's scene sets
// the box, its framed panel and its list.
class AssetShopBox {
 public:
  // Emeralds per diamond in a pack's price (integer division).
  static constexpr int kEmeraldsPerDiamond = 100;

  engine::GameObject* assetBox = nullptr;   // "Panel_Shop_Asset"
  engine::GameObject* assetPanel = nullptr; // its framed panel "Panel_Asset_Box", fitted to the screen
  engine::GameObject* assetShop = nullptr;  // "Content_Asset"
  engine::GameObject* assetOpenButton = nullptr;   // the screen's "Button_Shop_Asset"
  engine::GameObject* assetCloseButton = nullptr;  // the box's "Button_Close"
  // Each pack's "Button_Buy"; its parent, the pack, is named after its catalogue entry.
  std::vector<engine::GameObject*> packButtons;
  float assetWidth = 0.0f;                  // the list's width as last laid out, canvas units

  // The pack of `count` emeralds as a confirmation offers it: named by the count in
  // decimal, titled "EMERALD X " + count (a localization key), for count / 100 diamonds.
  struct PackOffer {
    std::string name;
    std::string title;
    Define::Asset asset = Define::Asset::DIAMOND;
    int price = 0;
  };
  static PackOffer EmeraldPack(int count);

  // The grant of a paid pack, in this order: the emeralds, the box closed, the progress
  // saved keeping the one before as a backup, then `afterSave`.
  static void GrantEmeralds(int count, const std::function<void()>& closeBox, const std::function<void()>& afterSave);

 protected:
  // Plays "Button1" and, with the back key locked, registers the close action, shows
  // the box fitted to the screen and lays out the active packs.
  void ShowAssetShop(const MenuAction& close);
  // Plays "Button2", hides the box and drops its close action.
  void HideAssetShop(const MenuAction& close);
};
