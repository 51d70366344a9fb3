/*
 * Keeps callbacks grouped by event type and runs those that match an incoming event. Handles
 * answers from the same entries, which decides whether the event system stops at this object or
 * looks further up.
 */
#include "engine/ui/event_trigger.h"

#include "engine/core/component_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(EventTrigger);

void EventTrigger::AddListener(PointerEventType type, Callback callback) {
  for (Entry& entry : triggers) {
    if (entry.eventID == type) {
      entry.callbacks.push_back(std::move(callback));
      return;
    }
  }
  triggers.push_back(Entry{type, {std::move(callback)}});
}

void EventTrigger::RemoveAllListeners() { triggers.clear(); }

bool EventTrigger::Handles(PointerEventType type) const {
  auto has = [this](PointerEventType t) {
    for (const Entry& entry : triggers) {
      if (entry.eventID == t) return true;
    }
    return false;
  };
  // The drag types answer as one: with only a Drag entry, BeginDrag is accepted too and simply
  // finds no callbacks.
  switch (type) {
    case PointerEventType::InitializePotentialDrag:
    case PointerEventType::BeginDrag:
    case PointerEventType::Drag:
    case PointerEventType::EndDrag:
      return has(PointerEventType::BeginDrag) || has(PointerEventType::Drag) || has(PointerEventType::EndDrag);
    default:
      return has(type);
  }
}

void EventTrigger::OnPointerEvent(PointerEventType type, PointerEventData& data) {
  // Copy: a callback may add entries (or clear them) while we walk.
  std::vector<Callback> callbacks;
  // The public triggers list may hold several entries of one type; all of them contribute, in list
  // order.
  for (const Entry& entry : triggers) {
    if (entry.eventID == type) callbacks.insert(callbacks.end(), entry.callbacks.begin(), entry.callbacks.end());
  }
  for (Callback& callback : callbacks) callback(data);
}

}  // namespace engine
