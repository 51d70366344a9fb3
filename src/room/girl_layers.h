#pragma once

#include <array>
#include <string_view>

namespace engine {
class Image;
}

// One picture of the girl in six layers. The room holds three: the girl in the room
// ("Girl_Skin" ...), the wardrobe's preview ("Image_Skin" ...) and the wardrobe's tabs
// ("Button_Skin" ...; tabs have no back). A skin is worn alone: it hides every part.
struct GirlLayers {
  engine::Image* skin = nullptr;
  engine::Image* top = nullptr;
  engine::Image* back = nullptr;  // the top's back half, behind the body
  engine::Image* bottom = nullptr;
  engine::Image* accessory = nullptr;
  engine::Image* head = nullptr;

  // The layer a wardrobe category dresses: "bottom", "accessory", "head"; anything else
  // the top.
  engine::Image* PartOf(std::string_view category) const;
  // The skin shown and every part transparent.
  void ShowSkinOnly() const;
  // The skin transparent and every part shown.
  void ShowParts() const;
  // The five a tab row holds, in tab order: skin, top, bottom, accessory, head.
  std::array<engine::Image*, 5> InTabOrder() const { return {skin, top, bottom, accessory, head}; }
};
