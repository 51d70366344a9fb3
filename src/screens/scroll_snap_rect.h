#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ScrollRect;
}  // namespace engine

// Pages for a scroll view. Sits beside an engine ScrollRect whose content's children
// are pages of the view's size (480 canvas units for a full-width view): it lays the
// pages out side by side (or stacked), snaps to a whole page after a drag, turns one
// page on a short fast swipe, can show one icon per page and binds optional
// previous/next buttons.
//
// Content set-up it expects: the content's anchors and pivot at the view's centre, the
// pages' anchors and pivot at the content's centre (the layout sets the sizes and
// positions). Turn the ScrollRect's inertia off: the snap does the gliding.
class ScrollSnapRect : public engine::Component, public engine::PointerHandler {
 public:
  // Squared canvas units: closer than this to the target page counts as arrived.
  static constexpr float kArriveDistanceSquared = 0.25f;

  int startingPage = 0;                  // first page shown, 0-based
  float fastSwipeThresholdTime = 0.3f;   // s, real time: a drag shorter than this may swipe
  int fastSwipeThresholdDistance = 100;  // canvas units a swipe must cover
  float decelerationRate = 10.0f;        // 1/s: share of the way to the page moved per second
  engine::Button* prevButton = nullptr;  // optional
  engine::Button* nextButton = nullptr;  // optional
  engine::SpritePtr unselectedPage;      // page icon looks; icons show only when both are set
  engine::SpritePtr selectedPage;
  engine::GameObject* pageSelectionIcons = nullptr;  // its children are the icons, one per page

  // Jumps to page i (clamped to the pages there are).
  void SetPage(int aPageIndex);
  // Glides to page i (clamped).
  void LerpToPage(int aPageIndex);
  void NextScreen() { LerpToPage(_currentPage + 1); }
  void PreviousScreen() { LerpToPage(_currentPage - 1); }

  int currentPage() const { return _currentPage; }
  int pageCount() const { return _pageCount; }
  bool isMoving() const { return _lerp; }
  // The content position (anchored position) that shows page i, clamped; lays the
  // pages out first when that has not happened yet. Zero without a scroll view.
  engine::Vec2 PagePosition(int aPageIndex);

  void OnStart() override;
  void OnFrame() override;
  bool Handles(engine::PointerEventType type) const override;
  void OnPointerEvent(engine::PointerEventType type, engine::PointerEventData& data) override;

 private:
  // Finds the scroll view and its content and lays out the pages; once. False when
  // there is no scroll view with a content.
  bool Prepare();
  void SetPagePositions();
  void InitPageSelection();
  void SetPageSelection(int aPageIndex);
  int GetNearestPage() const;
  engine::Vec2 ContentPosition() const;
  void SetContentPosition(engine::Vec2 position);

  int _fastSwipeThresholdMaxLimit = 0;  // canvas units: the page size
  engine::ScrollRect* _scrollRectComponent = nullptr;
  engine::GameObject* _container = nullptr;
  bool _horizontal = true;
  int _pageCount = 0;
  int _currentPage = 0;
  bool _lerp = false;
  engine::Vec2 _lerpTo;
  std::vector<engine::Vec2> _pagePositions;
  bool _dragging = false;
  double _timeStamp = 0.0;  // unscaled seconds when the drag began
  engine::Vec2 _startPosition;
  bool _showPageSelection = false;
  int _previousPageSelectionIndex = -1;
  std::vector<engine::Image*> _pageSelectionImages;
  bool _prepared = false;
};
