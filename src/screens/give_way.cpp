/*
 * Compares the other object's active state with shown_ in each late frame and, on a change,
 * switches the graphics of this object and its descendants.
 */
#include "screens/give_way.h"

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"

ENGINE_REGISTER_COMPONENT(GiveWay, Field("other", &GiveWay::other));

namespace {

void SetGraphics(engine::GameObject& object, bool enabled) {
  for (const auto& component : object.components()) {
    if (auto* graphic = dynamic_cast<engine::Graphic*>(component.get())) graphic->SetEnabled(enabled);
  }
  for (const auto& child : object.children()) SetGraphics(*child, enabled);
}

}  // namespace

void GiveWay::OnStart() {
  if (other == nullptr) engine::Log::Error("GiveWay : nothing to give way to beside " + gameObject().name());
}

void GiveWay::OnLateFrame() {
  // Without an `other`, this object counts as shown.
  bool shown = other == nullptr || !other->ActiveInHierarchy();
  if (shown != shown_) Show(shown);
}

void GiveWay::Show(bool shown) {
  // Remembered so that the tree is walked on changes, not in each frame.
  shown_ = shown;
  SetGraphics(gameObject(), shown);
}
