#pragma once

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Scene;

// Places UI objects from their RectTransforms. Canvas units inside, screen pixels
// outside: after a layout pass a UI object's Transform world position is its pivot in
// screen pixels (origin bottom left, y up), and its local position is the pivot in the
// parent's canvas units, relative to the parent's pivot.
//
// Game code may move a UI object through its Transform (SetPosition, SetParent keeping
// the world pose): the next pass folds that move back into anchoredPosition. To read
// anchoredPosition right after moving, move with SetScreenPosition instead, which
// updates both at once.
// Cost: O(UI objects) per pass, a few multiplies each; nothing is allocated once every
// object has been seen.
class UiLayout {
 public:
  // Every root Canvas of the scene, for a view of `viewPixels`.
  static void LayoutScene(Scene& scene, Vec2 viewPixels);
  static void LayoutCanvas(GameObject& canvasRoot, Vec2 viewPixels);

  // The object's rectangle in its own canvas units, relative to its pivot (so the
  // pivot is at 0, 0). Non-UI objects give an empty rect. Cost: O(depth).
  static Rect LocalRect(const GameObject& object);
  // Axis-aligned bounds of the rectangle in screen pixels (y up).
  static Rect ScreenRect(const GameObject& object);
  // Screen pixels of the object's rect centre.
  static Vec2 ScreenCenter(const GameObject& object);
  // A screen point in the object's local canvas units.
  static Vec2 ScreenToLocal(const GameObject& object, Vec2 screen);
  // Moves the pivot to a screen point and updates anchoredPosition now.
  static void SetScreenPosition(GameObject& object, Vec2 screen);
  // Screen pixels per canvas unit of the object's canvas (1 outside any canvas).
  static float PixelsPerUnit(const GameObject& object);
};

}  // namespace engine
