#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

// Layout data of a UI object, in canvas units (the canvas is 480 units wide; the UI
// layer maps canvas units to screen pixels). Anchors and pivot are fractions 0..1 of
// the parent rect; anchoredPosition is the pivot's offset from the anchor reference
// point; sizeDelta is the size beyond the anchors' span (the plain size when both anchors
// coincide). Plain data: the UI layer reads it and places the object's Transform.
class RectTransform {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }

  void SetAnchorMin(Vec2 v) { anchorMin_ = v; ++version_; }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; ++version_; }
  void SetPivot(Vec2 v) { pivot_ = v; ++version_; }
  void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; ++version_; }
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; ++version_; }

  // This object's rect inside a parent rect (both in the parent's canvas units).
  // Cost: a few multiplies.
  Rect RectInParent(const Rect& parent) const {
    const Vec2 lo{parent.x + parent.width * anchorMin_.x, parent.y + parent.height * anchorMin_.y};
    const Vec2 hi{parent.x + parent.width * anchorMax_.x, parent.y + parent.height * anchorMax_.y};
    const Vec2 size = (hi - lo) + sizeDelta_;
    const Vec2 reference = lo + Scale(hi - lo, pivot_);
    const Vec2 pivotPoint = reference + anchoredPosition_;
    return {pivotPoint.x - size.x * pivot_.x, pivotPoint.y - size.y * pivot_.y, size.x, size.y};
  }
  // The pivot point inside the parent rect.
  Vec2 PivotInParent(const Rect& parent) const {
    const Rect r = RectInParent(parent);
    return {r.x + r.width * pivot_.x, r.y + r.height * pivot_.y};
  }

  // Bumped by every setter; layout caches compare it.
  uint32_t version() const { return version_; }

  // Kept for the UI layout pass (ui/ui_layout.cpp) only: what it last gave the
  // Transform, so that a move of the Transform by game code can be told from its own.
  struct LayoutMark {
    Vec2 local;
    const void* parent = nullptr;
    uint32_t version = 0;
    bool placed = false;
  };
  LayoutMark& layoutMark() { return layoutMark_; }

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100.0f, 100.0f};
  uint32_t version_ = 0;
  LayoutMark layoutMark_;
};

}  // namespace engine
