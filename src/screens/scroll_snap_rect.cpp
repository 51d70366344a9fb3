/*
 * Makes a scroll view come to rest on whole pages. Prepare finds the content and lays out its
 * children once, storing for each page the content position that centres it. Drags and page
 * requests choose one of those positions as _lerpTo, and OnFrame glides the content there while
 * _lerp is set. The page icons, when enabled, follow whichever page is nearest during a drag or a
 * glide.
 */
#include "screens/scroll_snap_rect.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"

ENGINE_REGISTER_COMPONENT(ScrollSnapRect, Field("startingPage", &ScrollSnapRect::startingPage),
                          Field("fastSwipeThresholdTime", &ScrollSnapRect::fastSwipeThresholdTime),
                          Field("fastSwipeThresholdDistance", &ScrollSnapRect::fastSwipeThresholdDistance),
                          Field("decelerationRate", &ScrollSnapRect::decelerationRate),
                          Field("prevButton", &ScrollSnapRect::prevButton),
                          Field("nextButton", &ScrollSnapRect::nextButton),
                          Field("unselectedPage", &ScrollSnapRect::unselectedPage),
                          Field("selectedPage", &ScrollSnapRect::selectedPage),
                          Field("pageSelectionIcons", &ScrollSnapRect::pageSelectionIcons));

namespace {

float LengthSquared(engine::Vec2 v) { return v.x * v.x + v.y * v.y; }

}  // namespace

void ScrollSnapRect::OnStart() {
  // 1. The scroll view, its pages and the direction; then page, icons and buttons.
  if (!Prepare()) return;
  SetPage(startingPage);
  InitPageSelection();
  // SetPage above ran before the icon images were collected, so it could not mark one; this call
  // marks the starting page.
  SetPageSelection(_currentPage);
  if (nextButton != nullptr) nextButton->AddListener([this] { NextScreen(); });
  if (prevButton != nullptr) prevButton->AddListener([this] { PreviousScreen(); });
}

