// The shipped scenes hand each screen the objects it works with: a field the scene
// forgot stays null and the control it stands for would do nothing.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/history_manager.h"
#include "platform/data_folder.h"
#include "room/room.h"
#include "room/room_drag.h"
#include "room/room_item.h"
#include "room/room_picture.h"
#include "screens/assist_box.h"
#include "screens/backup_box.h"
#include "screens/option.h"
#include "screens/ready.h"
#include "screens/stage_list.h"
#include "screens/title.h"
#include "services/localization_manager.h"
#include "shop/shop.h"
#include "shop/shop_goal_entry.h"

namespace {

namespace fs = std::filesystem;

// One row of a wiring table: the label printed when a check fails, the object a screen's field
// points at, and the name that object must have. The row only borrows its pointers, so the strings
// and objects behind them must outlive the ExpectWired call that reads it.
struct Wire {
  const char* field;
  // Null when the scene left the field unset; ExpectWired reports that under the field's label.
  const engine::GameObject* object;
  const char* name;              // the object it must be
  const char* inside = nullptr;  // where a name used more than once must be: an ancestor's name
};

// Lets a field that points at a component stand in the same table as a field that points at an
// object. Null is passed on instead of dereferenced, so an unset component field still reaches the
// null check in ExpectWired.
const engine::GameObject* Of(const engine::Component* c) { return c != nullptr ? &c->gameObject() : nullptr; }

// The walk starts at the parent, so an object never counts as its own ancestor. Any depth will do:
// a button three levels below Panel_Confirm is still inside it.
bool HasAncestor(const engine::GameObject& object, std::string_view name) {
  for (const engine::GameObject* o = object.parent(); o != nullptr; o = o->parent()) {
    if (o->name() == name) return true;
  }
  return false;
}

// Checks the rows in order. A null object ends the table at that row, since the checks after it
// dereference the object, while a wrong name or a wrong place is recorded and the remaining rows
// are still checked.
void ExpectWired(const std::vector<Wire>& wires) {
  for (const Wire& w : wires) {
    ASSERT_NE(w.object, nullptr) << w.field;
    EXPECT_EQ(w.object->name(), w.name) << w.field;
    // Rows that leave out the ancestor are judged by name alone, which is enough only where the
    // name is unique in the scene.
    if (w.inside != nullptr) {
      EXPECT_TRUE(HasAncestor(*w.object, w.inside)) << w.field << " outside " << w.inside;
    }
  }
}

// Gives each test its own engine, a temporary data folder and freshly reset game state, with the
// scenes read from the source tree. PlayInfo, HistoryManager and Common hold static state that
// outlives a test, so whatever SetUp changes there TearDown must put back, or the next test would
// start from it.
class SceneWiring : public ::testing::Test {
 protected:
  // Optional because the override needs the path that SetUp works out, and because TearDown has to
  // end it at a chosen moment, before the folder goes.
  std::optional<engine::DataFolder::Override> dataFolder_;
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder:
    // process 4242 uses catdash-wiring-4242.
    folder = fs::temp_directory_path() / ("catdash-wiring-" + std::to_string(::getpid()));
    // Process ids come round again, so files from an earlier run that never reached TearDown could
    // be waiting here. Removing a folder that does not exist is not an error.
    fs::remove_all(folder);
    // Comes before the resets below, so that anything they do with the data folder happens in the
    // temporary one.
    dataFolder_.emplace(folder.string());
    PlayInfo::Reset();
    HistoryManager::RemoveAllMenuHistory();
    // Set by hand because the tests load a scene directly, without going through any other screen
    // first.
    Common::isInitComplete = true;
    Common::localizedText.reset();
    // The macro comes from the build and names the source tree, so the tests see the scene files
    // as they stand there and need no installed copy.
    eng.resources().SetRoots({fs::path(CATDASH_SOURCE_DIR) / "content"});
    // A plain pointer into this fixture's engine, which is destroyed with the fixture; TearDown
    // clears it so that it can't be left dangling.
    Common::assetResources = &eng.resources();
  }
  // Runs while the engine is still alive, as the fixture's members are destroyed only afterwards.
  void TearDown() override {
    HistoryManager::RemoveAllMenuHistory();
    Common::assetResources = nullptr;
    Common::localizedText.reset();
    Common::isInitComplete = false;
    PlayInfo::Reset();
    // The override has to end before the folder it points to is deleted.
    dataFolder_.reset();
    fs::remove_all(folder);
  }
  // Finds an object by name and returns its T. The loop has no early exit, so when several objects
  // share the name the last one listed wins. Both a missing object and an object without a T give
  // null, which is why the tests assert the result before they use it.
  template <typename T>
  T* Component(const char* name) {
    engine::GameObject* object = nullptr;
    for (engine::GameObject* o : eng.scene().AllObjects(true)) {
      if (o->name() == name) object = o;
    }
    return object != nullptr ? object->GetComponent<T>() : nullptr;
  }

