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
class GameObject;
}

// The cat box "Panel_Shop_Cat" and its tower "Panel_Cat_Box" with a figure per owned cat.
struct ShopCatBox {
  engine::GameObject* catBox = nullptr;    // "Panel_Shop_Cat"
  engine::GameObject* catTower = nullptr;  // "Panel_Cat_Box", carries the figures, zoomed
  std::map<std::string, engine::GameObject*, std::less<>> cats;  // cat name -> its figure
  int catIndex = 0;  // figures placed so far; the next takes anchor catIndex + 1
};

// The cat draw's result box "Panel_Gacha" and the cat it shows.
struct ShopCatDraw {
  engine::GameObject* gachaBox = nullptr;   // "Panel_Gacha"
  bool isHideGacha = false;                 // the result may be dismissed
  std::shared_ptr<Define::CatInfo> newCat;  // the cat just drawn, until it stands on the tower
  engine::SequenceHandle gachaSequence;     // the running result sequence, if any
};

// The goal shop's entries, index = the entry's place under "Content_Goal": their bonus
// elements "Content", "Text_Bonus", "Image_Heart", "Image_Coin", "Text_Heart",
// "Text_Coin", and the choice buttons by goal name.
struct ShopGoalEntries {
  std::vector<engine::GameObject*> contents, bounsTexts, heartImages, coinImages, heartTexts, coinTexts;
  std::map<std::string, engine::GameObject*, std::less<>> choiceButtons;  // goal name -> "Button_Choice"

  // Room for `count` entries, every element unknown.
  void Reset(std::size_t count) {
    for (auto* list : {&contents, &bounsTexts, &heartImages, &coinImages, &heartTexts, &coinTexts}) {
      list->assign(count, nullptr);
    }
  }
  // Entry `index`'s six elements in the order above.
  std::array<engine::GameObject*, 6> ElementsOf(std::size_t index) const {
    return {contents[index], bounsTexts[index], heartImages[index], coinImages[index], heartTexts[index],
            coinTexts[index]};
  }
  // The choice button of a goal, or null.
  engine::GameObject* ChoiceOf(std::string_view goalName) const {
    const auto button = choiceButtons.find(goalName);
    return button != choiceButtons.end() ? button->second : nullptr;
  }
};
