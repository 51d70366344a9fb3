#pragma once

#include <map>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class GameObject;
class Scene;

// Turns pointer events (mouse, touches, scripts) into UI events, like this:
//   down:  the topmost raycast graphic under the pointer is hit; PointerDown goes to the
//          nearest object up from it that handles PointerDown (else the nearest click
//          handler), InitializePotentialDrag to the nearest drag handler;
//   move:  Enter/Exit follow the hover target; once the pointer has moved
//          kDragThresholdUnits canvas units, BeginDrag goes to the drag handler (which may
//          cancel by clearing data.pointerDrag) and Drag follows every move; a drag on
//          another object than the pressed one cancels the press (PointerUp, no click);
//   up:    PointerUp to the pressed object, PointerClick when the click handler under
//          the pointer is still that object, EndDrag to the dragged one.
// Handlers below a non-interactable CanvasGroup get nothing. Objects destroyed while a
// pointer holds them are forgotten before the next event.
class EventSystem {
 public:
  static constexpr float kDragThresholdUnits = 4.0f;  // canvas units (≈ 10 px at 1280 wide)

  // `events` are in view pixels with y down (as Input gives them); `viewPixels` is the
  // game view size. Builds the draw list only when there are events or held pointers.
  void Process(Scene& scene, Vec2 viewPixels, const std::vector<PointerEvent>& events);

  // The topmost raycast-target object at a screen point (y up), or null.
  GameObject* Raycast(Scene& scene, Vec2 viewPixels, Vec2 screen);

  // Drops all pointer state (scene changes).
  void Reset();
  bool HasActivePointers() const { return !pointers_.empty(); }

 private:
  void Down(PointerEventData& data);
  void Move(PointerEventData& data);
  void Up(PointerEventData& data);
  void Hover(PointerEventData& data, GameObject* target);
  void ForgetDeadObjects(Scene& scene);

  UiDrawList list_;
  const Scene* scene_ = nullptr;
  Vec2 view_;
  std::map<int64_t, PointerEventData> pointers_;
};

}  // namespace engine
