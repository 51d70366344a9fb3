#include "stage/animated_image.h"

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

ENGINE_REGISTER_COMPONENT(AnimatedImage);

namespace {
constexpr float kHiddenValue = -1.0f;  // "_Hide_Value" that keeps a renderer from drawing
}  // namespace

void AnimatedImage::OnCreate() {
  image_ = GetComponent<engine::Image>();
  renderer_ = GetComponent<engine::SpriteRenderer>();
  if (renderer_ == nullptr) return;
  renderer_->SetFloat(engine::SpriteRenderer::kHideValue, kHiddenValue);
  // Start from the picture the image shows, so a state without frames keeps it.
  if (renderer_->sprite == nullptr && image_ != nullptr) renderer_->sprite = image_->sprite;
}

void AnimatedImage::OnLateFrame() {
  if (image_ == nullptr || renderer_ == nullptr) return;
  if (renderer_->sprite != nullptr) image_->sprite = renderer_->sprite;
  image_->color.a = renderer_->color.a;
}
