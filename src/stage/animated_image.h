#pragma once

#include "engine/core/component.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

// Lets an Animator play on a screen image. The animator drives the object's sprite
// renderer, which this component keeps hidden (the screen object's world position is in
// pixels, far from the stage); after each frame the renderer's sprite and alpha are
// copied onto the object's Image. Heart and shield icons, the hint hand and the clear
// screen's stars and stamps use it.
class AnimatedImage : public engine::Component {
 public:
  void OnCreate() override;
  void OnLateFrame() override;

 private:
  engine::Image* image_ = nullptr;
  engine::SpriteRenderer* renderer_ = nullptr;
};
