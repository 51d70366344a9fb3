/*
 * Sends back presses through the engine's input and checks which menu action they run. An injected
 * Escape tap is handled in the next frame: the newest action in the history runs, or the quit box
 * appears when the history is empty. Small Box components play the menus, adding an action when
 * they open and removing an equal one when they close. The history and the back flag are static,
 * so the fixture clears them around each test.
 */
#include "flow/history_manager.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/runtime/input_driver.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/text.h"
#include "flow/scene_changer.h"

namespace {

// A box that follows the opening protocol.
class Box : public engine::Component {
 public:
  bool isOpen = false;
  int closes = 0;
  // When false, Close leaves its action in the history, so the next back press runs it again.
  bool removesItself = true;
  // Built anew on each call; adding and removing still match because actions compare by object and
  // operation name. The box on object "B" gives "CloseB".
  MenuAction CloseAction() { return MenuAction::Bind(this, &Box::Close, "Close" + gameObject().name()); }
  void Open() {
    // Back is off until the box is fully open, so a press cannot run the new action halfway
    // through.
    HistoryManager::isBackDisable = true;
    HistoryManager::AddMenuHistory(CloseAction());
    isOpen = true;
    HistoryManager::isBackDisable = false;
  }
  void Close() {
    ++closes;
    isOpen = false;
    if (removesItself) HistoryManager::RemoveMenuHistory(CloseAction());
  }
};

class HistoryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayInfo::Reset();
    HistoryManager::RemoveAllMenuHistory();
    HistoryManager::isBackDisable = false;
    Common::localizedText.reset();
    // Points into this fixture's engine, so TearDown sets it back to null before the engine is
    // destroyed.
    Common::assetResources = &eng.resources();
    eng.SetFrameInput(&driver);
    history = eng.scene().CreateObject("ScriptManager").AddComponent<HistoryManager>();
    a = eng.scene().CreateObject("A").AddComponent<Box>();
    b = eng.scene().CreateObject("B").AddComponent<Box>();
    frames.RunFrames(1);
  }
  void TearDown() override {
    HistoryManager::RemoveAllMenuHistory();
    Common::assetResources = nullptr;
    Common::localizedText.reset();
  }
  // The tap takes effect only when a frame runs, so one call is exactly one back press.
  void Back() {
    input.InjectKeyTap(SDL_SCANCODE_ESCAPE);
    frames.RunFrames(1);
  }
  // Oldest first: the last name is the one the next back press runs.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& action : HistoryManager::menuHistory) names.push_back(action.operation());
    return names;
  }
  // The pointer is null until the box is first shown, and a closed box stays as an inactive
  // object, so both checks are needed.
  bool QuitBoxShown() const { return history->quitCanvas != nullptr && history->quitCanvas->activeSelf(); }

  // Declared before the drivers that refer to it, so it is built first and destroyed last.
  engine::Engine eng;
  engine::Input& input = eng.input();
  engine::InputDriver driver{eng, nullptr};
  engine::HeadlessDriver frames{eng};
  HistoryManager* history = nullptr;
  Box* a = nullptr;
  Box* b = nullptr;
};

using NameList = std::vector<std::string>;

TEST_F(HistoryManagerTest, BackWithNothingOpenShowsTheQuitBoxAndBackAgainClosesIt) {
  Back();
  ASSERT_TRUE(QuitBoxShown());
  EXPECT_EQ(history->quitCanvas->name(), "QuitCanvas");
  EXPECT_EQ(Names(), (NameList{"CloseQuitBox"}));
  const std::pair<const char*, const char*> labels[] = {
      {"Text_Quit", "QUIT GAME?"}, {"Text_Ok", "OK"}, {"Text_Cancel", "CANCEL"}};
  for (const auto& [name, text] : labels) {
    EXPECT_EQ(history->quitCanvas->FindDescendant(name)->GetComponent<engine::Text>()->text, text) << name;
  }
  Back();
  EXPECT_FALSE(QuitBoxShown());
  EXPECT_TRUE(Names().empty());
  Back();  // the same box again, not a second one
  EXPECT_TRUE(QuitBoxShown());
  int boxes = 0;
  // The box has been shown twice by now; a count of 2 would mean that the second showing built
  // another one.
  for (auto* obj : eng.scene().AllObjects(true)) boxes += obj->name() == "QuitCanvas" ? 1 : 0;
  EXPECT_EQ(boxes, 1);
}

