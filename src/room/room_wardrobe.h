#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/sprite.h"
#include "room/girl_layers.h"

namespace engine {
class GameObject;
}

// The wardrobe box "Panel_Girl": five lists of items behind five tabs, a preview of
// the girl, and a buy button for the previewed item when it is not owned.
struct RoomWardrobe {
  static constexpr int kTabCount = 5;  // tab frames 0..4, selected 5..9
  // The lists and tabs in tab-sheet order.
  static constexpr const char* kTabNames[kTabCount] = {"Skin", "Top", "Bottom", "Accessory", "Head"};

  engine::GameObject* girlBox = nullptr;  // "Panel_Girl"
  engine::GameObject* contentHead = nullptr;
  engine::GameObject* contentTop = nullptr;
  engine::GameObject* contentBottom = nullptr;
  engine::GameObject* contentAccessory = nullptr;
  engine::GameObject* contentSkin = nullptr;
  engine::GameObject* buyButton = nullptr;  // "Button_Buy" inside the box
  engine::GameObject* closeButton = nullptr;    // "Button_Girl_Box_Close"
  engine::GameObject* skinOffButton = nullptr;  // "Button_Skin_Off", the skin list's first entry
  GirlLayers preview;                       // "Image_Skin" ...
  GirlLayers tabs;                          // "Button_Skin" ... (no back)
  std::vector<engine::SpritePtr> tabSprites;  // every frame of "Sprites/Room/tab"
  std::string previewItemName;                // the item the buy button offers

  // Shows the list named `contentName` ("Skin", "Top", ...) with its tab selected; the
  // other lists are hidden and their tabs plain.
  void DisplayContent(std::string_view contentName) const;
  // Hides the buy button, then offers `itemName` on it unless `owned`.
  void OfferPreviewed(std::string_view itemName, bool owned);
  void HideBuyButton() const;
};