  fs::path folder;
  // GoogleTest builds a new fixture object for each test, so no loaded scene carries over from one
  // test to the next.
  engine::Engine eng;
};

// Covers five components of the list scene. Stage, Ready and Option all sit on ScriptManager, so
// the fields with which the screens refer to each other are expected to lead to that one object.
// No frame is run after the load, so the fields are judged as loading leaves them.
TEST_F(SceneWiring, TheStageListHandsEveryScreenItsObjects) {
  ASSERT_TRUE(eng.LoadSceneNow("StageList"));
  auto* stage = Component<Stage>("ScriptManager");
  auto* ready = Component<Ready>("ScriptManager");
  auto* option = Component<Option>("ScriptManager");
  auto* backups = Component<BackupBox>("BackupBox");
  auto* assist = Component<AssistBox>("AssistBox");
  // A component that can't be found stops the test here, before the table below reads its fields.
  ASSERT_TRUE(stage && ready && option && backups && assist);
  // No row gives an ancestor, so the name alone is compared. A field that refers to another
  // component is judged by the object carrying it: Ready.stage passes when its Stage sits on
  // ScriptManager.
  ExpectWired({{"Stage.messageBox", stage->messageBox, "Panel_Message"},
               {"Stage.messageText", Of(stage->messageText), "Text_Message"},
               {"Stage.messageCloseButton", stage->messageCloseButton, "Button_Message_Close"},
               {"Stage.blockBox", stage->blockBox, "Panel_Block"},
               {"Stage.ready", Of(stage->ready), "ScriptManager"},
               {"Stage.sceneChanger", stage->sceneChanger, "SceneChanger"},
               {"Stage.textAd", stage->textAd, "Text_AD"},
               {"Stage.adButton", stage->adButton, "Button_AD"},
               {"Stage.assetInfo", stage->assetInfo, "Panel_Asset_Info"},
               {"Stage.assetDiamond", Of(stage->assetDiamond), "Text_Diamond"},
               {"Stage.assetEmerald", Of(stage->assetEmerald), "Text_Emerald"},
               {"Stage.rewardInfo", stage->rewardInfo, "Panel_Reward"},
               {"Stage.rewardDiamond", stage->rewardDiamond, "Image_Diamond"},
               {"Stage.rewardEmerald", stage->rewardEmerald, "Image_Emerald"},
               {"Stage.rewardText", Of(stage->rewardText), "Text_Reward"},
               {"Stage.rewardCloseButton", stage->rewardCloseButton, "Button_Reward_Close"},
               {"Stage.listObject", stage->listObject, "Content_Level"},
               {"Stage.roomButton", stage->roomButton, "Button_Room"},
               {"Ready.stage", Of(ready->stage), "ScriptManager"},
               {"Ready.readyBox", ready->readyBox, "Panel_Ready"},
               {"Ready.stageText", ready->stageText, "Text_Stage"},
               {"Ready.shieldButton", ready->shieldButton, "Button_Item_Shield"},
               {"Ready.clawButton", ready->clawButton, "Button_Item_Claw"},
               {"Ready.startButton", ready->startButton, "Button_Start"},
               {"Ready.closeButton", ready->closeButton, "Button_Ready_Close"},
               {"Option.stage", Of(option->stage), "ScriptManager"},
               {"Option.localization", Of(option->localization), "ScriptManager"},
               {"Option.optionBox", option->optionBox, "Panel_Option"},
               {"Option.languageBox", option->languageBox, "Panel_Language"},
               {"Option.creditBox", option->creditBox, "Panel_Credit"},
               {"Option.confirmBox", option->confirmBox, "Panel_Option_Confirm"},
               {"Option.optionButton", option->optionButton, "Button_Option"},
               {"Option.closeButton", option->closeButton, "Button_Close"},
               {"Option.musicButton", option->musicButton, "Button_Music"},
               {"Option.soundButton", option->soundButton, "Button_Sound"},
               {"Option.languageButton", option->languageButton, "Button_Language"},
               {"Option.creditButton", option->creditButton, "Button_Credit"},
               {"Option.achievementsButton", option->achievementsButton, "Button_Achievements"},
               {"Option.marketButton", option->marketButton, "Button_Market"},
               {"Option.saveButton", option->saveButton, "Button_Save"},
               {"Option.loadButton", option->loadButton, "Button_Load"},
               {"Option.buttonEN", option->buttonEN, "Button_EN"},
               {"Option.buttonKR", option->buttonKR, "Button_KR"},
               {"Option.buttonJP", option->buttonJP, "Button_JP"},
               {"Option.buttonTC", option->buttonTC, "Button_TC"},
               {"Option.buttonSC", option->buttonSC, "Button_SC"},
               {"Option.confirmOkButton", option->confirmOkButton, "Button_Ok"},
               {"Option.confirmCancelButton", option->confirmCancelButton, "Button_Cancel"},
               {"Option.confirmMessage", Of(option->confirmMessage), "Text_Message"},
               {"BackupBox.openButton", backups->openButton, "Button_Backups"},
               {"BackupBox.option", Of(backups->option), "ScriptManager"},
               {"BackupBox.stage", Of(backups->stage), "ScriptManager"},
               {"AssistBox.openButton", assist->openButton, "Button_Assist"},
               {"AssistBox.box", assist->box, "Panel_Assist"},
               {"AssistBox.title", Of(assist->title), "Text_Title"},
               {"AssistBox.closeButton", assist->closeButton, "Button_Close"},
               {"AssistBox.ghostButton", assist->ghost.button, "Button_Ghost"},
               {"AssistBox.speedButton", assist->speed.button, "Button_Speed"},
               {"AssistBox.flashingButton", assist->flashing.button, "Button_Flashing"},
               {"BackupBox.listBox", backups->listBox, "Panel_Backups"},
               {"BackupBox.title", Of(backups->title), "Text_Title"},
               {"BackupBox.emptyText", Of(backups->emptyText), "Text_Empty"},
               {"BackupBox.closeButton", backups->closeButton, "Button_Close"},
               {"BackupBox.confirmBox", backups->confirmBox, "Panel_Backup_Confirm"},
               {"BackupBox.confirmMessage", Of(backups->confirmMessage), "Text_Message"},
               {"BackupBox.okButton", backups->okButton, "Button_Ok"},
               {"BackupBox.okText", Of(backups->okText), "Text_Ok"},
               {"BackupBox.cancelButton", backups->cancelButton, "Button_Cancel"},
               {"BackupBox.cancelText", Of(backups->cancelText), "Text_Cancel"}});
  // Each row's label and value sit on its own button.
  for (const AssistBox::Row* row : {&assist->ghost, &assist->speed, &assist->flashing}) {
    // Stops before the lines below dereference the three pointers.
    ASSERT_TRUE(row->button != nullptr && row->label != nullptr && row->value != nullptr);
    // The parent is compared by pointer because the names are the same in all three rows: a speed
    // row holding the ghost row's label would pass the name check but fail this one.
    EXPECT_EQ(row->label->gameObject().parent(), row->button);
    EXPECT_EQ(row->value->gameObject().parent(), row->button);
    EXPECT_EQ(row->label->gameObject().name(), "Text_Label");
    EXPECT_EQ(row->value->gameObject().name(), "Text_Value");
  }
  // The rows of the backup list, one of each column per row, in order.
  const std::vector<std::vector<engine::Text*>*> columns = {&backups->rowDates, &backups->rowStars,
                                                             &backups->rowDiamonds, &backups->rowEmeralds};
  // The loops below index the buttons and the columns by row, so both sizes are asserted before
  // anything is read.
  ASSERT_EQ(backups->rowButtons.size(), static_cast<std::size_t>(BackupBox::kRows));
  for (const auto* column : columns) {
    ASSERT_EQ(column->size(), static_cast<std::size_t>(BackupBox::kRows));
    for (int row = 0; row < BackupBox::kRows; ++row) {
      // The failure message here carries no row number, unlike the checks that follow it.
      ASSERT_NE((*column)[row], nullptr);
      ASSERT_NE(backups->rowButtons[row], nullptr) << row;
      // Ties each column to the button of the same index. If the dates were shifted by one,
      // rowDates[0] would have rowButtons[1] as its parent and the check would fail, although no
      // pointer is null.
      EXPECT_EQ((*column)[row]->gameObject().parent(), backups->rowButtons[row]) << row;
    }
  }
}