TEST_F(HistoryManagerTest, NoQuitBoxWhileTheSceneFadesOutToTheNext) {
  engine::GameObject* fader = eng.scene().Instantiate("Prefabs/SceneChanger");
  ASSERT_NE(fader, nullptr);
  fader->SetName("SceneChanger");
  frames.RunFrames(1);
  // An open box puts an action in the history, which FadeTo then drops. Back therefore meets an
  // empty history, the case that would otherwise bring up the quit box.
  a->Open();
  fader->GetComponent<SceneChanger>()->FadeTo("Title");  // empties the history
  Back();
  EXPECT_FALSE(QuitBoxShown());
  // Null, not merely inactive: the box was never made.
  EXPECT_EQ(history->quitCanvas, nullptr);
}

TEST_F(HistoryManagerTest, TheQuitBoxButtonsCancelAndQuit) {
  Back();
  engine::PointerEventData press;
  // The event goes straight to the trigger without a raycast, and the press alone is enough; no
  // release or click follows.
  history->quitCanvas->FindDescendant("Button_Cancel")
      ->GetComponent<engine::EventTrigger>()
      ->OnPointerEvent(engine::PointerEventType::PointerDown, press);
  EXPECT_FALSE(QuitBoxShown());
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(eng.application().IsQuitRequested());
  Back();
  history->quitCanvas->FindDescendant("Button_Ok")
      ->GetComponent<engine::EventTrigger>()
      ->OnPointerEvent(engine::PointerEventType::PointerDown, press);
  EXPECT_TRUE(eng.application().IsQuitRequested());
}

TEST_F(HistoryManagerTest, TheQuitBoxSpeaksTheStoredLanguage) {
  // Set before the first back press, as that is when the box is made.
  PlayInfo::SetLanguage(Define::Language::KR);
  Back();
  EXPECT_EQ(history->quitCanvas->FindDescendant("Text_Cancel")->GetComponent<engine::Text>()->text, "취소");
}

TEST_F(HistoryManagerTest, BackClosesTheMostRecentBoxFirst) {
  a->Open();
  b->Open();
  EXPECT_EQ(Names(), (NameList{"CloseA", "CloseB"}));
  Back();
  EXPECT_FALSE(b->isOpen);
  EXPECT_TRUE(a->isOpen);
  Back();
  EXPECT_FALSE(a->isOpen);
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(QuitBoxShown());
}

TEST_F(HistoryManagerTest, ABoxClosedByItsOwnButtonLeavesTheOthers) {
  a->Open();
  b->Open();
  // A is the older entry, so this removes from below the top and must leave B's action in place.
  a->Close();
  EXPECT_EQ(Names(), (NameList{"CloseB"}));
  Back();
  EXPECT_FALSE(b->isOpen);
  EXPECT_EQ(b->closes, 1);
  EXPECT_EQ(a->closes, 1);
}

TEST_F(HistoryManagerTest, EqualityIsTheSameOperationOnTheSameObject) {
  a->Open();
  b->Open();
  // The first two removals each match on only one half, object or name, and must change nothing.
  // The third matches on both and removes the entry although its callable is empty.
  HistoryManager::RemoveMenuHistory(MenuAction(a, "CloseB", [] {}));  // B's operation, A's object
  HistoryManager::RemoveMenuHistory(MenuAction(b, "Open", [] {}));
  EXPECT_EQ(Names(), (NameList{"CloseA", "CloseB"}));
  HistoryManager::RemoveMenuHistory(MenuAction(a, "CloseA", [] {}));  // another callable, same action
  EXPECT_EQ(Names(), (NameList{"CloseB"}));
}

TEST_F(HistoryManagerTest, ChangesAreLoggedAsOneLineOfNames) {
  engine::LogCapture log;
  a->Open();
  b->Open();
  // Each name is followed by " / ", the last one too, so two open boxes end the line with a
  // separator.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "CloseA / CloseB / "));
}

TEST_F(HistoryManagerTest, DisabledBackAndStubbornActions) {
  a->Open();
  HistoryManager::isBackDisable = true;
  Back();
  EXPECT_TRUE(a->isOpen);
  HistoryManager::isBackDisable = false;
  a->removesItself = false;  // an action that does not remove itself runs again
  Back();
  Back();
  // Only the two later presses count. The press made while back was disabled is dropped, not kept
  // for later, or this would be 3.
  EXPECT_EQ(a->closes, 2);
  EXPECT_EQ(Names(), (NameList{"CloseA"}));
}

}  // namespace
