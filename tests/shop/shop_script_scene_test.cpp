// The shop played through the game binary with an input script: real clicks on the
// buttons by their scene paths, the back key, and the save checked afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

class ShopScript : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("catdash_shop_script_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  test::RunResult Game(const std::string& arguments) {
    return test::RunBinary(test::BuildBinary("catdash"),
                           "--headless --data-dir '" + (dir_ / "data").string() + "' --user shopper " + arguments);
  }
  test::RunResult SaveTool(const std::string& arguments) {
    return test::RunBinary(test::BuildBinary("catdash-save"), arguments);
  }
  // A start in the stage list signs in first: the progress is the player's.
  std::string SavePath() const { return (dir_ / "data" / "Datas" / "PlayData_g_shopper.ec").string(); }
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

  fs::path dir_;
};

TEST_F(ShopScript, BuysEmeraldsWithDiamondsThroughTheRealButtonsAndBackClosesInOrder) {
  // A first run makes the progress; the player then has 25 diamonds.
  ASSERT_EQ(Game("--scene StageList --frames 3").status, 0);
  nlohmann::json save = ShowSave();
  ASSERT_TRUE(save.is_object());
  save["diamond"] = 25;
  save.erase("lastAdDisplayTime");
  const std::string json = Write("rich.json", save.dump());
  ASSERT_EQ(SaveTool("write '" + json + "' '" + SavePath() + "'").status, 0);

  const std::string script = Write("shop.script", R"(# the cat box, its emerald "+", one pack, OK, then back twice
1.5 click Canvas/Button_Shop_Cat
2.5 expect Canvas/Panel_Shop_Cat active
2.5 click Canvas/Panel_Asset_Info/Image_Emerald_Plate/Button_Shop_Asset
3.5 expect Canvas/Panel_Shop_Asset active
3.6 click Canvas/Panel_Shop_Asset/Panel_Asset_Box/Scroll_Asset/Content_Asset/EMERALD1000/Button_Buy
4.5 expect Canvas/Panel_Confirm active
4.6 click Canvas/Panel_Confirm/Image_Frame/Button_Ok
5.5 expect Canvas/Panel_Confirm inactive
8.0 expect Canvas/Panel_Asset_Info/Image_Emerald_Plate/Text_Emerald text=1000
8.0 expect Canvas/Panel_Asset_Info/Image_Diamond_Plate/Text_Diamond text=15
8.1 key Escape
8.8 expect Canvas/Panel_Shop_Asset inactive
8.8 expect Canvas/Panel_Shop_Cat active
8.9 key Escape
9.6 expect Canvas/Panel_Shop_Cat inactive
10 quit
)");
  const test::RunResult run = Game("--scene StageList --script '" + script + "'");
  EXPECT_EQ(run.status, 0) << run.output;

  const nlohmann::json after = ShowSave();
  EXPECT_EQ(after.value("diamond", -1), 15);
  EXPECT_EQ(after.value("emerald", -1), 1000);
  // The purchase kept the progress it replaced as a backup: 25 diamonds, no emeralds.
  const test::RunResult backups = SaveTool("backups '" + SavePath() + "'");
  EXPECT_EQ(backups.status, 0) << backups.output;
  EXPECT_NE(backups.output.find("diamond=25 emerald=0"), std::string::npos) << backups.output;
}

}  // namespace
