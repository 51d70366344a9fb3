/*
 * Resolves anchors and pivots from each root canvas downwards, and converts between screen pixels
 * and an object's own units. LayoutCanvas sizes and scales the root, then each parent is placed
 * before its children, since their anchors are measured in its rectangle. Place leaves a mark on
 * each rectangle, which the next pass compares with the Transform to detect moves made by game
 * code. The screen conversions read world transforms, so they reflect the last layout pass.
 */
#include "engine/ui/ui_layout.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// A root has no parent rectangle to anchor to, so its size is its sizeDelta alone.
bool IsCanvasRoot(const GameObject& object) {
  return object.parent() == nullptr || object.parent()->rect() == nullptr;
}

Vec2 ReferencePoint(const RectTransform& rect, const Rect& parent) {
  Vec2 lo{parent.x + parent.width * rect.anchorMin().x, parent.y + parent.height * rect.anchorMin().y};
  Vec2 hi{parent.x + parent.width * rect.anchorMax().x, parent.y + parent.height * rect.anchorMax().y};
  return lo + Scale(hi - lo, rect.pivot());
}

// Reconciles the Transform with the RectTransform, then writes the resulting pivot back. On an
// object's first pass there is no mark, so the RectTransform decides.
void Place(GameObject& object, const Rect& parentLocal) {
  RectTransform& rect = *object.rect();
  Transform& t = object.transform();
  Vec3 current = t.localPosition();
  RectTransform::LayoutMark& mark = rect.layoutMark();
  if (mark.placed && current.xy() != mark.local) {
    if (mark.parent != object.parent()) {
      // Re-parented keeping its screen place: the local position is the truth.
      rect.SetAnchoredPosition(current.xy() - ReferencePoint(rect, parentLocal));
    } else if (mark.version == rect.version()) {
      // Only the Transform moved, so the difference is added: marked at 10 and now at 15, an
      // anchoredPosition of 3 becomes 8. If the rectangle was edited as well, its version differs
      // and the edit wins over the move.
      rect.SetAnchoredPosition(rect.anchoredPosition() + (current.xy() - mark.local));
    }
  }
  Vec2 pivot = rect.PivotInParent(parentLocal);
  if (pivot != current.xy()) t.SetLocalPosition({pivot.x, pivot.y, current.z});
  mark.local = pivot;
  mark.parent = object.parent();
  // Read after the changes above, so this pass's own update isn't taken for an outside edit next
  // time.
  mark.version = rect.version();
  mark.placed = true;
}

void LayoutChildren(GameObject& object, const Rect& local) {
  for (const auto& child : object.children()) {
    // An object without a RectTransform is skipped together with everything below it.
    if (child->rect() == nullptr) continue;
    Place(*child, local);
    if (child->childCount() > 0) LayoutChildren(*child, UiLayout::LocalRect(*child));
  }
}

}  // namespace

Rect UiLayout::LocalRect(const GameObject& object) {
  const RectTransform* rect = object.rect();
  if (rect == nullptr) return {};
  if (IsCanvasRoot(object)) {
    Vec2 size = rect->sizeDelta();
    return {-size.x * rect->pivot().x, -size.y * rect->pivot().y, size.x, size.y};
  }
  Rect parent = LocalRect(*object.parent());
  Rect r = rect->RectInParent(parent);
  Vec2 pivot{r.x + r.width * rect->pivot().x, r.y + r.height * rect->pivot().y};
  // Shifts the origin from the parent's pivot to the object's own: a width of 100 with pivot 0.5
  // starts at x = -50.
  return {r.x - pivot.x, r.y - pivot.y, r.width, r.height};
}

void UiLayout::LayoutCanvas(GameObject& canvasRoot, Vec2 viewPixels) {
  RectTransform& rect = canvasRoot.AddRectTransform();
  float scale = Canvas::ScaleFor(viewPixels);
  // At scale 2, a 1280 by 720 view is 640 by 360 canvas units; the root's scale turns them back
  // into pixels.
  Vec2 size{viewPixels.x / scale, viewPixels.y / scale};
  if (rect.sizeDelta() != size) rect.SetSizeDelta(size);
  if (rect.pivot() != Vec2{0.5f, 0.5f}) rect.SetPivot({0.5f, 0.5f});
  Transform& t = canvasRoot.transform();
  Vec3 center{viewPixels.x * 0.5f, viewPixels.y * 0.5f, 0.0f};
  if (t.localPosition() != center) t.SetLocalPosition(center);
  Vec3 s{scale, scale, 1.0f};
  if (t.localScale() != s) t.SetLocalScale(s);
  if (t.localRotation() != 0.0f) t.SetLocalRotation(0.0f);
  LayoutChildren(canvasRoot, LocalRect(canvasRoot));
}

void UiLayout::LayoutScene(Scene& scene, Vec2 viewPixels) {
  for (const auto& root : scene.roots()) {
    if (root->GetComponent<Canvas>() != nullptr) LayoutCanvas(*root, viewPixels);
  }
}

Rect UiLayout::ScreenRect(const GameObject& object) {
  Rect local = LocalRect(object);
  Affine2 m = object.transform().LocalToWorld();
  // All four corners are needed because a rotated rectangle's extremes can lie at any of them.
  Vec2 corners[4] = {m.Apply(local.min()), m.Apply({local.x + local.width, local.y}),
                     m.Apply(local.max()), m.Apply({local.x, local.y + local.height})};
  Vec2 lo = corners[0];
  Vec2 hi = corners[0];
  for (const Vec2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 UiLayout::ScreenCenter(const GameObject& object) {
  return object.transform().LocalToWorld().Apply(LocalRect(object).center());
}

Vec2 UiLayout::ScreenToLocal(const GameObject& object, Vec2 screen) {
  return object.transform().LocalToWorld().Inverse().Apply(screen);
}

void UiLayout::SetScreenPosition(GameObject& object, Vec2 screen) {
  RectTransform* rect = object.rect();
  if (rect == nullptr || IsCanvasRoot(object)) {
    object.transform().SetPosition({screen.x, screen.y, object.transform().position().z});
    return;
  }
  const GameObject& parent = *object.parent();
  Vec2 local = parent.transform().LocalToWorld().Inverse().Apply(screen);
  Rect parentLocal = LocalRect(parent);
  // Adds the gap between the target and where the anchors put the pivot now: from 20 to 50 adds
  // 30.
  rect->SetAnchoredPosition(rect->anchoredPosition() + (local - rect->PivotInParent(parentLocal)));
  Place(object, parentLocal);
}

float UiLayout::PixelsPerUnit(const GameObject& object) {
  const GameObject* root = &object;
  while (root->parent() != nullptr && root->parent()->rect() != nullptr) root = root->parent();
  if (root->GetComponent<Canvas>() == nullptr) return 1.0f;
  // LayoutCanvas gives x and y the same scale, so one axis is enough.
  return root->transform().localScale().x;
}

}  // namespace engine
