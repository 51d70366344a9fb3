// The room's sales played through the game binary: what a purchase costs and grants is
// in the save file as soon as the success message shows, before the game ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_folder_test.h"

namespace {

namespace fs = std::filesystem;

class RoomPurchaseScript : public test::GameFolderTest {
 protected:
  // The one save file of the data folder.
  std::string SavePath() {
    std::string found;
    int count = 0;
    const fs::path saves = Data() / "Datas";
    if (fs::is_directory(saves)) {
      for (const auto& entry : fs::directory_iterator(saves)) {
        if (entry.path().extension() == ".ec") {
          found = entry.path().string();
          ++count;
        }
      }
    }
    EXPECT_EQ(count, 1) << "save files in " << saves.string();
    return found;
  }
  test::RunResult SaveTool(const std::string& arguments) {
    return test::RunBinary(test::BuildBinary("catdash-save"), arguments);
  }
  nlohmann::json ShowSave() {
    const test::RunResult shown = SaveTool("show '" + SavePath() + "'");
    EXPECT_EQ(shown.status, 0) << shown.output;
    return nlohmann::json::parse(shown.output, nullptr, false);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / name;
    std::ofstream(file) << text;
    return file.string();
  }
  // A first visit makes the progress; then the player holds these balances.
  void Seed(int emeralds, int diamonds) {
    ASSERT_EQ(Game("--scene Room --frames 3").status, 0);
    nlohmann::json save = ShowSave();
    ASSERT_TRUE(save.is_object());
    save["emerald"] = emeralds;
    save["diamond"] = diamonds;
    save.erase("lastAdDisplayTime");
    const std::string json = Write("seed.json", save.dump());
    ASSERT_EQ(SaveTool("write '" + json + "' '" + SavePath() + "'").status, 0);
  }
  static std::string UseOf(const nlohmann::json& save, const std::string& item) {
    for (const auto& owned : save.value("myRoomInfoList", nlohmann::json::array())) {
      if (owned.value("itemName", "") == item) return owned.value("useYN", "null");
    }
    return "not owned";
  }
};

// Each script ends the game the moment the success message is up, so only a save made
// by the purchase itself can hold its result.
TEST_F(RoomPurchaseScript, ASaleIsSavedWithItsChargeAndGrantBeforeTheGameEnds) {
  struct Case {
    const char* name;
    const char* script;
    int emeralds;      // after the sale
    int diamonds;
    const char* item;  // owned and not in use afterwards, or ""
  };
  const Case cases[] = {
      {"furniture for 1000 emeralds", R"(1.5 click Canvas/Panel_Top/Button_Menu
2 click Canvas/Panel_Menu/Button_Furniture
2.6 drag Canvas/Panel_Menu/Panel_MenuList_Furniture/ScrollView/Content/furniture_1 250 0 0.3
3.3 expect Canvas/Panel_Confirm active
3.4 click Canvas/Panel_Confirm/Panel_Confirm_Box/Button_Ok
3.6 expect Canvas/Panel_Confirm inactive
3.6 expect Canvas/Panel_Message active
3.7 quit
)",
       500, 10, "furniture_1"},
      {"1000 emeralds for 10 diamonds", R"(1.5 click Canvas/Panel_Top/Button_Shop_Asset
2 expect Canvas/Panel_Shop_Asset active
2.1 click Canvas/Panel_Shop_Asset/Panel_Asset_Box/ScrollView_Asset/Content_Asset/EMERALD1000/Button_Buy
2.5 expect Canvas/Panel_Confirm active
2.6 click Canvas/Panel_Confirm/Panel_Confirm_Box/Button_Ok
2.8 expect Canvas/Panel_Shop_Asset inactive
2.8 expect Canvas/Panel_Message active
5 expect Canvas/Panel_Asset_Info/Plate_Emerald/Text_Emerald text=2500
5 expect Canvas/Panel_Asset_Info/Plate_Diamond/Text_Diamond text=0
5.1 quit
)",
       2500, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Data());
    Seed(1500, 10);
    const test::RunResult run = Game("--scene Room --script '" + Write("buy.script", c.script) + "'");
    ASSERT_EQ(run.status, 0) << run.output;

    const nlohmann::json save = ShowSave();
    EXPECT_EQ(save.value("emerald", -1), c.emeralds);
    EXPECT_EQ(save.value("diamond", -1), c.diamonds);
    if (*c.item != '\0') {
      EXPECT_EQ(UseOf(save, c.item), "N");
    }
    // The sale kept the progress it replaced as a backup.
    const test::RunResult backups = SaveTool("backups '" + SavePath() + "'");
    EXPECT_EQ(backups.status, 0) << backups.output;
    EXPECT_NE(backups.output.find("diamond=10 emerald=1500"), std::string::npos) << backups.output;
  }
}

}  // namespace
