#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

// Entry lists of pointer-event callbacks, the way the game wires its buttons at run time:
//   trigger->AddListener(PointerEventType::PointerClick, [this](PointerEventData&) { … });
// The trigger takes only the events it has entries for, so a trigger with just a click
// entry inside a scroll view lets drags through to the scroll view (and a trigger with
// any drag entry takes all three drag events).
class EventTrigger : public Component, public PointerHandler {
 public:
  using Callback = std::function<void(PointerEventData&)>;
  struct Entry {
    PointerEventType eventID = PointerEventType::PointerClick;
    std::vector<Callback> callbacks;
  };

  std::vector<Entry> triggers;

  // Appends to the entry of that type (made when missing).
  void AddListener(PointerEventType type, Callback callback);
  void RemoveAllListeners();

  bool Handles(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;
};

}  // namespace engine
