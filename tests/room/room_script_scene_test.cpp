// The room played through the game binary with input scripts: the arrangement a player
// leaves is in the save however the game ends, and the back key closes the room's menus
// before it asks to quit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

class RoomScript : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("catdash_room_script_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  test::RunResult Room(const std::string& scriptName, const std::string& script) {
    const fs::path file = dir_ / scriptName;
    std::ofstream(file) << script;
    return test::RunBinary(test::BuildBinary("catdash"), "--headless --data-dir '" + (dir_ / "data").string() +
                                                             "' --scene Room --script '" + file.string() + "'");
  }
  // The one save file the runs made.
  nlohmann::json Save() {
    std::string found;
    int count = 0;
    const fs::path saves = dir_ / "data" / "Datas";
    if (fs::is_directory(saves)) {
      for (const auto& entry : fs::directory_iterator(saves)) {
        if (entry.path().extension() == ".ec") {
          found = entry.path().string();
          ++count;
        }
      }
    }
    EXPECT_EQ(count, 1) << "save files in " << saves.string();
    const test::RunResult shown = test::RunBinary(test::BuildBinary("catdash-save"), "show '" + found + "'");
    EXPECT_EQ(shown.status, 0) << shown.output;
    return nlohmann::json::parse(shown.output, nullptr, false);
  }
  // The saved record of a placed element, or null.
  static nlohmann::json Placed(const nlohmann::json& save, const std::string& name) {
    for (const auto& item : save.value("activeRoomItemList", nlohmann::json::array())) {
      if (item.value("itemName", "") == name) return item;
    }
    return nullptr;
  }
  static bool InOrder(const nlohmann::json& save, const std::string& name) {
    for (const auto& sibling : save.value("activeRoomItemSiblings", nlohmann::json::array())) {
      if (sibling == name) return true;
    }
    return false;
  }

  fs::path dir_;
};

constexpr const char* kCatList = "Canvas/Panel_Menu/Panel_MenuList_Cat/ScrollView/Content/RoomCat";

TEST_F(RoomScript, TheArrangementIsSavedWithEachChangeWhateverWayTheGameEnds) {
  // 1. A cat dragged in from the cat list, then the game ends at once.
  test::RunResult run = Room("drop.script", std::string(R"(1.5 click Canvas/Panel_Top/Button_Menu
2 click Canvas/Panel_Menu/Button_Cat
2.5 drag )") + kCatList + R"(/Button_Add 250 -20 0.3
3.2 expect Canvas/Panel_Room/Cat1 active
3.2 quit
)");
  ASSERT_EQ(run.status, 0) << run.output;
  nlohmann::json save = Save();
  ASSERT_TRUE(Placed(save, "Cat1").is_object()) << save.dump();
  EXPECT_TRUE(InOrder(save, "Cat1"));
  const float droppedX = Placed(save, "Cat1").value("posX", 0.0f);

  // 2. Moved, flipped and the girl moved too.
  run = Room("move.script", R"(1.5 drag Canvas/Panel_Room/Girl/Button_Girl 0 -20 0.3
2.2 drag Canvas/Panel_Room/Cat1/Button_Item -60 0 0.3
2.9 click Canvas/Panel_Room/Cat1/Button_Item
3.1 click Canvas/Panel_Room/Cat1/Menu/Button_Flip
3.2 quit
)");
  ASSERT_EQ(run.status, 0) << run.output;
  save = Save();
  ASSERT_TRUE(Placed(save, "Cat1").is_object()) << save.dump();
  // The first canvas units of a drag only tell it from a tap.
  EXPECT_LT(Placed(save, "Cat1").value("posX", 0.0f), droppedX - 40.0f);
  EXPECT_FLOAT_EQ(Placed(save, "Cat1").value("scaleX", 0.0f), -1.5f);
  EXPECT_LT(Placed(save, "Girl").value("posY", 0.0f), -10.0f);

  // 3. Removed.
  run = Room("remove.script", R"(1.5 click Canvas/Panel_Room/Cat1/Button_Item
1.7 click Canvas/Panel_Room/Cat1/Menu/Button_Remove
2 quit
)");
  ASSERT_EQ(run.status, 0) << run.output;
  save = Save();
  EXPECT_TRUE(Placed(save, "Cat1").is_null()) << save.dump();
  EXPECT_FALSE(InOrder(save, "Cat1"));
  EXPECT_TRUE(Placed(save, "Girl").is_object());
}

TEST_F(RoomScript, TheBackKeyClosesTheGirlsMenuAndAnItemMenuBeforeItAsksToQuit) {
  const test::RunResult run = Room("back.script", std::string(R"(1.5 click Canvas/Panel_Top/Button_Menu
2 click Canvas/Panel_Menu/Button_Cat
2.5 drag )") + kCatList + R"(/Button_Add 250 -20 0.3
3.2 click Canvas/Panel_Room/Girl/Button_Girl
3.4 expect Canvas/Panel_Room/Girl/Girl_Menu active
3.5 key Escape
3.7 expect Canvas/Panel_Room/Girl/Girl_Menu inactive
3.8 click Canvas/Panel_Room/Cat1/Button_Item
4 expect Canvas/Panel_Room/Cat1/Menu active
4.1 key Escape
4.3 expect Canvas/Panel_Room/Cat1/Menu inactive
# nothing open now: the quit box
4.5 key Escape
4.7 expect QuitCanvas active
4.8 quit
)");
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
