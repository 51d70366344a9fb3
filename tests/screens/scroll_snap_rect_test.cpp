/*
 * Checks that a horizontal scroll view comes to rest on whole pages, using a small scene built in
 * code. The fixture creates five pages, five icons and two buttons, hands them to a ScrollSnapRect
 * and runs one frame before each test. The tests then shift the content and send pointer events,
 * or call the button handlers, and run frames until the movement stops. Results are read from the
 * current page, the content's x position and the sprite names on the icons.
 */
#include "screens/scroll_snap_rect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"

namespace {

constexpr int kPages = 5;
constexpr float kPage = 480.0f;

// A sprite with nothing but a name, which is all IconShown compares, so no image has to be loaded.
std::shared_ptr<engine::Sprite> Look(const char* name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  return sprite;
}

// A full-width horizontal scroll view of five pages with page icons and buttons.
class ScrollSnapRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToConsole(false);
    engine::GameObject& canvas = eng.scene().CreateObject("Canvas");
    canvas.AddRectTransform();
    canvas.AddComponent<engine::Canvas>();
    view = &eng.scene().CreateObject("Scroll", &canvas);
    view->AddRectTransform().SetSizeDelta({kPage, 200.0f});
    content = &eng.scene().CreateObject("Content", view);
    content->AddRectTransform().SetSizeDelta({0.0f, 0.0f});
    for (int i = 0; i < kPages; ++i) {
      eng.scene().CreateObject("Page" + std::to_string(i), content).AddRectTransform().SetSizeDelta({kPage, 200.0f});
    }
    icons = &eng.scene().CreateObject("Icons", &canvas);
    icons->AddRectTransform();
    for (int i = 0; i < kPages; ++i) {
      engine::GameObject& icon = eng.scene().CreateObject("Icon" + std::to_string(i), icons);
      icon.AddRectTransform();
      icon.AddComponent<engine::Image>();
    }
    scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    scroll->inertia = false;
    snap = view->AddComponent<ScrollSnapRect>();
    snap->startingPage = 2;
    snap->unselectedPage = off;
    snap->selectedPage = on;
    snap->pageSelectionIcons = icons;
    // Loops over the addresses of the two members so that each new button is stored back in prev
    // or next.
    for (auto** button : {&prev, &next}) {
      engine::GameObject& obj = eng.scene().CreateObject(button == &prev ? "Prev" : "Next", &canvas);
      obj.AddRectTransform();
      *button = obj.AddComponent<engine::Button>();
    }
    snap->prevButton = prev;
    snap->nextButton = next;
    // The first frame comes after every field is set, so the component starts with its pages,
    // icons and buttons in place.
    frames.RunFrames(1);
  }

  float X() const { return content->rect()->anchoredPosition().x; }
  // An icon without a sprite gives an empty string, so tests can tell that apart from either dot.
  std::string IconShown(int i) const {
    const auto& sprite = icons->GetChild(static_cast<std::size_t>(i))->GetComponent<engine::Image>()->sprite;
    return sprite != nullptr ? sprite->name : "";
  }
  void Event(engine::PointerEventType type) {
    engine::PointerEventData data;
    snap->OnPointerEvent(type, data);
  }
  // What the scroll view does with a finger moving `dx` over `seconds`.
  void Drag(float dx, double seconds) {
    Event(engine::PointerEventType::BeginDrag);
    Event(engine::PointerEventType::Drag);
    // The time passes between the start and the end of the drag, so it counts as the length of the
    // swipe.
    frames.RunSeconds(seconds);
    content->rect()->SetAnchoredPosition({X() + dx, 0.0f});
    Event(engine::PointerEventType::Drag);
    Event(engine::PointerEventType::EndDrag);
  }
  void Settle() { frames.RunUntil([this] { return !snap->isMoving(); }, 600); }

  engine::Engine eng;
  engine::HeadlessDriver frames{eng};
  engine::GameObject* view = nullptr;
  engine::GameObject* content = nullptr;
  engine::GameObject* icons = nullptr;
  engine::ScrollRect* scroll = nullptr;
  ScrollSnapRect* snap = nullptr;
  engine::Button* prev = nullptr;
  engine::Button* next = nullptr;
  engine::SpritePtr off = Look("page_dot_0");
  engine::SpritePtr on = Look("page_dot_1");
};

