/*
 * Routes pointer events to handler components on UI objects. Process rebuilds the draw list for
 * each event, raycasts it and passes the hit to Down, Move or Up, with Hover tracking enter and
 * exit. What a pointer holds between events lives in its PointerEventData, keyed by pointer id.
 * Handlers are looked up from the hit object towards the root, and Send delivers to the object
 * found.
 */
#include "engine/ui/event_system.h"

#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

// One enabled, non-interactable group on the object or any ancestor locks it; a disabled group has
// no say.
bool Interactable(const GameObject& object) {
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    auto* group = o->GetComponent<CanvasGroup>();
    if (group != nullptr && group->enabled() && !group->interactable) return false;
  }
  return true;
}

// Returns a snapshot, so Send does not walk the component list while handlers run and possibly
// change it.
std::vector<PointerHandler*> HandlersOn(const GameObject& object, PointerEventType type) {
  std::vector<PointerHandler*> out;
  for (const auto& component : object.components()) {
    Component* c = component.get();
    if (c->isDestroyRequested() || !c->enabled()) continue;
    if (auto* handler = dynamic_cast<PointerHandler*>(c); handler != nullptr && handler->Handles(type)) {
      out.push_back(handler);
    }
  }
  return out;
}

// The nearest object from `start` upwards with a handler for `type`.
GameObject* FindHandler(GameObject* start, PointerEventType type) {
  for (GameObject* o = start; o != nullptr; o = o->parent()) {
    // The search ends at the nearest handler even when it is locked: the event is dropped, not
    // offered to a handler further up.
    if (!HandlersOn(*o, type).empty()) return Interactable(*o) ? o : nullptr;
  }
  return nullptr;
}

void Send(GameObject* target, PointerEventType type, PointerEventData& data) {
  if (target == nullptr || !target->ActiveInHierarchy()) return;
  for (PointerHandler* handler : HandlersOn(*target, type)) handler->OnPointerEvent(type, data);
}

// Handling one of the three drag types is enough to be the drag target; InitializePotentialDrag
// alone is not.
GameObject* FindDragHandler(GameObject* start) {
  for (GameObject* o = start; o != nullptr; o = o->parent()) {
    for (auto type : {PointerEventType::BeginDrag, PointerEventType::Drag, PointerEventType::EndDrag}) {
      if (!HandlersOn(*o, type).empty()) return Interactable(*o) ? o : nullptr;
    }
  }
  return nullptr;
}

}  // namespace

void EventSystem::Reset() {
  pointers_.clear();
  scene_ = nullptr;
}

GameObject* EventSystem::Raycast(Scene& scene, Vec2 viewPixels, Vec2 screen) {
  list_.Build(scene, viewPixels);
  const UiDrawItem* hit = list_.Raycast(screen);
  return hit != nullptr ? &hit->graphic->gameObject() : nullptr;
}

void EventSystem::ForgetDeadObjects(Scene& scene) {
  bool holdsAny = false;
  for (auto& [id, data] : pointers_) {
    holdsAny = holdsAny || data.pointerPress || data.pointerDrag || data.pointerEnter;
  }
  if (!holdsAny) return;
  // The held pointers may already dangle, so they are only compared with the living objects'
  // addresses, never dereferenced.
  std::unordered_set<const GameObject*> alive;
  for (GameObject* o : scene.AllObjects(true)) {
    if (!o->isDestroyRequested()) alive.insert(o);
  }
  for (auto& [id, data] : pointers_) {
    if (data.pointerPress && !alive.count(data.pointerPress)) data.pointerPress = nullptr;
    if (data.pointerDrag && !alive.count(data.pointerDrag)) {
      // Both are cleared together, so the release sends no EndDrag for a drag whose object is
      // gone.
      data.pointerDrag = nullptr;
      data.dragging = false;
    }
    if (data.pointerEnter && !alive.count(data.pointerEnter)) data.pointerEnter = nullptr;
    data.pointerCurrentRaycast = nullptr;
  }
}

