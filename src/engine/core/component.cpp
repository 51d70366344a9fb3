/*
 * Carries out a component's state changes, reaching the scene's scheduler and sequence runner
 * through the owning object, so gameObject_ must be set before these methods are used. SetEnabled
 * and Destroy share enabledCalled_, which pairs each OnDisable with an earlier OnEnable.
 */
#include "engine/core/component.h"

#include <typeinfo>

#include "engine/core/component_registry.h"
#include "engine/core/component_scheduler.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/sequence_runner.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }
Engine& Component::engine() const { return gameObject_->scene().engine(); }
const Time& Component::time() const { return gameObject_->scene().time(); }


void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes and no hook runs from here.
  if (destroyRequested_ || !gameObject_->ActiveInHierarchy()) return;
  if (enabled && created_ && !enabledCalled_) {
    // Set before the hook, so that an OnEnable which disables its own component still gets the
    // matching OnDisable.
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

std::string_view Component::typeName() const {
  // typeid on the dereferenced object yields the most derived type, not Component.
  const ComponentTypeInfo* info = ComponentRegistry::Instance().FindByType(typeid(*this));
  return info != nullptr ? std::string_view(info->name) : std::string_view();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
  if (destroyRequested_ || !gameObject_->ActiveInHierarchy()) {
    Log::Error("StartSequence: '" + gameObject_->name() + "' is inactive; the sequence does not run");
    return {};
  }
  return gameObject_->scene().sequences().Start(std::move(sequence), this);
}

void Component::StopSequence(SequenceHandle handle) {
  SequenceRunner& runner = gameObject_->scene().sequences();
  if (handle && runner.OwnerOf(handle) == this) runner.Stop(handle);
}

void Component::StopAllSequences() {
  if (liveSequences_ > 0) gameObject_->scene().sequences().StopAllOwnedBy(*this);
}

bool Component::IsSequenceRunning(SequenceHandle handle) const {
  const SequenceRunner& runner = gameObject_->scene().sequences();
  return runner.OwnerOf(handle) == this && runner.IsRunning(handle);
}

void Component::Destroy() {
  if (destroyRequested_) return;
  if (enabledCalled_) {
    enabledCalled_ = false;
    // Runs before destroyRequested_ is set, so a sequence started in the hook is still accepted;
    // StopAllSequences below then ends it.
    OnDisable();
  }
  destroyRequested_ = true;
  StopAllSequences();
  gameObject_->scene().scheduler().Remove(*this);
  // Queued rather than freed, because the call may come from one of this component's own hooks.
  scene().componentQueue_.push_back(this);
}

}  // namespace engine
