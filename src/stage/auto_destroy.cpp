/*
 * Runs a one-shot timer from creation that waits the configured seconds, then destroys the object
 * it sits on.
 */
#include "stage/auto_destroy.h"

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"

ENGINE_REGISTER_COMPONENT(AutoDestroy, Field("seconds", &AutoDestroy::seconds));

void AutoDestroy::OnCreate() { StartSequence(RemoveLater()); }

engine::Sequence AutoDestroy::RemoveLater() {
  co_await engine::Wait(seconds);
  gameObject().Destroy();
}