TEST_F(ScrollSnapRectTest, PagesSitSideBySideAndTheStartingPageShows) {
  EXPECT_EQ(snap->pageCount(), kPages);
  EXPECT_FLOAT_EQ(content->rect()->sizeDelta().x, kPage * kPages);
  for (int i = 0; i < kPages; ++i) {
    // Places are measured from the middle of the content, which is 5 × 480 = 2400 wide: page 0
    // sits at 240 − 1200 = −960, page 2 at 0 and page 4 at 960. Showing a page means moving the
    // content the opposite way, hence the minus sign below.
    const float place = kPage / 2 - kPage * kPages / 2 + static_cast<float>(i) * kPage;
    EXPECT_FLOAT_EQ(content->GetChild(static_cast<std::size_t>(i))->rect()->anchoredPosition().x, place) << i;
    EXPECT_FLOAT_EQ(snap->PagePosition(i).x, -place) << i;
  }
  EXPECT_EQ(snap->currentPage(), 2);
  EXPECT_FLOAT_EQ(X(), snap->PagePosition(2).x);
  EXPECT_EQ(IconShown(2), "page_dot_1");
  // Page 1 has not been shown yet, and its icon is expected to have no sprite at all, not the
  // unselected one.
  EXPECT_EQ(IconShown(1), "");
}

TEST_F(ScrollSnapRectTest, ADragEndsOnAWholePage) {
  struct Case {
    const char* what;
    float dx;        // canvas units the content moved (negative: towards the next page)
    double seconds;  // how long the finger took
    int page;
  };
  // A page is 480 wide, so half a page is 240. A slow −300 is past that and lands on page 3, and
  // −900 is 1.875 pages, which rounds to two and lands on page 4. The first two rows move only
  // 150, so it is their speed that turns the page.
  const Case cases[] = {
      {"fast swipe left turns to the next page", -150, 0.1, 3},
      {"fast swipe right turns to the previous page", 150, 0.1, 1},
      {"fast but short stays", -60, 0.1, 2},
      {"slow and short stays", -150, 0.5, 2},
      {"slow past half a page takes the nearest", -300, 0.5, 3},
      {"slow over two pages takes the nearest", -900, 0.5, 4},
      {"fast over a whole page takes the nearest", 500, 0.1, 1},
  };
  for (const Case& c : cases) {
    // Each case starts from page 2, wherever the one before it ended.
    snap->SetPage(2);
    Drag(c.dx, c.seconds);
    Settle();
    EXPECT_EQ(snap->currentPage(), c.page) << c.what;
    EXPECT_FLOAT_EQ(X(), snap->PagePosition(c.page).x) << c.what;
    EXPECT_EQ(IconShown(c.page), "page_dot_1") << c.what;
    EXPECT_EQ(scroll->velocity().x, 0.0f) << c.what;
  }
}

TEST_F(ScrollSnapRectTest, ButtonsTurnOnePageAndStopAtTheEnds) {
  struct Case {
    int from;
    bool isNext;
    int to;
  };
  // The last two cases press on beyond the last and the first page and must stay where they are.
  const Case cases[] = {{2, true, 3}, {2, false, 1}, {4, true, 4}, {0, false, 0}};
  for (const Case& c : cases) {
    snap->SetPage(c.from);
    for (const auto& click : (c.isNext ? next : prev)->onClick) click();
    Settle();
    EXPECT_EQ(snap->currentPage(), c.to) << c.from << (c.isNext ? " next" : " prev");
    EXPECT_FLOAT_EQ(X(), snap->PagePosition(c.to).x);
  }
}

TEST_F(ScrollSnapRectTest, IconsNeedOnePerPage) {
  engine::LogCapture log;
  // Leaves four icons for five pages; the flush carries out the removal before the icons are
  // counted.
  icons->GetChild(0)->Destroy();
  eng.scene().FlushDestroyed();
  // A second component is added because the fixture's own one already started with all five icons.
  // The log capture is in place before it starts.
  auto* other = view->AddComponent<ScrollSnapRect>();
  other->unselectedPage = off;
  other->selectedPage = on;
  other->pageSelectionIcons = icons;
  frames.RunFrames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Different count of pages and selection icons - will not show page selection"));
}

}  // namespace
