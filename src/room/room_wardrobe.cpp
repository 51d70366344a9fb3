/*
 * Switches between the five wardrobe lists and controls the buy button. Lists, tab images and tab
 * names share one index, so their orders must match.
 */
#include "room/room_wardrobe.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"

void RoomWardrobe::DisplayContent(std::string_view contentName) const {
  engine::GameObject* views[] = {contentSkin, contentTop, contentBottom, contentAccessory, contentHead};
  const auto images = tabs.InTabOrder();
  // A tab shows frame `index` of the sheet; a sheet too short leaves it as it is.
  const auto setFrame = [this](engine::Image* tab, int index) {
    if (tab != nullptr && index < static_cast<int>(tabSprites.size())) {
      tab->sprite = tabSprites[static_cast<std::size_t>(index)];
    }
  };
  // Resetting everything first means that an unknown name leaves all lists hidden.
  for (int i = 0; i < kTabCount; ++i) {
    if (views[i] != nullptr) views[i]->SetActive(false);
    setFrame(images[static_cast<std::size_t>(i)], i);
  }
  for (int i = 0; i < kTabCount; ++i) {
    if (contentName != kTabNames[i]) continue;
    if (views[i] != nullptr) views[i]->SetActive(true);
    // Top has index 1, so its plain frame is 1 and its selected frame 6.
    setFrame(images[static_cast<std::size_t>(i)], i + kTabCount);
  }
}

void RoomWardrobe::OfferPreviewed(std::string_view itemName, bool owned) {
  // For an owned item the button stays hidden and previewItemName keeps its earlier value.
  HideBuyButton();
  if (owned) return;
  previewItemName = std::string(itemName);
  if (buyButton != nullptr) buyButton->SetActive(true);
}

void RoomWardrobe::HideBuyButton() const {
  if (buyButton != nullptr) buyButton->SetActive(false);
}
