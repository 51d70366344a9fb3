#pragma once

#include <array>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

// One entry of the goal shop, on the entry itself (named after its goal), holding its
// elements, which the template sets: the in-use highlight "Select" (shown by alpha), the
// "Title", the bonus elements under "Content", the buy button with its price label, the
// choice button and the lock "Block" over a goal not owned.
class ShopGoalEntry : public engine::Component {
 public:
  engine::GameObject* select = nullptr;
  engine::GameObject* title = nullptr;
  engine::GameObject* content = nullptr;
  engine::GameObject* bonusText = nullptr;
  engine::GameObject* heartImage = nullptr;
  engine::GameObject* heartText = nullptr;
  engine::GameObject* coinImage = nullptr;
  engine::GameObject* coinText = nullptr;
  engine::GameObject* buyButton = nullptr;
  engine::GameObject* priceText = nullptr;
  engine::GameObject* choiceButton = nullptr;
  engine::GameObject* block = nullptr;

  // The bonus elements, shown all together in the full layout.
  std::array<engine::GameObject*, 6> BonusElements() const {
    return {content, bonusText, heartImage, coinImage, heartText, coinText};
  }
};
