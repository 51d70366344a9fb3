#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/define.h"
#include "engine/core/sequence.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
}  // namespace engine
class ShopGoalEntry;

// The cat box "Panel_Shop_Cat" and its tower "Panel_Cat_Box" with a figure per owned cat.
struct ShopCatBox {
  engine::GameObject* catBox = nullptr;    // "Panel_Shop_Cat"
  engine::GameObject* catTower = nullptr;  // "Panel_Cat_Box", carries the figures, zoomed
  engine::GameObject* openButton = nullptr;   // the stage list's "Button_Shop_Cat"
  engine::GameObject* closeButton = nullptr;  // the box's "Button_Close"
  engine::GameObject* gachaButton = nullptr;  // "Button_Gacha", the draw
  engine::Animator* drawBox = nullptr;        // the tower's "Cat_Box" (bool "CatBoxOpen")
  // The tower's anchors "Shop_Pos1", "Shop_Pos2", ...: figure i stands under anchors[i].
  std::vector<engine::GameObject*> anchors;
  std::map<std::string, engine::GameObject*, std::less<>> cats;  // cat name -> its figure
  int catIndex = 0;  // figures placed so far; the next takes anchor catIndex + 1
};

// The cat draw's result box "Panel_Gacha" and the cat it shows.
struct ShopCatDraw {
  engine::GameObject* gachaBox = nullptr;   // "Panel_Gacha"
  engine::Image* gachaCat = nullptr;        // its "Gacha_Cat"
  engine::Text* catName = nullptr;          // its "Text_Cat_Name"
  bool isHideGacha = false;                 // the result may be dismissed
  std::shared_ptr<Define::CatInfo> newCat;  // the cat just drawn, until it stands on the tower
  engine::SequenceHandle gachaSequence;     // the running result sequence, if any
};

// The goal shop's entries, index = the entry's place under "Content_Goal" (null for an
// entry the shop does not show), and the shown ones by goal name.
struct ShopGoalEntries {
  std::vector<ShopGoalEntry*> entries;
  std::map<std::string, ShopGoalEntry*, std::less<>> byName;

  // Room for `count` entries, none known.
  void Reset(std::size_t count) {
    entries.assign(count, nullptr);
    byName.clear();
  }
  // The entry of a goal, or null.
  ShopGoalEntry* Of(std::string_view goalName) const {
    const auto entry = byName.find(goalName);
    return entry != byName.end() ? entry->second : nullptr;
  }
  // The choice button of a goal, or null.
  engine::GameObject* ChoiceOf(std::string_view goalName) const;
};