// Covers the title's fields by name first, then the two reaction pictures by the figure they
// belong to.
TEST_F(SceneWiring, TheTitleHandsTheIntroItsObjects) {
  ASSERT_TRUE(eng.LoadSceneNow("Title"));
  auto* title = Component<Title>("ScriptManager");
  ASSERT_NE(title, nullptr);
  // The fields wrapped in Of hold components and the others hold objects directly; the scene has
  // to supply both kinds.
  ExpectWired({{"Title.title", title->title, "Image_Logo"},
               {"Title.version", Of(title->version), "Version"},
               {"Title.girl", title->girl, "Girl"},
               {"Title.bear", title->bear, "Bear"},
               {"Title.cat", title->cat, "Cat"},
               {"Title.catTreeAnimator", Of(title->catTreeAnimator), "Image_CatTree"},
               {"Title.btnText", Of(title->btnText), "Text_Play"},
               {"Title.playButton", Of(title->playButton), "Button_Play"},
               {"Title.girlSurprise", title->girlSurprise, "Image_Girl_Surprise"},
               {"Title.bearDamage", title->bearDamage, "Image_Bear_Damage"}});
  // Compared with the title's own field and not with a name, so the picture must hang directly
  // under the very object that the girl field leads to.
  EXPECT_EQ(title->girlSurprise->parent(), title->girl);
  EXPECT_EQ(title->bearDamage->parent(), title->bear);
}

