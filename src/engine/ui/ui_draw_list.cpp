/*
 * Flattens the scene's UI into one list of graphics, which drawing and pointer picking both read.
 * Build lets the scheduler and the scene do their pre-draw work, lays out the canvases, then walks
 * each enabled canvas's tree with opacity, input flags and clip handed down. Raycast sees only
 * what the last Build collected, and its result points into that list, so it must not be kept
 * across another Build.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/component_scheduler.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

struct State {
  float alpha = 1.0f;
  bool raycastable = true;
  bool interactable = true;
  bool clipped = false;
  Rect clip;
};

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x);
  float y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width);
  float y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that don't meet give zero width or height, never a negative size.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The state is passed by value, so what an object adds reaches its own graphics and its
// descendants but not its siblings. A group at alpha 0.5 inside another at 0.5 gives 0.25.
void Collect(GameObject& object, State state, std::vector<UiDrawItem>& out) {
  if (!object.ActiveInHierarchy()) return;
  for (const auto& component : object.components()) {
    Component* c = component.get();
    if (c->isDestroyRequested() || !c->enabled()) continue;
    if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
      state.alpha *= Clamp01(group->alpha);
      state.raycastable = state.raycastable && group->blocksRaycasts;
      state.interactable = state.interactable && group->interactable;
    } else if (dynamic_cast<RectMask2D*>(c) != nullptr) {
      Rect r = UiLayout::ScreenRect(object);
      state.clip = state.clipped ? Intersect(state.clip, r) : r;
      state.clipped = true;
    }
  }
  // A second pass, so a group or mask listed after a graphic on the same object still applies to
  // it.
  for (const auto& component : object.components()) {
    auto* graphic = dynamic_cast<Graphic*>(component.get());
    if (graphic == nullptr || graphic->isDestroyRequested() || !graphic->enabled()) continue;
    out.push_back(UiDrawItem{graphic, state.alpha, state.raycastable, state.interactable, state.clipped, state.clip});
  }
  for (const auto& child : object.children()) Collect(*child, state, out);
}

}  // namespace

void UiDrawList::Build(Scene& scene, Vec2 viewPixels) {
  items_.clear();
  // These steps come before the layout, so rectangles they change are placed in this same build.
  scene.scheduler().RunBeforeDraw();
  scene.RunUiWork();
  UiLayout::LayoutScene(scene, viewPixels);
  std::vector<std::pair<int, GameObject*>> canvases;
  for (const auto& root : scene.roots()) {
    if (!root->ActiveInHierarchy()) continue;
    if (auto* canvas = root->GetComponent<Canvas>()) {
      if (canvas->enabled()) canvases.emplace_back(canvas->sortingOrder, root.get());
    }
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [order, root] : canvases) {
    Collect(*root, State{}, items_);
  }
}

const UiDrawItem* UiDrawList::Raycast(Vec2 screen) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    const UiDrawItem& item = *it;
    if (!item.raycastable || !item.graphic->IsPointerVisible(item.alpha)) continue;
    // The clip is tested in screen pixels, the graphic's own shape in local units. An item that
    // fails either test lets the search go on to what lies beneath it.
    if (item.clipped && !item.clip.Contains(screen)) continue;
    Vec2 local = UiLayout::ScreenToLocal(item.graphic->gameObject(), screen);
    if (item.graphic->HitTest(local)) return &item;
  }
  return nullptr;
}

}  // namespace engine