void EventSystem::Process(Scene& scene, Vec2 viewPixels, const std::vector<PointerEvent>& events) {
  if (events.empty()) return;
  if (scene_ != &scene) {
    // Held objects belong to the former scene, so they are dropped without sending Exit or Up.
    pointers_.clear();
    scene_ = &scene;
  }
  view_ = viewPixels;
  ForgetDeadObjects(scene);
  for (const PointerEvent& event : events) {
    // Each event sees the UI as the previous handlers left it.
    list_.Build(scene, viewPixels);
    // Flips y to point up: in a view 720 high, an event at y 100 becomes 620.
    Vec2 screen{event.x, viewPixels.y - event.y};
    auto found = pointers_.find(event.pointerId);
    if (found == pointers_.end()) {
      // A release without a known press, such as one after Reset, has nothing to end.
      if (event.phase == PointerEvent::Phase::Up) continue;
      found = pointers_.emplace(event.pointerId, PointerEventData{}).first;
      found->second.pointerId = event.pointerId;
      // Starting at the event's own position makes a new pointer's first delta zero.
      found->second.position = screen;
    }
    PointerEventData& data = found->second;
    data.delta = screen - data.position;
    data.position = screen;
    const UiDrawItem* hit = list_.Raycast(screen);
    data.pointerCurrentRaycast = hit != nullptr ? &hit->graphic->gameObject() : nullptr;
    switch (event.phase) {
      case PointerEvent::Phase::Down:
        Hover(data, data.pointerCurrentRaycast);
        Down(data);
        break;
      case PointerEvent::Phase::Move:
        Move(data);
        break;
      case PointerEvent::Phase::Up:
        Up(data);
        break;
    }
    // Touches end with their finger; the mouse stays to hover.
    if (event.phase == PointerEvent::Phase::Up && event.pointerId != Input::kMousePointerId) {
      Hover(data, nullptr);
      pointers_.erase(event.pointerId);
    }
  }
}

void EventSystem::Hover(PointerEventData& data, GameObject* target) {
  GameObject* enter = target != nullptr ? FindHandler(target, PointerEventType::PointerEnter) : nullptr;
  GameObject* exitTarget = data.pointerEnter;
  GameObject* newEnter = target;
  // pointerEnter holds the hit object, not its handler, so moving between two children of one
  // handler sends it an Exit and then an Enter.
  if (newEnter == data.pointerEnter) return;
  // Exit goes to the nearest exit handler of the old target, enter to the new one's.
  if (exitTarget != nullptr) Send(FindHandler(exitTarget, PointerEventType::PointerExit), PointerEventType::PointerExit, data);
  data.pointerEnter = newEnter;
  if (enter != nullptr) Send(enter, PointerEventType::PointerEnter, data);
}

void EventSystem::Down(PointerEventData& data) {
  data.pressed = true;
  data.pressPosition = data.position;
  data.eligibleForClick = true;
  data.dragging = false;
  GameObject* hit = data.pointerCurrentRaycast;
  GameObject* press = FindHandler(hit, PointerEventType::PointerDown);
  // A click-only object becomes the pressed one too, since Up clicks only what pointerPress holds.
  // Send then finds no PointerDown handler on it and does nothing.
  if (press == nullptr) press = FindHandler(hit, PointerEventType::PointerClick);
  data.pointerPress = press;
  Send(press, PointerEventType::PointerDown, data);
  data.pointerDrag = FindDragHandler(hit);
  Send(data.pointerDrag, PointerEventType::InitializePotentialDrag, data);
}

void EventSystem::Move(PointerEventData& data) {
  if (data.pointerId == Input::kMousePointerId || data.pressed) Hover(data, data.pointerCurrentRaycast);
  if (!data.pressed || data.pointerDrag == nullptr) return;
  if (!data.dragging) {
    // The threshold grows with the view: at 1280 x 720 the scale is about 2.67, so 4 units are
    // about 10.7 pixels. The distance is measured from the press, so slow moves add up.
    float threshold = kDragThresholdUnits * Canvas::ScaleFor(view_);
    if ((data.position - data.pressPosition).Length() < threshold) return;
    data.dragging = true;
    GameObject* dragged = data.pointerDrag;
    Send(dragged, PointerEventType::BeginDrag, data);
    if (data.pointerDrag == nullptr) {
      // Cancelled by the handler: this press gets no drag events.
      data.dragging = false;
      return;
    }
    // This is what lets a list scroll when the press began on a button inside it: the button is
    // released without a click. When one object takes both, it keeps the press and can still be
    // clicked after the drag.
    if (data.pointerPress != nullptr && data.pointerPress != data.pointerDrag) {
      Send(data.pointerPress, PointerEventType::PointerUp, data);
      data.eligibleForClick = false;
      data.pointerPress = nullptr;
    }
  }
  Send(data.pointerDrag, PointerEventType::Drag, data);
}

void EventSystem::Up(PointerEventData& data) {
  if (!data.pressed) return;
  GameObject* press = data.pointerPress;
  Send(press, PointerEventType::PointerUp, data);
  // Looked up after PointerUp has been sent, so a handler that locks the object there also stops
  // the click.
  GameObject* clickTarget = FindHandler(data.pointerCurrentRaycast, PointerEventType::PointerClick);
  if (press != nullptr && data.eligibleForClick && clickTarget == press) {
    ++data.clickCount;
    Send(press, PointerEventType::PointerClick, data);
  }
  if (data.dragging && data.pointerDrag != nullptr) Send(data.pointerDrag, PointerEventType::EndDrag, data);
  // Cleared last, so the click and EndDrag handlers still see the press and drag state.
  // pointerEnter stays, as the mouse goes on hovering.
  data.pressed = false;
  data.dragging = false;
  data.pointerPress = nullptr;
  data.pointerDrag = nullptr;
  data.eligibleForClick = false;
}

}  // namespace engine