// The paging methods call this themselves, so they work even before OnStart. Success is remembered
// and the layout is done once; a failure is not, so each later call looks again and logs again.
bool ScrollSnapRect::Prepare() {
  if (_prepared) return true;
  _scrollRectComponent = GetComponent<engine::ScrollRect>();
  if (_scrollRectComponent == nullptr || _scrollRectComponent->content == nullptr ||
      _scrollRectComponent->content->rect() == nullptr) {
    engine::Log::Error("ScrollSnapRect on '" + gameObject().name() + "' needs a ScrollRect with a UI content");
    return false;
  }
  _container = _scrollRectComponent->content;
  // Counted once: pages added to the content later get no position here.
  _pageCount = static_cast<int>(_container->childCount());

  if (_scrollRectComponent->horizontal && !_scrollRectComponent->vertical) {
    _horizontal = true;
  } else if (!_scrollRectComponent->horizontal && _scrollRectComponent->vertical) {
    _horizontal = false;
  } else {
    // Reached when both axes are on or both are off.
    engine::Log::Error("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    _horizontal = true;
  }
  _prepared = true;
  SetPagePositions();
  return true;
}

// Page places are relative to the content's centre, and the content must move the opposite way to
// show them. For three pages in a view 800 wide, total is 2400, the pages sit at x = -800, 0 and
// 800, and the stored content positions are 800, 0 and -800. Vertical pages run downwards, so
// their places start positive and the content positions rise instead.
void ScrollSnapRect::SetPagePositions() {
  // 2. Whole canvas units, as the pages are meant to sit on whole positions.
  const engine::Rect view = _scrollRectComponent->ViewBounds();
  const int size = static_cast<int>(_horizontal ? view.width : view.height);
  const int total = size * _pageCount;
  // A swipe must be shorter than one page to count as a fast swipe.
  _fastSwipeThresholdMaxLimit = size;

  engine::RectTransform& content = *_container->rect();
  const float totalUnits = static_cast<float>(total);
  content.SetSizeDelta(_horizontal ? engine::Vec2{totalUnits, 0.0f} : engine::Vec2{0.0f, totalUnits});
  content.SetAnchoredPosition(_horizontal ? engine::Vec2{static_cast<float>(total / 2), 0.0f}
                                          : engine::Vec2{0.0f, static_cast<float>(total / 2)});

  _pagePositions.clear();
  for (int i = 0; i < _pageCount; ++i) {
    engine::GameObject* page = _container->GetChild(static_cast<std::size_t>(i));
    engine::Vec2 place = _horizontal ? engine::Vec2{static_cast<float>(size / 2 - total / 2 + i * size), 0.0f}
                                     : engine::Vec2{0.0f, static_cast<float>(total / 2 - size / 2 - i * size)};
    if (page->rect() != nullptr) page->rect()->SetAnchoredPosition(place);
    _pagePositions.push_back(engine::Vec2{-place.x, -place.y});
  }
}

engine::Vec2 ScrollSnapRect::ContentPosition() const { return _container->rect()->anchoredPosition(); }

void ScrollSnapRect::SetContentPosition(engine::Vec2 position) { _container->rect()->SetAnchoredPosition(position); }

// Out-of-range indexes give the first or last page; with no pages or no usable scroll view the
// result is the zero vector.
engine::Vec2 ScrollSnapRect::PagePosition(int aPageIndex) {
  if (!Prepare() || _pagePositions.empty()) return {};
  return _pagePositions[static_cast<std::size_t>(std::clamp(aPageIndex, 0, _pageCount - 1))];
}

void ScrollSnapRect::SetPage(int aPageIndex) {
  // 3.
  if (!Prepare() || _pageCount == 0) return;
  // With three pages, -1 becomes 0 and 7 becomes 2. The zero-page case has to return first, as the
  // upper bound would be -1.
  aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
  SetContentPosition(_pagePositions[static_cast<std::size_t>(aPageIndex)]);
  _currentPage = aPageIndex;
  SetPageSelection(aPageIndex);
}

void ScrollSnapRect::LerpToPage(int aPageIndex) {
  if (!Prepare() || _pageCount == 0) return;
  aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
  _lerpTo = _pagePositions[static_cast<std::size_t>(aPageIndex)];
  _lerp = true;
  // The target counts as current as soon as the glide begins, not when it arrives.
  _currentPage = aPageIndex;
}

void ScrollSnapRect::OnFrame() {
  // 4.
  if (!_lerp || !_prepared) return;
  // The cap stops a long frame from overshooting: a rate of 10 with a frame of 0.016 s covers 0.16
  // of the remaining way, while a frame of 0.2 s would give 2 and is held to 1, landing on the
  // target.
  const float factor = std::min(decelerationRate * time().deltaTime(), 1.0f);
  SetContentPosition(engine::Lerp(ContentPosition(), _lerpTo, factor));
  // Each step covers a fraction of what remains, so the glide would only creep closer; within this
  // distance it is finished exactly. Both sides are squared, which spares a square root.
  if (LengthSquared(ContentPosition() - _lerpTo) < kArriveDistanceSquared) {
    SetContentPosition(_lerpTo);
    _lerp = false;
    // Clears leftover scroll speed so that it cannot carry the content off the page it has just
    // reached.
    _scrollRectComponent->SetVelocity({});
  }
  if (_showPageSelection) SetPageSelection(GetNearestPage());
}

int ScrollSnapRect::GetNearestPage() const {
  // 5.
  const engine::Vec2 current = ContentPosition();
  float nearest = 0.0f;
  int nearestPage = _currentPage;
  for (int i = 0; i < static_cast<int>(_pagePositions.size()); ++i) {
    const float distance = LengthSquared(current - _pagePositions[static_cast<std::size_t>(i)]);
    // The strict comparison gives a tie to the lower index: at x = 400 between positions 800 and
    // 0, page 0 wins. Without pages the loop does not run and _currentPage is returned.
    if (i == 0 || distance < nearest) {
      nearest = distance;
      nearestPage = i;
    }
  }
  return nearestPage;
}

bool ScrollSnapRect::Handles(engine::PointerEventType type) const {
  return type == engine::PointerEventType::BeginDrag || type == engine::PointerEventType::Drag ||
         type == engine::PointerEventType::EndDrag;
}

void ScrollSnapRect::OnPointerEvent(engine::PointerEventType type, engine::PointerEventData& /*data*/) {
  if (!_prepared) return;
  switch (type) {
    case engine::PointerEventType::BeginDrag:
      // 6. The drag takes over from any glide.
      _lerp = false;
      // Makes the next Drag event record a fresh start time and position.
      _dragging = false;
      break;
    case engine::PointerEventType::Drag:
      if (!_dragging) {
        _dragging = true;
        // Unscaled time, here and at the end of the drag, so a changed time scale does not alter
        // what counts as fast.
        _timeStamp = time().unscaledTime();
        _startPosition = ContentPosition();
      } else if (_showPageSelection) {
        SetPageSelection(GetNearestPage());
      }
      break;
    case engine::PointerEventType::EndDrag: {
      // 7. A short fast swipe turns one page; anything else settles on the nearest.
      const engine::Vec2 now = ContentPosition();
      // Positive means forward on either axis. Horizontally the content moves left to reach the
      // next page, so going from 800 to 700 gives 100; vertically it moves up, so the subtraction
      // is reversed.
      const float difference = _horizontal ? _startPosition.x - now.x : now.y - _startPosition.y;
      const double held = time().unscaledTime() - _timeStamp;
      const float distance = std::abs(difference);
      if (held < fastSwipeThresholdTime && distance > static_cast<float>(fastSwipeThresholdDistance) &&
          distance < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
        if (difference > 0) {
          NextScreen();
        } else {
          PreviousScreen();
        }
      } else {
        LerpToPage(GetNearestPage());
      }
      _dragging = false;
      break;
    }
    default:
      break;
  }
}

void ScrollSnapRect::InitPageSelection() {
  // 8. Icons only when both looks are set and there is one icon per page.
  _showPageSelection = unselectedPage != nullptr && selectedPage != nullptr;
  if (!_showPageSelection) return;
  if (pageSelectionIcons == nullptr || static_cast<int>(pageSelectionIcons->childCount()) != _pageCount) {
    engine::Log::Error("Different count of pages and selection icons - will not show page selection");
    _showPageSelection = false;
    return;
  }
  _pageSelectionImages.clear();
  for (std::size_t i = 0; i < pageSelectionIcons->childCount(); ++i) {
    auto* image = pageSelectionIcons->GetChild(i)->GetComponent<engine::Image>();
    if (image == nullptr) {
      engine::Log::Error("Page selection icon at position " + std::to_string(i) + " is missing Image component");
    }
    // A missing image is stored as null to keep list indexes equal to page numbers;
    // SetPageSelection skips nulls.
    _pageSelectionImages.push_back(image);
  }
}

void ScrollSnapRect::SetPageSelection(int aPageIndex) {
  // Called on every frame of a glide, so an unchanged page returns at once.
  if (!_showPageSelection || _previousPageSelectionIndex == aPageIndex) return;
  if (aPageIndex < 0 || aPageIndex >= static_cast<int>(_pageSelectionImages.size())) return;
  // A negative index means that no icon has been marked yet, so there is none to restore.
  if (_previousPageSelectionIndex >= 0) {
    if (engine::Image* previous = _pageSelectionImages[static_cast<std::size_t>(_previousPageSelectionIndex)]) {
      previous->sprite = unselectedPage;
    }
  }
  if (engine::Image* selected = _pageSelectionImages[static_cast<std::size_t>(aPageIndex)]) {
    selected->sprite = selectedPage;
  }
  _previousPageSelectionIndex = aPageIndex;
}
