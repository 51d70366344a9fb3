// The asset shop and the purchase confirmation in a small scene of their own.
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "flow/history_manager.h"
#include "platform/data_folder.h"
#include "screens/option.h"
#include "shop/shop.h"

namespace {

const std::filesystem::path kSource = CATDASH_SOURCE_DIR;

// Calls the Shop handlers directly instead of clicking buttons, and reads the results from the
// boxes, PlayInfo, the menu history and the save file. Shop and Option sit on the same
// "ScriptManager" object of the loaded scene.
class ShopPurchaseTest : public ::testing::Test {
 protected:
  // The data folder for this test; the one before it comes back with the fixture.
  std::optional<engine::DataFolder::Override> dataFolder_;

  void SetUp() override {
    // Process id and test name keep parallel runs apart; the removal clears what an interrupted
    // run with the same name may have left.
    folder = std::filesystem::temp_directory_path() /
             ("catdash_shop_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    dataFolder_.emplace(folder.string());
    PlayInfo::Reset();
    // Platform and user id are part of the save path, so they are set before anything can be
    // saved.
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("123");
    // The menu history is static and would otherwise carry entries over from an earlier test.
    HistoryManager::RemoveAllMenuHistory();
    Common::localizedText.reset();
    eng.resources().SetRoots({kSource / "tests" / "screens" / "fixtures" / "content", kSource / "content",
                              kSource / "tests" / "engine" / "fixtures" / "content"});
    Common::assetResources = &eng.resources();
    ASSERT_TRUE(eng.LoadSceneNow("OptionsPreview"));
    frames.RunFrames(2);
    engine::GameObject* manager = eng.scene().Find("ScriptManager");
    shop = manager->GetComponent<Shop>();
    option = manager->GetComponent<Option>();
    ASSERT_NE(shop, nullptr);
  }
  void TearDown() override {
    HistoryManager::RemoveAllMenuHistory();
    Common::assetResources = nullptr;
    Common::localizedText.reset();
    std::filesystem::remove_all(folder);
  }
  std::string Message() const {
    return shop->confirmBox->FindDescendant("Text_Message")->GetComponent<engine::Text>()->text;
  }
  std::string TopOfHistory() const {
    return HistoryManager::menuHistory.empty() ? "" : HistoryManager::menuHistory.back().operation();
  }
  // Joined as strings because the data path starts with a slash; the path operator / would take it
  // as absolute and drop the folder.
  bool SaveFileExists() const { return std::filesystem::exists(folder.string() + PlayInfo::GetDataPath()); }

  std::filesystem::path folder;
  engine::Engine eng;
  engine::HeadlessDriver frames{eng};
  // Both belong to the scene inside eng and are valid only while it stays loaded.
  Shop* shop = nullptr;
  Option* option = nullptr;
};

TEST_F(ShopPurchaseTest, ThePackConfirmationShowsQuestionTitleAndPrice) {
  shop->OpenPurchaseEmerald(1000);
  EXPECT_TRUE(shop->confirmBox->activeSelf());
  EXPECT_EQ(Message(),
            "PURCHASE?\n<size=110%><#ffdf00>EMERALD X 1000</color></size>\n<size=90%><#909090>10  DIAMOND</color></size>");
  EXPECT_EQ(shop->purchaseGoods, Define::Goods::EMERALD);
  EXPECT_EQ(shop->purchaseName, "1000");
  EXPECT_EQ(shop->purchaseAsset, Define::Asset::DIAMOND);
  EXPECT_EQ(TopOfHistory(), "ConfirmCancel");
  // From here the question and the pack title come out in Japanese, while the currency name stays
  // as it is.
  Common::LoadLocalizedText("JP");
  EXPECT_EQ(Shop::ConfirmMessage("EMERALD X 3000", Define::Asset::DIAMOND, 30),
            "購入しますか？\n<size=110%><#ffdf00>エメラルド X 3000</color></size>\n<size=90%><#909090>30  DIAMOND</color></size>");
}

TEST_F(ShopPurchaseTest, PackPricesAreAHundredthOfTheCount) {
  // Whole-number division drops the remainder: 150 / 100 gives 1 and 99 / 100 gives 0. Only the
  // first element names std::pair, which fixes the type for the bare braces after it.
  for (const auto& [count, price] : {std::pair{1000, 10}, {3000, 30}, {150, 1}, {99, 0}}) {
    shop->OpenPurchaseEmerald(count);
    EXPECT_EQ(shop->purchasePrice, price) << count;
    shop->ConfirmCancel();
  }
}

// A pack of 1000 costs 10 diamonds, so 10 is just enough and leaves 0, 9 is one short, and 25
// leaves 15. Emeralds go from 200 to 1200 on success.
TEST_F(ShopPurchaseTest, OkChargesAndGrantsOnlyWithEnoughDiamonds) {
  const struct {
    int diamonds;
    bool bought;
  } cases[] = {{10, true}, {9, false}, {25, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diamonds);
    // Without this, a save from the round before would make SaveFileExists true for a refused
    // purchase.
    std::filesystem::remove_all(folder);
    PlayInfo::SetDiamond(c.diamonds);
    PlayInfo::SetEmerald(200);
    // Clears the change flag, so that isChange afterwards tells whether this purchase set it.
    option->ChangeData(false);
    // The asset box is opened first, so the history holds CloseAssetShopBox below ConfirmCancel. A
    // purchase empties both entries; a refusal leaves both.
    shop->OpenAssetShopBox();
    shop->OpenPurchaseEmerald(1000);
    const std::string shown = Message();
    shop->ConfirmOk();
    if (c.bought) {
      EXPECT_EQ(PlayInfo::GetDiamond(), c.diamonds - 10);
      EXPECT_EQ(PlayInfo::GetEmerald(), 1200);
      EXPECT_FALSE(shop->assetBox->activeSelf());
      EXPECT_FALSE(shop->confirmBox->activeSelf());
      EXPECT_EQ(shop->purchaseGoods, Define::Goods::NONE);
      EXPECT_TRUE(option->isChange);
      EXPECT_TRUE(SaveFileExists());
      EXPECT_TRUE(HistoryManager::menuHistory.empty());
    } else {
      // Refused: nothing changes and the box stays open with its text.
      EXPECT_EQ(PlayInfo::GetDiamond(), c.diamonds);
      EXPECT_EQ(PlayInfo::GetEmerald(), 200);
      EXPECT_TRUE(shop->confirmBox->activeSelf());
      EXPECT_TRUE(shop->assetBox->activeSelf());
      EXPECT_EQ(Message(), shown);
      EXPECT_FALSE(option->isChange);
      EXPECT_FALSE(SaveFileExists());
      EXPECT_EQ(TopOfHistory(), "ConfirmCancel");
      // Closed newest first, as the history is stacked, so the next round starts with no box open.
      shop->ConfirmCancel();
      EXPECT_EQ(TopOfHistory(), "CloseAssetShopBox");
      shop->CloseAssetShopBox();
    }
  }
}

// The width is 94 for each active pack less 10: 3 * 94 - 10 = 272, and with no pack 0 * 94 - 10 =
// -10. The content is placed at half its width, 136 and -5.
TEST_F(ShopPurchaseTest, OpeningLaysOutTheActivePacksAndFitsTheScreen) {
  engine::GameObject* content = shop->assetShop;
  // The added objects count as packs, as the layout goes by the active children of the content.
  for (int i = 0; i < 2; ++i) content->GetChild(0)->scene().CreateObject("Extra", content).AddRectTransform();
  content->GetChild(3)->SetActive(false);  // three active packs of four
  const struct {
    int active;
    float width;
  } cases[] = {{3, 272.0f}, {0, -10.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.active);
    if (c.active == 0) {
      // Nothing switches the packs on again, so the case without packs has to come last.
      for (const auto& pack : content->children()) pack->SetActive(false);
    }
    shop->OpenAssetShopBox();
    EXPECT_FLOAT_EQ(shop->assetWidth, c.width);
    EXPECT_FLOAT_EQ(content->rect()->sizeDelta().x, c.width);
    EXPECT_FLOAT_EQ(content->rect()->anchoredPosition().x, c.width * 0.5f);
    if (c.active == 3) {
      // The three packs stand at 42, 136 and 230.
      for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(content->GetChild(i)->rect()->anchoredPosition().x, 42.0f + 94.0f * i);
    }
    const engine::Rect outer = engine::UiLayout::LocalRect(*shop->assetBox);
    const engine::Rect inner = engine::UiLayout::LocalRect(*shop->assetBox->FindDescendant("Panel_Asset_Box"));
    // The smaller of the two ratios decides, so the panel takes up at most 90% of the box in both
    // directions.
    const float scale = 0.9f * std::min(outer.width / inner.width, outer.height / inner.height);
    EXPECT_FLOAT_EQ(shop->assetBox->transform().localScale().x, scale);
    shop->CloseAssetShopBox();
  }
}

}  // namespace
