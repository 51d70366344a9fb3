#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}  // namespace engine

// On the clear screen's canvas ("Prefabs/Play/Canvas_Clear"): the objects the clear
// sequence lights and the buttons it hands out, as the template sets them.
class ClearScreen : public engine::Component {
 public:
  static constexpr int kStars = 3;

  std::vector<engine::GameObject*> stars;   // "Star1".."Star3", lit in order (trigger "StarLightUp")
  std::vector<engine::GameObject*> stamps;  // "Stamp1".."Stamp3", one per mission (trigger "Stamp")
  engine::GameObject* restartButton = nullptr;  // "Button_Clear_Restart"
  engine::GameObject* listButton = nullptr;     // "Button_Clear_List"
  engine::GameObject* nextButton = nullptr;     // "Button_Next_Stage"

  // Star / stamp `n` (1-based); null when the template has no such object.
  engine::GameObject* Star(int n) const { return At(stars, n); }
  engine::GameObject* Stamp(int n) const { return At(stamps, n); }

 private:
  static engine::GameObject* At(const std::vector<engine::GameObject*>& list, int n) {
    return n >= 1 && static_cast<std::size_t>(n) <= list.size() ? list[static_cast<std::size_t>(n) - 1] : nullptr;
  }
};
