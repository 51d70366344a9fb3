#pragma once

#include "engine/core/component.h"

// Removes its object a fixed time after it appears: one-shot effects (explosions) that
// nobody keeps a handle to.
class AutoDestroy : public engine::Component {
 public:
  float seconds = 1.0f;  // scaled seconds from creation to removal, >= 0

  void OnCreate() override;

 private:
  engine::Sequence RemoveLater();
};