// The shop shares its scene with many other panels, so names such as Button_Close and Button_Ok
// are not enough to tell its objects apart, and those rows also name the panel they must be in.
TEST_F(SceneWiring, TheStageListHandsTheShopItsBoxes) {
  ASSERT_TRUE(eng.LoadSceneNow("StageList"));
  auto* shop = Component<Shop>("ScriptManager");
  ASSERT_NE(shop, nullptr);
  // A reference to the part held inside the shop, so the table reads the shop's own fields and not
  // those of a copy.
  const ShopCatBox& cat = shop->catShop;
  // Button_Close is expected three times, for the cat, goal and asset panels. The ancestor in each
  // row is what catches a close button wired to the wrong panel.
  ExpectWired({{"Shop.stage", Of(shop->stage), "ScriptManager"},
               {"Shop.localizationManager", Of(shop->localizationManager), "ScriptManager"},
               {"Shop.option", Of(shop->option), "ScriptManager"},
               {"Shop.ready", Of(shop->ready), "ScriptManager"},
               {"Shop.confirmBox", shop->confirmBox, "Panel_Confirm"},
               {"Shop.confirmMessage", Of(shop->confirmMessage), "Text_Message", "Panel_Confirm"},
               {"Shop.confirmOkButton", shop->confirmOkButton, "Button_Ok", "Panel_Confirm"},
               {"Shop.confirmCancelButton", shop->confirmCancelButton, "Button_Cancel", "Panel_Confirm"},
               {"Shop.catBox", cat.catBox, "Panel_Shop_Cat"},
               {"Shop.catTower", cat.catTower, "Panel_Cat_Box"},
               {"Shop.catOpenButton", cat.openButton, "Button_Shop_Cat"},
               {"Shop.catCloseButton", cat.closeButton, "Button_Close", "Panel_Shop_Cat"},
               {"Shop.gachaButton", cat.gachaButton, "Button_Gacha"},
               {"Shop.drawBox", Of(cat.drawBox), "Cat_Box", "Panel_Cat_Box"},
               {"Shop.gachaBox", shop->draw.gachaBox, "Panel_Gacha"},
               {"Shop.gachaCat", Of(shop->draw.gachaCat), "Gacha_Cat", "Panel_Gacha"},
               {"Shop.catName", Of(shop->draw.catName), "Text_Cat_Name", "Panel_Gacha"},
               {"Shop.goalBox", shop->goalBox, "Panel_Shop_Goal"},
               {"Shop.goalShop", shop->goalShop, "Content_Goal"},
               {"Shop.goalOpenButton", shop->goalOpenButton, "Button_Shop_Goal"},
               {"Shop.goalCloseButton", shop->goalCloseButton, "Button_Close", "Panel_Shop_Goal"},
               {"Shop.assetBox", shop->assetBox, "Panel_Shop_Asset"},
               {"Shop.assetPanel", shop->assetPanel, "Panel_Asset_Box", "Panel_Shop_Asset"},
               {"Shop.assetShop", shop->assetShop, "Content_Asset", "Panel_Shop_Asset"},
               {"Shop.assetOpenButton", shop->assetOpenButton, "Button_Shop_Asset", "Panel_Asset_Info"},
               {"Shop.assetCloseButton", shop->assetCloseButton, "Button_Close", "Panel_Shop_Asset"}});
  // The tower's anchors in order, one per place.
  ASSERT_EQ(cat.anchors.size(), 9u);
  // The order matters as well as the count, so each anchor is checked against its index.
  for (std::size_t i = 0; i < cat.anchors.size(); ++i) {
    ASSERT_NE(cat.anchors[i], nullptr) << i;
    // The objects are numbered from 1 and the vector from 0: anchors[0] must be Shop_Pos1 and
    // anchors[8] must be Shop_Pos9. Two swapped anchors fail here even though both exist.
    EXPECT_EQ(cat.anchors[i]->name(), "Shop_Pos" + std::to_string(i + 1));
    EXPECT_EQ(cat.anchors[i]->parent(), cat.catTower);
  }
  // A buy button on every pack of the list.
  ASSERT_EQ(shop->packButtons.size(), shop->assetShop->childCount());
  // The sizes were asserted equal just above, so GetChild(i) stays within the list.
  for (std::size_t i = 0; i < shop->packButtons.size(); ++i) {
    ASSERT_NE(shop->packButtons[i], nullptr) << i;
    EXPECT_EQ(shop->packButtons[i]->name(), "Button_Buy");
    // The buttons all have the same name, so only the parent shows that button i belongs to pack
    // i. With two of them swapped, a tap on one pack would act for another.
    EXPECT_EQ(shop->packButtons[i]->parent(), shop->assetShop->GetChild(i));
  }
  // Every goal entry holds its own elements.
  ASSERT_GT(shop->goalShop->childCount(), 0u);
  // The list was asserted not to be empty, because a loop over no entries would pass without
  // checking anything.
  for (const auto& entry : shop->goalShop->children()) {
    const auto* parts = entry->GetComponent<ShopGoalEntry>();
    ASSERT_NE(parts, nullptr) << entry->name();
    // Kept in a variable because it is read twice: once for names by ExpectWired and once for the
    // enclosing entry. These rows leave the ancestor out, since it differs from entry to entry.
    const std::vector<Wire> wires = {{"select", parts->select, "Select"},
                                     {"title", parts->title, "Title"},
                                     {"content", parts->content, "Content"},
                                     {"bonusText", parts->bonusText, "Text_Bonus"},
                                     {"heartImage", parts->heartImage, "Image_Heart"},
                                     {"heartText", parts->heartText, "Text_Heart"},
                                     {"coinImage", parts->coinImage, "Image_Coin"},
                                     {"coinText", parts->coinText, "Text_Coin"},
                                     {"buyButton", parts->buyButton, "Button_Buy"},
                                     {"priceText", parts->priceText, "Text_Price"},
                                     {"choiceButton", parts->choiceButton, "Button_Choice"},
                                     {"block", parts->block, "Block"}};
    ExpectWired(wires);
    // The twelve element names repeat in each entry, so a field that points into a neighbouring
    // entry would pass by name; the entry's name among the ancestors is what tells them apart. The
    // message adds that name, which ExpectWired does not know.
    for (const Wire& w : wires) EXPECT_TRUE(HasAncestor(*w.object, entry->name())) << entry->name() << " " << w.field;
    // Stricter than the ancestor check: the price has to be a direct child of the button, not just
    // somewhere in the entry.
    EXPECT_EQ(parts->priceText->parent(), parts->buyButton) << entry->name();
    // These five must be direct children of the content object, so that they belong to it as a
    // group.
    for (engine::GameObject* element : {parts->bonusText, parts->heartImage, parts->heartText, parts->coinImage,
                                        parts->coinText}) {
      EXPECT_EQ(element->parent(), parts->content) << entry->name() << " " << element->name();
    }
  }
}

