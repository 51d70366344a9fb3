#pragma once

#include "engine/core/component.h"

namespace engine {

// Fades and locks a UI subtree: `alpha` multiplies the alpha of every graphic below
// (nested groups multiply); blocksRaycasts = false lets pointers pass through the
// subtree to what lies behind; interactable = false keeps the graphics hittable (they
// still block) but buttons and event triggers below ignore the pointer.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;  // 0..1
  bool blocksRaycasts = true;
  bool interactable = true;
};

}  // namespace engine
