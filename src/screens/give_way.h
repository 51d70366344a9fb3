#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
}  // namespace engine

// Keeps a screen element out of another one's way: while the scene object `other` is
// shown, this object's labels and images are not drawn (nor hit), and they come back
// when it hides. The stage list's title ribbon gives way to the currency panel that
// boxes show at the top of the screen; the cat tower's buttons give way to the draw
// result.
class GiveWay : public engine::Component {
 public:
  engine::GameObject* other = nullptr;

  void OnStart() override;
  void OnLateFrame() override;

 private:
  void Show(bool shown);

  bool shown_ = true;
};