// Follows the room from its own fields to the parts made while it runs: first the large table,
// then the girl's pictures, the asset packs, the drag handlers, the picture notice, and last a cat
// and a piece of furniture created from their templates.
TEST_F(SceneWiring, TheRoomHandsItsPartsTheirObjects) {
  // Must come before the load, because the room makes its cat list from the cats the player owns
  // and SetUp has just reset them. Without this cat there would be no cat entry, and the drag
  // handler count further down would fall short.
  PlayInfo::AddMyCatInfo(std::make_shared<Define::CatInfo>(2, "Cat2", "N"));
  ASSERT_TRUE(eng.LoadSceneNow("Room"));
  auto* room = Component<Room>("ScriptManager");
  ASSERT_NE(room, nullptr);
  // The menus and the wardrobe are parts held inside the room, so these references read the fields
  // that loading filled in.
  const RoomMenus& menus = room->menus;
  const RoomWardrobe& wardrobe = room->wardrobe;
  // Not const, because the rows for the girl's pictures are added below; the whole table is
  // checked in one go after that.
  std::vector<Wire> wires = {
      {"Room.sceneChanger", room->sceneChanger, "SceneChanger"},
      {"Room.canvas", room->canvas, "Canvas"},
      {"Room.room", room->room, "Panel_Room"},
      {"Room.wall", room->wall, "Wall", "Panel_Room"},
      {"Room.assetInfo", room->assetInfo, "Panel_Asset_Info"},
      {"Room.assetDiamond", Of(room->assetDiamond), "Text_Diamond", "Panel_Asset_Info"},
      {"Room.assetEmerald", Of(room->assetEmerald), "Text_Emerald", "Panel_Asset_Info"},
      {"Room.assetBox", room->assetBox, "Panel_Shop_Asset"},
      {"Room.assetPanel", room->assetPanel, "Panel_Asset_Box", "Panel_Shop_Asset"},
      {"Room.assetShop", room->assetShop, "Content_Asset", "Panel_Shop_Asset"},
      {"Room.assetOpenButton", room->assetOpenButton, "Button_Shop_Asset", "Panel_Top"},
      {"Room.assetCloseButton", room->assetCloseButton, "Button_Close", "Panel_Shop_Asset"},
      {"Room.confirmBox", room->confirmBox, "Panel_Confirm"},
      {"Room.confirmMessage", Of(room->confirmMessage), "Text_Message", "Panel_Confirm"},
      {"Room.confirmOkButton", room->confirmOkButton, "Button_Ok", "Panel_Confirm"},
      {"Room.confirmCancelButton", room->confirmCancelButton, "Button_Cancel", "Panel_Confirm"},
      {"Room.messageBox", room->messageBox, "Panel_Message"},
      {"Room.messageText", Of(room->messageText), "Text_Message", "Panel_Message"},
      {"Room.messageOkButton", room->messageOkButton, "Button_Ok", "Panel_Message"},
      {"Room.topMenu", menus.topMenu, "Panel_Top"},
      {"Room.screenshot", menus.screenshot, "Panel_ScreenShot"},
      {"Room.mainMenu", menus.mainMenu, "Panel_Menu"},
      {"Room.subMenuCat", menus.subMenuCat, "Panel_MenuList_Cat"},
      {"Room.subMenuWall", menus.subMenuWall, "Panel_MenuList_Wall"},
      {"Room.subMenuFloor", menus.subMenuFloor, "Panel_MenuList_Floor"},
      {"Room.subMenuFurniture", menus.subMenuFurniture, "Panel_MenuList_Furniture"},
      {"Room.catList", menus.catList, "Content", "Panel_MenuList_Cat"},
      {"Room.backButton", menus.backButton, "Button_Back", "Panel_Top"},
      {"Room.menuButton", menus.menuButton, "Button_Menu", "Panel_Top"},
      {"Room.wardrobeButton", menus.wardrobeButton, "Button_Wardrobe", "Panel_Top"},
      {"Room.screenShotButton", menus.screenShotButton, "Button_ScreenShot", "Panel_Top"},
      {"Room.catButton", menus.catButton, "Button_Cat", "Panel_Menu"},
      {"Room.wallButton", menus.wallButton, "Button_Wall", "Panel_Menu"},
      {"Room.floorButton", menus.floorButton, "Button_Floor", "Panel_Menu"},
      {"Room.furnitureButton", menus.furnitureButton, "Button_Furniture", "Panel_Menu"},
      {"Room.closeMenuButton", menus.closeMenuButton, "Button_Close_Menu", "Panel_Menu"},
      {"Room.roomButton", menus.roomButton, "Button_Room", "Panel_Room"},
      {"Room.screenShotCloseButton", menus.screenShotCloseButton, "Button_ScreenShot_Close", "Panel_ScreenShot"},
      {"Room.girl", room->girl, "Girl", "Panel_Room"},
      {"Room.girlMenu", room->girlMenu, "Girl_Menu", "Girl"},
      {"Room.girlButton", room->girlButtons.open, "Button_Girl", "Girl"},
      {"Room.girlWardrobeButton", room->girlButtons.wardrobe, "Button_Girl_Wardrobe", "Girl_Menu"},
      {"Room.girlBackwardButton", room->girlButtons.backward, "Button_Girl_Backward", "Girl_Menu"},
      {"Room.girlForwardButton", room->girlButtons.forward, "Button_Girl_Forward", "Girl_Menu"},
      {"Room.girlCloseButton", room->girlButtons.close, "Button_Girl_Close", "Girl_Menu"},
      {"Room.girlBox", wardrobe.girlBox, "Panel_Girl"},
      {"Room.contentSkin", wardrobe.contentSkin, "ScrollView_Skin", "Panel_Girl"},
      {"Room.contentTop", wardrobe.contentTop, "ScrollView_Top", "Panel_Girl"},
      {"Room.contentBottom", wardrobe.contentBottom, "ScrollView_Bottom", "Panel_Girl"},
      {"Room.contentAccessory", wardrobe.contentAccessory, "ScrollView_Accessory", "Panel_Girl"},
      {"Room.contentHead", wardrobe.contentHead, "ScrollView_Head", "Panel_Girl"},
      {"Room.buyButton", wardrobe.buyButton, "Button_Buy", "Panel_Girl"},
      {"Room.girlBoxCloseButton", wardrobe.closeButton, "Button_Girl_Box_Close", "Panel_Girl"},
      {"Room.skinOffButton", wardrobe.skinOffButton, "Button_Skin_Off", "ScrollView_Skin"}};
  // The girl's three pictures, layer by layer.
  const char* layers[] = {"Skin", "Top", "Back", "Bottom", "Accessory", "Head"};
  // This array and the two after it run in parallel: index p picks the picture, the prefix of its
  // object names and the ancestor they must be in. With p = 1 and layer 4 the row expects
  // Image_Accessory inside Panel_Preview.
  const GirlLayers* pictures[] = {&room->girlLayers, &wardrobe.preview, &wardrobe.tabs};
  const char* prefixes[] = {"Girl_", "Image_", "Button_"};
  const char* inside[] = {"Girl", "Panel_Preview", "Panel_Girl_Box"};
  std::vector<std::string> names;  // kept alive for the table
  // The table keeps c_str() pointers into these strings. If the vector had to grow, it would move
  // the strings, and a short string usually stores its characters inside itself, so those pointers
  // would be left dangling. Three pictures of six layers need at most 18 places; a further layer
  // or picture has to raise this number.
  names.reserve(18);
  for (int p = 0; p < 3; ++p) {
    const GirlLayers& l = *pictures[p];
    // The order must match the layers array, since both are read with the same index i.
    const engine::Image* images[] = {l.skin, l.top, l.back, l.bottom, l.accessory, l.head};
    for (int i = 0; i < 6; ++i) {
      // Index 2 of both is the back layer. In the tabs it must be null, so it is checked here and
      // gets no row, as ExpectWired treats a null as a failure. That leaves 17 rows from the 18
      // combinations.
      if (p == 2 && i == 2) {
        EXPECT_EQ(images[i], nullptr) << "a tab row has no back";
        continue;
      }
      names.push_back(std::string(prefixes[p]) + layers[i]);
      // The object's name also serves as the field label, so a failure in these rows reads
      // Girl_Top and not a field of the room.
      wires.push_back({names.back().c_str(), Of(images[i]), names.back().c_str(), inside[p]});
    }
  }
  // Has to run while the names vector is still in scope, as the added rows point into it.
  ExpectWired(wires);
  // Two asset packs, each with its buy button.
  ASSERT_EQ(room->packButtons.size(), room->assetShop->childCount());
  for (std::size_t i = 0; i < room->packButtons.size(); ++i) {
    // Stops before the line below dereferences the button.
    ASSERT_NE(room->packButtons[i], nullptr) << i;
    EXPECT_EQ(room->packButtons[i]->parent(), room->assetShop->GetChild(i));
  }
  // Every drag handler of the scene, and those of the cat list the room made, knows the room.
  int drags = 0;
  // Walks the whole scene instead of a list of known objects, so a drag handler added to the scene
  // later is checked without a change here.
  for (engine::GameObject* o : eng.scene().AllObjects(true)) {
    if (const auto* drag = o->GetComponent<RoomDrag>()) {
      // Compared by pointer with the Room found above, so a handler tied to some other room object
      // would fail as well as an unset one.
      EXPECT_EQ(drag->room, room) << o->name();
      EXPECT_EQ(drag->roomCanvas, room->room) << o->name();
      ++drags;
    }
  }
  // Without this the loop would also pass when it found no handlers at all. It is a lower bound,
  // so further entries don't break it.
  EXPECT_GE(drags, 5);  // the girl, three furniture entries, at least one cat entry
  // The picture notice, from its template and the scene.
  auto* picture = Component<RoomPicture>("PictureNotice");
  ASSERT_NE(picture, nullptr);
  // The notice's own parts and the screen's objects are checked together: the first two rows stay
  // within the notice panel, the last two lead out to the room's screenshot panel and top bar.
  ExpectWired({{"RoomPicture.notice", picture->notice, "Panel_Picture_Notice"},
               {"RoomPicture.noticeText", Of(picture->noticeText), "Text_Notice", "Panel_Picture_Notice"},
               {"RoomPicture.screenshotMode", picture->screenshotMode, "Panel_ScreenShot"},
               {"RoomPicture.screenshotButton", picture->screenshotButton, "Button_ScreenShot", "Panel_Top"}});
  // A cat or furniture item made at run time holds its own parts and is told of the room.
  for (const auto& [kind, path] : {std::pair{"Cat", Room::kCatTemplate}, std::pair{"Furniture", Room::kFurnitureTemplate}}) {
    engine::GameObject* item = eng.scene().Instantiate(path, room->room);
    ASSERT_NE(item, nullptr) << kind;
    // The room pointers expected below, on the item and on its drag handler, are looked at only
    // after this call, which hands the new item to the room.
    room->AttachItem(*item);
    auto* own = item->GetComponent<RoomItem>();
    ASSERT_NE(own, nullptr) << kind;
    EXPECT_EQ(own->room, room) << kind;
    EXPECT_EQ(item->GetComponent<RoomDrag>()->room, room) << kind;
    // Through string_view so that the characters are compared; == on two const char pointers would
    // compare addresses.
    const bool isCat = std::string_view(kind) == "Cat";
    // The five menu buttons are looked for inside Menu, while the picture, the tap area and the
    // menu itself are checked by name only.
    ExpectWired({{"RoomItem.skin", own->skin, "Skin"},
                 {"RoomItem.tapArea", own->tapArea, "Button_Item"},
                 {"RoomItem.menu", own->menu, "Menu"},
                 {"RoomItem.flipButton", own->flipButton, "Button_Flip", "Menu"},
                 {"RoomItem.backwardButton", own->backwardButton, "Button_Backward", "Menu"},
                 {"RoomItem.forwardButton", own->forwardButton, "Button_Forward", "Menu"},
                 {"RoomItem.removeButton", own->removeButton, "Button_Remove", "Menu"},
                 {"RoomItem.closeButton", own->closeButton, "Button_Close", "Menu"}});
    // Other items in the scene may have a Skin too, so the parent is compared by pointer with the
    // item just created.
    EXPECT_EQ(own->skin->parent(), item) << kind;
    if (isCat) {
      ExpectWired({{"RoomItem.changeButton", own->changeButton, "Button_Change", "Menu"}});
    } else {
      // For furniture null is the right state, so this field can't go in the shared table, where a
      // null fails.
      EXPECT_EQ(own->changeButton, nullptr) << "furniture keeps one picture";
    }
  }
}

}  // namespace
