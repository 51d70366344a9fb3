// The real "Room" scene, run headless by the real engine loop, driven by pointer events
// and the back key as a player would.
#include <SDL.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/runtime/input_driver.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "flow/history_manager.h"
#include "platform/data_folder.h"
#include "room/room.h"
#include "room/room_item.h"

namespace {

using engine::GameObject;

class RoomScene : public ::testing::Test {
 protected:
  // The data folder for this test; the one before it comes back with the fixture.
  std::optional<engine::DataFolder::Override> dataFolder_;

  // PlayInfo, Common and HistoryManager hold static state that outlives a test, so each test
  // starts by resetting it. The data folder is switched before the progress is set up, which keeps
  // the player's real folder out of the test.
  void SetUp() override {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("catdash_room_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir_);
    dataFolder_.emplace(dataDir_.string());
    HistoryManager::RemoveAllMenuHistory();
    HistoryManager::isBackDisable = false;
    Common::localizedText.reset();
    // Points into this fixture's engine, so TearDown clears it before the engine member is
    // destroyed.
    Common::assetResources = &eng_.resources();
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("room-test");
    PlayInfo::SetEmerald(0);
    PlayInfo::SetDiamond(0);
    // The starting progress has Cat2 and goal 4. The goal is added before InitMyRoomInfoList, and
    // the first test expects the matching skin_4 in that list.
    PlayInfo::AddMyCatInfo(std::make_shared<Define::CatInfo>(2, "Cat2", "N"));
    PlayInfo::AddMyGoalInfo(std::make_shared<Define::GoalInfo>(4, "Goal4", "N"));
    PlayInfo::InitMyRoomInfoList();
    Common::isInitComplete = true;  // the progress above is the player's
    eng_.SetFrameInput(&inputDriver_);
  }
  // Runs while the fixture's members are still alive: the database is closed before its folder is
  // deleted, and the folder override ends later, when dataFolder_ is destroyed. The error_code
  // form of remove_all keeps a failed clean-up from throwing.
  void TearDown() override {
    HistoryManager::RemoveAllMenuHistory();
    Common::CloseDatabase();
    Common::assetResources = nullptr;
    Common::localizedText.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  // Loading builds the scene anew, so a test that enters twice must look its objects up again. A
  // failed ASSERT in this or another void helper leaves just the helper; the test body goes on.
  void Enter() {
    ASSERT_TRUE(eng_.LoadSceneNow("Room"));
    frames_.RunSeconds(1.2);  // the scene fader blocks the pointer while it fades in
  }
  // Dereferences without a check, so it may be called only once Enter has loaded the scene.
  Room& room() { return *eng_.scene().Find(Room::kScriptManager)->GetComponent<Room>(); }
  GameObject* Find(const std::string& path) { return eng_.scene().Find(path); }
  // Looks at the direct children of the room, not at the menus, where entries can have the same
  // names. Objects already marked for destruction are passed over, as they may stay in the list
  // until the engine removes them.
  GameObject* Placed(const std::string& name) {
    for (const auto& child : room().room->children()) {
      if (child->name() == name && !child->isDestroyRequested()) return child.get();
    }
    return nullptr;
  }
  // Falls back to "(none)" when the object, its image or the sprite is missing, so a comparison
  // fails with a readable text instead of a crash.
  static std::string Picture(GameObject* object) {
    auto* image = object != nullptr ? object->GetComponent<engine::Image>() : nullptr;
    return image != nullptr && image->sprite != nullptr ? image->sprite->name : "(none)";
  }
  static std::string Label(GameObject* object) {
    auto* text = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text : "(none)";
  }
  // Returns the first record of that name, or null if the item is not recorded as placed. This is
  // the saved side of the room; Placed gives the side in the scene.
  std::shared_ptr<Define::ActiveRoomItem> Record(const std::string& name) {
    for (const auto& item : *PlayInfo::GetActiveRoomItemList()) {
      if (item->itemName == name) return item;
    }
    return nullptr;
  }
  // Has three kinds of answer: the flag itself ("Y" or "N"), "null" for an owned item without a
  // flag, and "not owned" when the list has no such item.
  static std::string UseOf(const std::string& name) {
    for (const auto& item : *PlayInfo::GetMyRoomInfoList()) {
      if (item->itemName == name) return item->useYN.value_or("null");
    }
    return "not owned";
  }

  // Pointer input in view pixels (y down), through the real event system.
  engine::Vec2 ViewPoint(GameObject& object) {
    // Layout is redone first, so a point asked for right after a change uses current positions.
    // The centre is measured from the bottom and pointer events from the top, hence the flip: in a
    // view 720 high, a centre at y 700 becomes 20.
    engine::UiLayout::LayoutScene(eng_.scene(), eng_.screenSize());
    const engine::Vec2 c = engine::UiLayout::ScreenCenter(object);
    return {c.x, eng_.screenSize().y - c.y};
  }
  // Runs one frame after each event, so the scene has handled a press before the move or release
  // that follows it.
  void Pointer(engine::PointerEvent::Phase phase, engine::Vec2 at) {
    input_.InjectPointer(engine::PointerEvent{phase, 1, at.x, at.y});
    frames_.RunFrames(1);
  }
  void Click(GameObject* object) {
    ASSERT_NE(object, nullptr);
    // The point is taken once, before the press, so the release lands on the same spot even if the
    // press moves or hides the object.
    const engine::Vec2 at = ViewPoint(*object);
    Pointer(engine::PointerEvent::Phase::Down, at);
    Pointer(engine::PointerEvent::Phase::Up, at);
  }
  // Drags by (dx, dy) canvas units (y up).
  void DragBy(GameObject* object, float dx, float dy) {
    ASSERT_NE(object, nullptr);
    // Turns canvas units into view pixels, the canvas being 480 units wide. In a view 1280 wide
    // the scale is 2.667, and a drag of 260 units covers about 693 pixels.
    const float scale = eng_.screenSize().x / 480.0f;
    const engine::Vec2 from = ViewPoint(*object);
    Pointer(engine::PointerEvent::Phase::Down, from);
    constexpr int kSteps = 8;
    // Moves in eight equal steps, one frame each, so the drag passes through the places in
    // between: 260 units go by in steps of 32.5. dy is subtracted because view pixels count
    // downwards. The last step has t = 1, so the release happens where the pointer already is.
    for (int i = 1; i <= kSteps; ++i) {
      const float t = static_cast<float>(i) / kSteps;
      Pointer(engine::PointerEvent::Phase::Move, {from.x + dx * scale * t, from.y - dy * scale * t});
    }
    Pointer(engine::PointerEvent::Phase::Up, {from.x + dx * scale, from.y - dy * scale});
  }
  // Escape stands in for the back key.
  void Back() {
    input_.InjectKeyTap(SDL_SCANCODE_ESCAPE);
    frames_.RunFrames(1);
  }
  // Lets the sliding menus come to rest; the tests compare their positions with the end values
  // right afterwards.
  void Slide() { frames_.RunSeconds(0.5); }
  // Expects the main menu to be closed, since the same button is clicked to open it. The position
  // check makes sure the main menu has arrived before the point of the submenu's button is worked
  // out.
  void OpenSubMenu(const char* button) {
    Click(Find("Canvas/Panel_Top/Button_Menu"));
    Slide();
    ASSERT_FLOAT_EQ(Find("Canvas/Panel_Menu")->rect()->anchoredPosition().x, Room::kMainMenuOpenX);
    Click(Find(std::string("Canvas/Panel_Menu/") + button));
    Slide();
  }
  // Is false both for a hidden object and for a path that leads nowhere, so a false answer does
  // not prove that the object exists.
  bool Shown(const std::string& path) {
    GameObject* object = Find(path);
    return object != nullptr && object->ActiveInHierarchy();
  }
  bool ShownObject(GameObject* object) { return object != nullptr && object->ActiveInHierarchy(); }

  std::filesystem::path dataDir_;
  // Must stay above the next three members: input_ refers into the engine and both drivers are
  // built from it. Members are initialised in order of declaration and destroyed in reverse, so
  // the engine outlives them.
  engine::Engine eng_;
  engine::Input& input_ = eng_.input();
  engine::InputDriver inputDriver_{eng_, nullptr};
  engine::HeadlessDriver frames_{eng_};
};

TEST_F(RoomScene, BuildsTheCatListAndTheSkinsOfOwnedGoals) {
  Enter();
  GameObject* content = Find("Canvas/Panel_Menu/Panel_MenuList_Cat/ScrollView/Content");
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->childCount(), 2u);  // Cat1 (default) and Cat2
  // The y axis points up, so the second entry lies one step lower and the difference is negative.
  // The content is two steps high for two cats.
  EXPECT_FLOAT_EQ(content->GetChild(1)->rect()->anchoredPosition().y - content->GetChild(0)->rect()->anchoredPosition().y,
                  -Room::kCatListStep);
  EXPECT_FLOAT_EQ(content->rect()->sizeDelta().y, 2 * Room::kCatListStep);
  // Goal 4 from SetUp brings skin_4. SetUp adds no goal 1, yet skin_1 is expected to be owned as
  // well; neither skin is in use.
  EXPECT_EQ(UseOf("skin_4"), "N");
  EXPECT_EQ(UseOf("skin_1"), "N");
  EXPECT_FALSE(Shown("Canvas/Panel_Girl"));
  EXPECT_FALSE(Shown("Canvas/Panel_Confirm"));
}

TEST_F(RoomScene, APlacedCatIsFoundExactlyAsLeftAfterASave) {
  Enter();
  OpenSubMenu("Button_Cat");
  GameObject* entry = Find("Canvas/Panel_Menu/Panel_MenuList_Cat/ScrollView/Content")->GetChild(1);
  // 260 units to the right carry the cat clear of the menu and into the room; compare the 20 units
  // in the next test, which leave it over the menu.
  DragBy(entry->FindDescendant("Button_Add"), 260, -20);
  GameObject* cat = Placed("Cat2");
  ASSERT_NE(cat, nullptr) << "the dragged cat is in the room";
  ASSERT_NE(Record("Cat2"), nullptr);
  // A second drag of the same cat makes no copy.
  DragBy(entry->FindDescendant("Button_Add"), 200, 20);
  int copies = 0;
  // Counts through the whole scene and not just the room, so a copy left under another parent
  // would be found too.
  for (auto* object : eng_.scene().AllObjects(true)) copies += object->name() == "Cat2" ? 1 : 0;
  EXPECT_EQ(copies, 1);

  Click(Find("Canvas/Panel_Room/Button_Room"));  // closes the menus
  Slide();
  Click(cat->FindDescendant("Button_Item"));
  GameObject* menu = cat->FindDescendant("Menu");
  ASSERT_TRUE(ShownObject(menu));
  Click(menu->FindDescendant("Button_Flip"));
  // Flipping changes the sign of the scale and keeps its size of 1.5. The record is already
  // updated here, before any save.
  EXPECT_FLOAT_EQ(Record("Cat2")->scaleX, -1.5f);
  Click(menu->FindDescendant("Button_Change"));
  EXPECT_EQ(Picture(cat->FindDescendant("Skin")), "cat_6");
  Click(menu->FindDescendant("Button_Change"));
  EXPECT_EQ(Record("Cat2")->sprite, "cat_7");
  // Opening the menu brought the cat in front; one step back puts it behind the girl.
  GameObject* girl = Find("Canvas/Panel_Room/Girl");
  // Checks that the cat really is in front first; otherwise the comparison after Button_Backward
  // could pass without the button doing anything. A higher sibling index is drawn later and so in
  // front.
  ASSERT_GT(cat->GetSiblingIndex(), girl->GetSiblingIndex());
  Click(menu->FindDescendant("Button_Backward"));
  EXPECT_LT(cat->GetSiblingIndex(), girl->GetSiblingIndex());
  Click(menu->FindDescendant("Button_Close"));
  EXPECT_FALSE(ShownObject(menu));
  // Read now, because the scene is loaded again below and the old cat object must not be used
  // after that.
  const engine::Vec2 left = cat->rect()->anchoredPosition();
  PlayInfo::SaveData();

  // Leave, forget everything in memory, load the save and come back.
  PlayInfo::Reset();
  // The same platform and user as in SetUp are set before loading, so that LoadData is asked for
  // the progress this player just saved.
  PlayInfo::SetPlatform("g");
  PlayInfo::SetUserId("room-test");
  PlayInfo::LoadData();
  Enter();
  // Both pointers are looked up again, since the second Enter built new objects. Position, flip,
  // picture and order now have to come from the save.
  cat = Placed("Cat2");
  ASSERT_NE(cat, nullptr);
  girl = Find("Canvas/Panel_Room/Girl");
  EXPECT_FLOAT_EQ(cat->rect()->anchoredPosition().x, left.x);
  EXPECT_FLOAT_EQ(cat->rect()->anchoredPosition().y, left.y);
  EXPECT_FLOAT_EQ(cat->FindDescendant("Skin")->transform().localScale().x, -1.5f);
  EXPECT_EQ(Picture(cat->FindDescendant("Skin")), "cat_7");
  EXPECT_LT(cat->GetSiblingIndex(), girl->GetSiblingIndex());
  // The picture cycle starts again at its first frame.
  cat->GetComponent<RoomItem>()->ChangeSkin(cat);
  // Gives cat_0 and not cat_8: the loaded cat shows its saved picture cat_7, but the place in the
  // cycle is not carried over.
  EXPECT_EQ(Picture(cat->FindDescendant("Skin")), "cat_0");
}

TEST_F(RoomScene, ACatDroppedBackOverTheMenuIsDiscarded) {
  Enter();
  OpenSubMenu("Button_Cat");
  GameObject* entry = Find("Canvas/Panel_Menu/Panel_MenuList_Cat/ScrollView/Content")->GetChild(0);
  // Only 20 units, so the drop still lies over the open menu.
  DragBy(entry->FindDescendant("Button_Add"), 20, 0);
  // Gives the engine a frame to really remove the discarded copy. The last check needs it, because
  // Find, unlike Placed, is not told to pass over objects marked for destruction.
  frames_.RunFrames(1);
  EXPECT_EQ(Placed("Cat1"), nullptr);
  EXPECT_EQ(Record("Cat1"), nullptr);
  EXPECT_EQ(Find("Canvas/Cat1"), nullptr);
}

TEST_F(RoomScene, BuysATopAndWearsIt) {
  // Enough for one top at 1000, with 500 left over to show that the price was charged exactly
  // once.
  PlayInfo::SetEmerald(1500);
  Enter();
  Click(Find("Canvas/Panel_Top/Button_Wardrobe"));
  ASSERT_TRUE(Shown("Canvas/Panel_Girl"));
  Click(Find("Canvas/Panel_Girl/Panel_Girl_Box/Button_Top"));
  ASSERT_TRUE(Shown("Canvas/Panel_Girl/Panel_Girl_Box/ScrollView_Top"));
  GameObject* entry = Find("Canvas/Panel_Girl/Panel_Girl_Box/ScrollView_Top/Content/top_3");
  EXPECT_TRUE(ShownObject(entry->FindDescendant("Unavailable")));
  Click(entry);
  // Choosing a top that is not owned changes the preview at once, while top_0 stays the one in use
  // until the purchase is confirmed.
  EXPECT_EQ(Picture(Find("Canvas/Panel_Girl/Panel_Girl_Box/Panel_Preview/Image_Top")), "top_3");
  EXPECT_EQ(UseOf("top_0"), "Y") << "a preview changes no flag";
  GameObject* buy = Find("Canvas/Panel_Girl/Panel_Girl_Box/Button_Buy");
  ASSERT_TRUE(ShownObject(buy));
  Click(buy);
  ASSERT_TRUE(Shown("Canvas/Panel_Confirm"));
  EXPECT_EQ(Label(Find("Canvas/Panel_Confirm/Panel_Confirm_Box/Text_Message")),
            "PURCHASE?\n<size=90%><#909090>1000  EMERALD</color></size>");
  Click(Find("Canvas/Panel_Confirm/Panel_Confirm_Box/Button_Ok"));
  EXPECT_EQ(PlayInfo::GetEmerald(), 500);
  // Buying also puts the top on: the flags of the old and the new top change together, so one top
  // is in use and the other is merely owned.
  EXPECT_EQ(UseOf("top_3"), "Y");
  EXPECT_EQ(UseOf("top_0"), "N");
  EXPECT_FALSE(ShownObject(entry->FindDescendant("Unavailable")));
  EXPECT_FALSE(ShownObject(buy));
  EXPECT_FALSE(Shown("Canvas/Panel_Confirm"));
  ASSERT_TRUE(Shown("Canvas/Panel_Message"));
  // The currency panel is checked a few frames after the message, not in the same frame.
  frames_.RunFrames(4);
  EXPECT_TRUE(Shown("Canvas/Panel_Asset_Info")) << "the currency panel shows with a message";
  Back();  // closes the message
  EXPECT_FALSE(Shown("Canvas/Panel_Message"));
  Click(Find("Canvas/Panel_Girl/Panel_Girl_Box/Button_Girl_Box_Close"));
  EXPECT_FALSE(Shown("Canvas/Panel_Girl"));
  // The top is drawn by two objects of the girl, front and back, and both pictures have to follow
  // the change.
  EXPECT_EQ(Picture(Find("Canvas/Panel_Room/Girl/Girl_Top")), "top_3");
  EXPECT_EQ(Picture(Find("Canvas/Panel_Room/Girl/Girl_Back")), "top_back_3");
}

TEST_F(RoomScene, AWallNotOwnedIsOnlyPreviewedUntilTheOfferCloses) {
  struct Case {
    int emeralds;
    const char* box;
    const char* close;
  };
  // The two balances lie on either side of the price. With exactly 1000 the wall can be paid for
  // and the purchase is confirmed; with 999, one emerald short, the shop for emeralds opens
  // instead.
  const Case cases[] = {
      {1000, "Canvas/Panel_Confirm", "Canvas/Panel_Confirm/Panel_Confirm_Box/Button_Cancel"},
      {999, "Canvas/Panel_Shop_Asset", "Canvas/Panel_Shop_Asset/Panel_Asset_Box/Button_Close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    PlayInfo::SetEmerald(c.emeralds);
    // Loads the scene again for each case, so the second one starts with closed menus and wall_0
    // and not with what the first left behind.
    Enter();
    GameObject* wall = Find("Canvas/Panel_Room/Wall");
    ASSERT_EQ(Picture(wall), "wall_0");
    OpenSubMenu("Button_Wall");
    Click(Find("Canvas/Panel_Menu/Panel_MenuList_Wall/ScrollView/Content/wall_1"));
    EXPECT_EQ(Picture(wall), "wall_1");
    ASSERT_TRUE(Shown(c.box));
    Click(Find(c.close));
    EXPECT_FALSE(Shown(c.box));
    // Closing either box brings the old wall back. The flags show that the preview never reached
    // the progress: wall_0 is still in use and wall_1 was not added.
    EXPECT_EQ(Picture(wall), "wall_0");
    EXPECT_EQ(UseOf("wall_0"), "Y");
    EXPECT_EQ(UseOf("wall_1"), "not owned");
  }
}

TEST_F(RoomScene, BuysFurnitureAndPlacesItOnTheNextDrag) {
  // Exactly the price, so the purchase must succeed at the limit and leave 0.
  PlayInfo::SetEmerald(1000);
  Enter();
  OpenSubMenu("Button_Furniture");
  GameObject* entry = Find("Canvas/Panel_Menu/Panel_MenuList_Furniture/ScrollView/Content/furniture_1");
  ASSERT_TRUE(ShownObject(entry->FindDescendant("Unavailable")));
  // Dragging furniture that is not owned opens the offer instead of placing it. The extra frame
  // afterwards lets the dragged copy go away.
  DragBy(entry, 250, 0);
  frames_.RunFrames(1);
  EXPECT_EQ(Placed("furniture_1"), nullptr) << "the dragged copy is gone";
  ASSERT_TRUE(Shown("Canvas/Panel_Confirm"));
  Click(Find("Canvas/Panel_Confirm/Panel_Confirm_Box/Button_Ok"));
  EXPECT_EQ(PlayInfo::GetEmerald(), 0);
  // Furniture is owned but not in use after the sale, unlike a top, which is worn at once. It
  // takes a second drag to put it in the room.
  EXPECT_EQ(UseOf("furniture_1"), "N");
  EXPECT_FALSE(ShownObject(entry->FindDescendant("Unavailable")));
  EXPECT_EQ(Label(Find("Canvas/Panel_Message/Panel_Message_Box/Text_Message")), "SUCCESS!");
  Click(Find("Canvas/Panel_Message/Panel_Message_Box/Button_Ok"));
  DragBy(entry, 250, 0);
  GameObject* placed = Placed("furniture_1");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(Picture(placed->FindDescendant("Skin")), "furniture_1");
  // The second drag must leave both an object in the room and a record of it, as the record is
  // what gets saved.
  ASSERT_NE(Record("furniture_1"), nullptr);
  EXPECT_LE(Record("furniture_1")->posY, 44.0f);
}

TEST_F(RoomScene, TheBackKeyClosesBoxesAndMenusInOrder) {
  PlayInfo::SetEmerald(5000);
  Enter();
  OpenSubMenu("Button_Floor");
  EXPECT_FLOAT_EQ(Find("Canvas/Panel_Menu/Panel_MenuList_Floor")->rect()->anchoredPosition().x, Room::kSubMenuOpenX);
  Click(Find("Canvas/Panel_Menu/Panel_MenuList_Floor/ScrollView/Content/floor_2"));
  ASSERT_TRUE(Shown("Canvas/Panel_Confirm"));
  // The floor is the picture of Panel_Room itself; there is no separate floor object as there is
  // for the wall.
  EXPECT_EQ(Picture(Find("Canvas/Panel_Room")), "floor_2");
  // The first press closes the box on top and takes the previewed floor back, while the menus stay
  // open below it.
  Back();
  EXPECT_FALSE(Shown("Canvas/Panel_Confirm"));
  EXPECT_EQ(Picture(Find("Canvas/Panel_Room")), "floor_0");
  // The second press closes the submenu and the main menu together, so no third one is needed
  // before the top buttons are used.
  Back();
  Slide();
  EXPECT_FLOAT_EQ(Find("Canvas/Panel_Menu")->rect()->anchoredPosition().x, Room::kMainMenuClosedX);
  EXPECT_FLOAT_EQ(Find("Canvas/Panel_Menu/Panel_MenuList_Floor")->rect()->anchoredPosition().x, Room::kSubMenuClosedX);
  Click(Find("Canvas/Panel_Top/Button_ScreenShot"));
  Slide();
  EXPECT_FLOAT_EQ(Find("Canvas/Panel_Top")->rect()->anchoredPosition().y, Room::kTopMenuHiddenY);
  // In screenshot mode the back key leaves the mode and brings the top bar back.
  Back();
  Slide();
  EXPECT_FALSE(Shown("Canvas/Panel_ScreenShot"));
  EXPECT_FLOAT_EQ(Find("Canvas/Panel_Top")->rect()->anchoredPosition().y, Room::kTopMenuShownY);
  Click(Find("Canvas/Panel_Top/Button_Wardrobe"));
  Click(Find("Canvas/Panel_Top/Button_Shop_Asset"));  // covered by the wardrobe: nothing
  EXPECT_FALSE(Shown("Canvas/Panel_Shop_Asset"));
  Back();
  EXPECT_FALSE(Shown("Canvas/Panel_Girl"));
  // The history has to be empty at this point; that is what makes the next press the one that
  // offers to quit.
  EXPECT_TRUE(HistoryManager::menuHistory.empty());
  Back();
  EXPECT_TRUE(Shown("QuitCanvas")) << "with nothing open the back key offers to quit";
}

// Feeds the room a broken save in one go. Items it does not know are dropped, bad values of known
// items are replaced or clamped, and each problem must leave an error in the log.
TEST_F(RoomScene, BadSavedPlacementsStillBuildClampedAndLogged) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto list = PlayInfo::GetActiveRoomItemList();
  // Starts from an empty list, so that the records below are the only ones.
  list->clear();
  const auto add = [&](const char* name, float x, float y, float scale, const char* sprite) {
    list->push_back(std::make_shared<Define::ActiveRoomItem>(name, x, y, scale, sprite));
  };
  // Far above the room: the girl ends at y 40. The cat on the next line is off both to the right
  // and below, with a valid flip and picture that must survive.
  add("Girl", 0, 9000, 1.5f, "");
  add("Cat1", 5000, -9000, -1.5f, "cat_10");
  add("Cat99", 0, 0, 1.5f, "cat_0");
  add("sofa", 0, 0, 1.5f, "");
  add("furniture_9", 0, 0, 1.5f, "furniture_9");
  // A second record of the same cat. The first one wins: the cat is expected to show cat_10 and
  // not cat_0.
  add("Cat1", 0, 0, 1.5f, "cat_0");
  // A position that is not a number becomes x 0, a scale of 0 becomes 1.5, and the unknown picture
  // falls back to the item's own, furniture_0.
  add("furniture_0", nan, nan, 0.0f, "no_such_picture");
  // The order holds a name that fits no object, Girl twice, and wall_0, which is an entry of the
  // wall menu and not a child of the room. What remains valid is furniture, girl, cat, from back
  // to front.
  PlayInfo::SetActiveRoomItemSiblings(std::make_shared<std::vector<std::string>>(std::vector<std::string>{
      "Wall", "Button_Room", "furniture_0", "nothing", "Girl", "Cat1", "Girl", "wall_0"}));
  // Must exist before Enter, because the errors are logged while the room is being built.
  engine::LogCapture log;
  Enter();
  GameObject* cat = Placed("Cat1");
  GameObject* furniture = Placed("furniture_0");
  GameObject* girl = Placed("Girl");
  ASSERT_NE(cat, nullptr);
  ASSERT_NE(furniture, nullptr);
  // Seven records go in and three items come out; the wall and the background button make five.
  EXPECT_EQ(room().room->childCount(), 5u) << "wall, background, girl, one cat, one furniture";
  EXPECT_EQ(Placed("Cat99"), nullptr);
  EXPECT_EQ(Placed("sofa"), nullptr);
  EXPECT_EQ(Placed("furniture_9"), nullptr);
  // Kept on screen (480 x 270 canvas units at 16:9).
  EXPECT_FLOAT_EQ(cat->rect()->anchoredPosition().x, 240 - 5 - 30);
  // Half of the 270 units is 135, so the lower limit is -105; to the right it is 240 - 5 - 30 =
  // 205.
  EXPECT_FLOAT_EQ(cat->rect()->anchoredPosition().y, -135 + 30);
  EXPECT_FLOAT_EQ(girl->rect()->anchoredPosition().y, 40);
  EXPECT_FLOAT_EQ(furniture->rect()->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(furniture->FindDescendant("Skin")->transform().localScale().x, 1.5f);
  EXPECT_EQ(Picture(furniture->FindDescendant("Skin")), "furniture_0");
  EXPECT_EQ(Picture(cat->FindDescendant("Skin")), "cat_10");
  EXPECT_LT(furniture->GetSiblingIndex(), girl->GetSiblingIndex());
  EXPECT_LT(girl->GetSiblingIndex(), cat->GetSiblingIndex());
  // The menu entry of the same name as a sibling entry stays where it was.
  EXPECT_EQ(Find("Canvas/Panel_Menu/Panel_MenuList_Wall/ScrollView/Content")->GetChild(0)->name(), "wall_0");
  // Looks for a fragment of each message at error level, so rewording one of these messages in the
  // room's code means changing it here too.
  for (const char* text : {"Cat99", "sofa", "furniture_9", "recorded twice", "off the room", "nothing", "twice",
                           "no picture", "scale"}) {
    EXPECT_GT(log.Count(engine::LogLevel::Error, text), 0) << text;
  }
}

}  // namespace
