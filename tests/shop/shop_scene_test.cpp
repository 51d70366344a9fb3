// The shop boxes in the "StageList" scene as the game ships it, run headless with the real
// engine loop and driven through their real buttons by scene path: the cat tower, the cat
// draw, the goal shop, refusals when the balance is short, the back key, and saved lists
// that name unknown or duplicate cats and goals.
#include <SDL.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/common.h"
#include "data/goods.h"
#include "data/play_info.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/runtime/input_driver.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "flow/history_manager.h"
#include "flow/scene_changer.h"
#include "platform/data_folder.h"
#include "screens/option.h"
#include "shop/shop.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCatBox = "Canvas/Panel_Shop_Cat";
constexpr const char* kTower = "Canvas/Panel_Shop_Cat/Image_Frame/Mask_Tower/Tower_Holder/Panel_Cat_Box";
constexpr const char* kDraw = "Canvas/Panel_Shop_Cat/Image_Frame/Button_Gacha";
constexpr const char* kGacha = "Canvas/Panel_Shop_Cat/Panel_Gacha";
constexpr const char* kGoals = "Canvas/Panel_Shop_Goal/Image_Frame/Scroll_Goal/Content_Goal/";
constexpr const char* kAssetShop = "Canvas/Panel_Shop_Asset";
constexpr const char* kConfirm = "Canvas/Panel_Confirm";
constexpr const char* kOk = "Canvas/Panel_Confirm/Image_Frame/Button_Ok";
constexpr const char* kMessage = "Canvas/Panel_Message";

class ShopSceneTest : public ::testing::Test {
 protected:
  // The data folder for this test; the one before it comes back with the fixture.
  std::optional<engine::DataFolder::Override> dataFolder_;

  void SetUp() override {
    engine::Log::SetEchoToConsole(false);
    folder = fs::temp_directory_path() /
             ("catdash-shop-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    dataFolder_.emplace(folder.string());
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("shop");
    HistoryManager::RemoveAllMenuHistory();
    HistoryManager::isBackDisable = false;
    Common::isInitComplete = true;  // progress comes from each test, not from a file
    Common::localizedText.reset();
    eng.resources().SetRoots({fs::path(CATDASH_SOURCE_DIR) / "content"});
    Common::assetResources = &eng.resources();
    eng.SetFrameInput(&driver);
  }
  void TearDown() override {
    HistoryManager::RemoveAllMenuHistory();
    HistoryManager::isBackDisable = false;
    Common::assetResources = nullptr;
    Common::localizedText.reset();
    Common::isInitComplete = false;
    PlayInfo::Reset();
    // A save may still be landing from the engine's worker; a leftover temporary folder
    // is no failure of the shop.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // Owned cats by name ("Cat1" in use) and goals ("Goal1" in use), as a saved list holds
  // them; unknown names get numbers of their own.
  static void Own(const std::vector<std::string>& catNames, const std::vector<std::string>& goalNames) {
    auto cats = MakeRecordList<Define::CatInfo>();
    for (const auto& name : catNames) {
      const auto known = Goods::GetCatInfo(name);
      const int idx = known->catName == name ? known->catIdx : 99;
      cats->push_back(std::make_shared<Define::CatInfo>(idx, name, name == "Cat1" ? "Y" : "N"));
    }
    auto goals = MakeRecordList<Define::GoalInfo>();
    for (const auto& name : goalNames) {
      const auto known = Goods::GetGoalInfo(name);
      const int idx = known->goalName == name ? known->goalIdx : 99;
      goals->push_back(std::make_shared<Define::GoalInfo>(idx, name, name == "Goal1" ? "Y" : "N"));
    }
    PlayInfo::PlayData data = PlayInfo::GetPlayData();
    data.myCatInfoList = cats;
    data.myGoalInfoList = goals;
    PlayInfo::SetPlayData(data);
  }
  void Open() {
    ASSERT_TRUE(eng.LoadSceneNow("StageList"));
    frames.RunSeconds(SceneChanger::kFadeSeconds + 0.1);  // the fade-in takes the pointer until then
    shop = eng.scene().Find("ScriptManager")->GetComponent<Shop>();
    option = eng.scene().Find("ScriptManager")->GetComponent<Option>();
    ASSERT_NE(shop, nullptr);
    option->ChangeData(false);
  }
  // By path of names from a root, inactive objects too.
  engine::GameObject* At(const std::string& path) {
    const auto slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (const auto& obj : eng.scene().roots()) {
      if (obj->name() != root) continue;
      return slash == std::string::npos ? obj.get() : obj->FindChild(path.substr(slash + 1));
    }
    return nullptr;
  }
  bool Shown(const std::string& path) { return At(path) != nullptr && At(path)->ActiveInHierarchy(); }
  std::string TextAt(const std::string& path) { return At(path)->GetComponent<engine::Text>()->text; }
  void Click(const std::string& path) {
    engine::GameObject* target = At(path);
    ASSERT_NE(target, nullptr) << path;
    engine::UiLayout::LayoutScene(eng.scene(), eng.screenSize());
    const engine::Vec2 at = engine::UiLayout::ScreenCenter(*target);
    const float y = eng.screenSize().y - at.y;  // input positions run downwards
    input.InjectPointer({engine::PointerEvent::Phase::Down, 1, at.x, y});
    frames.RunFrames(1);
    input.InjectPointer({engine::PointerEvent::Phase::Up, 1, at.x, y});
    frames.RunFrames(1);
  }
  void Back() {
    input.InjectKeyTap(SDL_SCANCODE_ESCAPE);
    frames.RunFrames(1);
  }
  // Confirms the open purchase and closes the message it shows.
  void ConfirmAndCloseMessage() {
    Click(kOk);
    EXPECT_TRUE(Shown(kMessage));
    Back();
    EXPECT_FALSE(Shown(kMessage));
  }
  bool Asleep(const std::string& figurePath) {
    return At(figurePath)->GetComponent<engine::Animator>()->GetBool("Sleep");
  }
  std::string TopOfHistory() const {
    return HistoryManager::menuHistory.empty() ? "" : HistoryManager::menuHistory.back().operation();
  }
  std::string Anchor(int n) const { return std::string(kTower) + "/Shop_Pos" + std::to_string(n); }
  std::string FigureUnder(int n) {
    engine::GameObject* anchor = At(Anchor(n));
    return anchor != nullptr && anchor->childCount() == 1 ? anchor->GetChild(0)->name() : "";
  }
  int OwnedCount(const std::string& name) const {
    int count = 0;
    for (const auto& cat : *PlayInfo::GetMyCatInfoList()) count += cat->catName == name ? 1 : 0;
    return count;
  }
  bool SaveFileExists() const { return fs::exists(folder.string() + PlayInfo::GetDataPath()); }
  // An entry's bonus as shown: "-" when its Content is hidden, else hearts, and coins
  // when shown, with the caption's x ("1@-20" hearts only; "2+3@-35" full).
  std::string Bonus(int goal) {
    const std::string entry = std::string(kGoals) + "Goal" + std::to_string(goal) + "/Content/";
    if (!Shown(entry.substr(0, entry.size() - 1))) return "-";
    std::string shown = TextAt(entry + "Text_Heart");
    if (Shown(entry + "Text_Coin")) shown += "+" + TextAt(entry + "Text_Coin");
    const float x = At(entry + "Text_Bonus")->rect()->anchoredPosition().x;
    return shown + "@" + std::to_string(static_cast<int>(x));
  }
  float SelectAlpha(int goal) {
    return At(std::string(kGoals) + "Goal" + std::to_string(goal) + "/Select")->GetComponent<engine::Image>()->color.a;
  }

  fs::path folder;
  engine::Engine eng;
  engine::Input& input = eng.input();
  engine::InputDriver driver{eng, nullptr};
  engine::HeadlessDriver frames{eng, engine::Time::kFixedDeltaTime};  // one physics step a frame
  Shop* shop = nullptr;
  Option* option = nullptr;
};

TEST_F(ShopSceneTest, OwnedCatsStandOnTheAnchorsInListOrderAndOnlyThePlayingCatIsAwake) {
  Own({"Cat4", "Cat1", "Cat7"}, {"Goal1"});
  Open();
  EXPECT_FALSE(Shown(kCatBox));
  EXPECT_FALSE(Shown(kGacha));
  EXPECT_EQ(FigureUnder(1), "Cat4");
  EXPECT_EQ(FigureUnder(2), "Cat1");
  EXPECT_EQ(FigureUnder(3), "Cat7");
  EXPECT_EQ(FigureUnder(4), "");
  Click("Canvas/Button_Shop_Cat");
  EXPECT_TRUE(Shown(kCatBox));
  EXPECT_TRUE(Shown("Canvas/Panel_Asset_Info"));
  EXPECT_EQ(TopOfHistory(), "CloseCatShopBox");
  frames.RunFrames(2);
  EXPECT_TRUE(Asleep(Anchor(1) + "/Cat4"));
  EXPECT_FALSE(Asleep(Anchor(2) + "/Cat1"));
  EXPECT_TRUE(At(Anchor(2) + "/Cat1")->GetComponent<engine::Animator>()->IsCurrentState("Awake"));
  EXPECT_TRUE(At(Anchor(1) + "/Cat4")->GetComponent<engine::Animator>()->IsCurrentState("Sleep"));
  // Choosing by a click on the figure; again on the same cat saves again.
  for (int round = 0; round < 2; ++round) {
    fs::remove_all(folder);
    option->ChangeData(false);
    Click(Anchor(3) + "/Cat7");
    EXPECT_EQ(PlayInfo::GetMyCatName(), "Cat7");
    EXPECT_TRUE(SaveFileExists());
    EXPECT_TRUE(option->isChange);
  }
  EXPECT_FALSE(Asleep(Anchor(3) + "/Cat7"));
  EXPECT_TRUE(Asleep(Anchor(2) + "/Cat1"));
  Back();
  EXPECT_FALSE(Shown(kCatBox));
  EXPECT_FALSE(Shown("Canvas/Panel_Asset_Info"));
  EXPECT_TRUE(HistoryManager::menuHistory.empty());
}

TEST_F(ShopSceneTest, EmeraldsFromDiamondsThenADrawnCatStandsOnTheNextAnchorAndCanBeChosen) {
  Own({"Cat1", "Cat2", "Cat3", "Cat4", "Cat5", "Cat6", "Cat7", "Cat8"}, {"Goal1"});
  PlayInfo::SetDiamond(30);
  Open();
  Click("Canvas/Button_Shop_Cat");
  // Too few emeralds: the draw opens the asset shop; a pack is bought with diamonds.
  Click(kDraw);
  EXPECT_TRUE(Shown(kAssetShop));
  EXPECT_FALSE(Shown(kConfirm));
  Click("Canvas/Panel_Shop_Asset/Panel_Asset_Box/Scroll_Asset/Content_Asset/EMERALD3000/Button_Buy");
  ConfirmAndCloseMessage();
  EXPECT_EQ(PlayInfo::GetDiamond(), 0);
  EXPECT_EQ(PlayInfo::GetEmerald(), 3000);
  EXPECT_FALSE(Shown(kAssetShop));
  // The one cat not owned is offered behind the title "CAT BOX".
  Click(kDraw);
  ASSERT_TRUE(Shown(kConfirm));
  EXPECT_EQ(shop->purchaseGoods, Define::Goods::CAT);
  EXPECT_EQ(shop->purchaseName, "Cat9");
  EXPECT_NE(TextAt("Canvas/Panel_Confirm/Image_Frame/Text_Message").find("CAT BOX"), std::string::npos);
  fs::remove_all(folder);
  Click(kOk);
  EXPECT_FALSE(Shown(kConfirm));
  EXPECT_EQ(PlayInfo::GetEmerald(), 0);
  EXPECT_EQ(OwnedCount("Cat9"), 1);
  EXPECT_EQ(PlayInfo::GetMyCatName(), "Cat1");  // not made the playing cat
  EXPECT_TRUE(SaveFileExists());
  EXPECT_FALSE(Shown(kMessage));  // no message for a cat
  EXPECT_TRUE(shop->isCameraScaleStart);
  EXPECT_TRUE(HistoryManager::isBackDisable);
  EXPECT_EQ(TopOfHistory(), "HideGachaResult");
  // During the 2.2 s of the result neither a tap nor the back key dismisses it.
  frames.RunSeconds(1.4);
  ASSERT_TRUE(Shown(kGacha));
  Click(kGacha);
  Back();
  EXPECT_TRUE(Shown(kGacha));
  const auto* portrait = At(std::string(kGacha) + "/Gacha_Cat")->GetComponent<engine::Image>();
  ASSERT_NE(portrait->overrideSprite, nullptr);
  EXPECT_EQ(portrait->overrideSprite,
            eng.resources().LoadSpriteSheet("Sprites/Cats/Cat9/cat")->Frame(Shop::kPortraitFrame));
  // The tower's own button and price give way to the result, and nothing else is drawn
  // over the NEW CAT! line.
  const auto* drawButton = At("Canvas/Panel_Shop_Cat/Image_Frame/Button_Gacha")->GetComponent<engine::Image>();
  EXPECT_FALSE(drawButton->enabled());
  EXPECT_FALSE(At("Canvas/Panel_Shop_Cat/Image_Frame/Image_Price/Text_Price")->GetComponent<engine::Text>()->enabled());
  frames.RunSeconds(1.0);
  EXPECT_EQ(At(kTower)->transform().localScale().x, 2.0f);
  EXPECT_FALSE(HistoryManager::isBackDisable);
  EXPECT_EQ(FigureUnder(9), "");
  // The back key dismisses it: the new cat sleeps on the ninth anchor; a second tap does
  // nothing; the tower zooms back.
  Back();
  EXPECT_FALSE(Shown(kGacha));
  frames.RunFrames(1);
  EXPECT_TRUE(drawButton->enabled());
  EXPECT_EQ(FigureUnder(9), "Cat9");
  EXPECT_TRUE(Asleep(Anchor(9) + "/Cat9"));
  EXPECT_EQ(TextAt(std::string(kGacha) + "/Text_Cat_Name"), "");
  EXPECT_TRUE(shop->isCameraScaleEnd);
  EXPECT_EQ(TopOfHistory(), "CloseCatShopBox");
  Click(kDraw);  // while zooming out: refused
  EXPECT_FALSE(Shown(kConfirm));
  frames.RunSeconds(Shop::ScaleDuration * 2 + 0.1);
  EXPECT_EQ(At(kTower)->transform().localScale().x, 1.0f);
  // Every cat is owned now.
  Click(kDraw);
  EXPECT_FALSE(Shown(kConfirm));
  EXPECT_TRUE(Shown(kMessage));
  EXPECT_EQ(TextAt("Canvas/Panel_Message/Image_Frame/Text_Message"), Common::GetLocalizedText("NOTHING IN THE BOX"));
  Back();
  // The new cat is chosen by its figure.
  Click(Anchor(9) + "/Cat9");
  EXPECT_EQ(PlayInfo::GetMyCatName(), "Cat9");
  EXPECT_FALSE(Asleep(Anchor(9) + "/Cat9"));
  EXPECT_TRUE(Asleep(Anchor(1) + "/Cat1"));
  Back();
  EXPECT_FALSE(Shown(kCatBox));
  EXPECT_TRUE(HistoryManager::menuHistory.empty());
}

TEST_F(ShopSceneTest, BuyingGoalsRefreshesEveryEntrysBonusAndChoosingMovesTheHighlight) {
  PlayInfo::SetDiamond(100);
  Open();
  Click("Canvas/Button_Shop_Goal");
  ASSERT_TRUE(Shown("Canvas/Panel_Shop_Goal"));
  EXPECT_EQ(TopOfHistory(), "CloseGoalShopBox");
  // Goal points 0: the owned free goal adds nothing; each goal on sale would add a heart.
  const std::vector<std::string> before = {"-", "1@-20", "1@-20", "1@-20", "1@-20", "1@-20"};
  for (int g = 1; g <= 6; ++g) EXPECT_EQ(Bonus(g), before[g - 1]) << g;
  EXPECT_EQ(SelectAlpha(1), 1.0f);
  EXPECT_FALSE(Shown(std::string(kGoals) + "Goal1/Button_Buy"));
  EXPECT_FALSE(Shown(std::string(kGoals) + "Goal1/Button_Choice"));
  EXPECT_EQ(At(std::string(kGoals) + "Goal6")->rect()->anchoredPosition().x, 80.0f + 5 * 160.0f);
  const auto colour = At(std::string(kGoals) + "Goal1")->GetComponent<engine::Image>()->color;
  EXPECT_NEAR(colour.r, 0xBD / 255.0f, 1e-4);
  EXPECT_NEAR(colour.g, 0x51 / 255.0f, 1e-4);
  EXPECT_NEAR(colour.b, 0x5A / 255.0f, 1e-4);
  const struct {
    int goal;
    int diamondsAfter;
    std::vector<std::string> bonus;  // every entry after the purchase
  } purchases[] = {
      {2, 50, {"1@-20", "1@-20", "2@-20", "2@-20", "2@-20", "2@-20"}},
      {3, 0, {"2@-20", "2@-20", "2@-20", "2+3@-35", "2+3@-35", "2+3@-35"}},
  };
  for (const auto& p : purchases) {
    SCOPED_TRACE(p.goal);
    const std::string entry = std::string(kGoals) + "Goal" + std::to_string(p.goal);
    Click(entry + "/Button_Buy");
    ASSERT_TRUE(Shown(kConfirm));
    EXPECT_EQ(shop->purchaseGoods, Define::Goods::GOAL);
    EXPECT_EQ(shop->purchasePrice, 50);
    fs::remove_all(folder);
    ConfirmAndCloseMessage();
    EXPECT_EQ(PlayInfo::GetDiamond(), p.diamondsAfter);
    EXPECT_TRUE(SaveFileExists());
    EXPECT_TRUE(option->isChange);
    EXPECT_FALSE(Shown(entry + "/Block"));
    EXPECT_FALSE(Shown(entry + "/Button_Buy"));
    EXPECT_TRUE(Shown(entry + "/Button_Choice"));
    for (int g = 1; g <= 6; ++g) EXPECT_EQ(Bonus(g), p.bonus[static_cast<std::size_t>(g - 1)]) << g;
  }
  EXPECT_EQ(PlayInfo::GetMyGoalName(), "Goal1");  // bought, not chosen
  // Choosing: one highlight, the other owned entries offer their choose button.
  for (int round = 0; round < 2; ++round) {
    Click(std::string(kGoals) + (round == 0 ? "Goal2/Button_Choice" : "Goal3/Button_Choice"));
  }
  EXPECT_EQ(PlayInfo::GetMyGoalName(), "Goal3");
  for (int g = 1; g <= 6; ++g) EXPECT_EQ(SelectAlpha(g), g == 3 ? 1.0f : 0.0f) << g;
  EXPECT_TRUE(Shown(std::string(kGoals) + "Goal1/Button_Choice"));
  EXPECT_TRUE(Shown(std::string(kGoals) + "Goal2/Button_Choice"));
  EXPECT_FALSE(Shown(std::string(kGoals) + "Goal3/Button_Choice"));
  // No diamonds left: the next goal (scrolled into view) opens the asset shop; back
  // closes it, then the shop, and the list starts at its beginning again.
  shop->goalShop->rect()->SetAnchoredPosition({shop->goalWidth * 0.5f - 320.0f, 0.0f});
  Click(std::string(kGoals) + "Goal4/Button_Buy");
  EXPECT_FALSE(Shown(kConfirm));
  EXPECT_TRUE(Shown(kAssetShop));
  Back();
  EXPECT_FALSE(Shown(kAssetShop));
  EXPECT_TRUE(Shown("Canvas/Panel_Shop_Goal"));
  Back();
  EXPECT_FALSE(Shown("Canvas/Panel_Shop_Goal"));
  EXPECT_FALSE(Shown("Canvas/Panel_Asset_Info"));
  EXPECT_EQ(shop->goalShop->rect()->anchoredPosition().x, shop->goalWidth * 0.5f);
  EXPECT_TRUE(HistoryManager::menuHistory.empty());
}

TEST_F(ShopSceneTest, OkWithTooLittleChangesNothingAndKeepsTheConfirmationOpen) {
  const struct {
    const char* what;
    const char* openBox;
    const char* offer;
    int price;
    void (*setBalance)(int);
    int (*balance)();
  } cases[] = {
      {"cat", "Canvas/Button_Shop_Cat", kDraw, Define::CatGachaPrice, PlayInfo::SetEmerald, PlayInfo::GetEmerald},
      {"goal", "Canvas/Button_Shop_Goal", "Canvas/Panel_Shop_Goal/Image_Frame/Scroll_Goal/Content_Goal/Goal2/Button_Buy",
       50, PlayInfo::SetDiamond, PlayInfo::GetDiamond},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.setBalance(c.price);  // exactly enough to be offered
    Click(c.openBox);
    Click(c.offer);
    ASSERT_TRUE(Shown(kConfirm));
    const std::string shown = TextAt("Canvas/Panel_Confirm/Image_Frame/Text_Message");
    c.setBalance(c.price - 1);  // spent meanwhile
    fs::remove_all(folder);
    Click(kOk);
    EXPECT_EQ(c.balance(), c.price - 1);
    EXPECT_TRUE(Shown(kConfirm));
    EXPECT_EQ(TextAt("Canvas/Panel_Confirm/Image_Frame/Text_Message"), shown);
    EXPECT_FALSE(Shown(kMessage));
    EXPECT_FALSE(Shown(kGacha));
    EXPECT_FALSE(SaveFileExists());
    EXPECT_EQ(PlayInfo::GetMyCatInfoList()->size(), 1u);
    EXPECT_EQ(PlayInfo::GetMyGoalInfoList()->size(), 1u);
    // Back cancels the confirmation, then closes the box.
    Back();
    EXPECT_FALSE(Shown(kConfirm));
    Back();
    EXPECT_TRUE(HistoryManager::menuHistory.empty());
    // One short from the start: the asset shop opens instead of the confirmation.
    Click(c.openBox);
    Click(c.offer);
    EXPECT_FALSE(Shown(kConfirm));
    EXPECT_TRUE(Shown(kAssetShop));
    Back();
    Back();
    EXPECT_TRUE(HistoryManager::menuHistory.empty());
  }
}

TEST_F(ShopSceneTest, SavedListsWithUnknownAndDuplicateNamesStillOpenAndNeverGrantTwice) {
  Own({"Cat3", "Cat99", "Cat3", "Cat1"}, {"Goal1", "GoalX", "Goal2", "Goal2"});
  engine::LogCapture log;  // from the shop's build on
  PlayInfo::SetEmerald(30000);
  PlayInfo::SetDiamond(500);
  Open();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Not exist cat info"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cat3 is owned twice"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Not exist goal info"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Goal2 is owned twice"));
  EXPECT_EQ(FigureUnder(1), "Cat3");
  EXPECT_EQ(FigureUnder(2), "Cat1");
  EXPECT_EQ(FigureUnder(3), "");
  // The owned goal shows as owned, once chosen, once highlighted.
  Click("Canvas/Button_Shop_Goal");
  const std::string goal2 = std::string(kGoals) + "Goal2";
  EXPECT_FALSE(Shown(goal2 + "/Block"));
  EXPECT_FALSE(Shown(goal2 + "/Button_Buy"));
  Click(goal2 + "/Button_Choice");
  EXPECT_EQ(PlayInfo::GetMyGoalName(), "Goal2");
  for (int g = 1; g <= 6; ++g) EXPECT_EQ(SelectAlpha(g), g == 2 ? 1.0f : 0.0f) << g;
  EXPECT_FALSE(Shown(goal2 + "/Button_Choice"));
  // An owned goal or cat offered anyway (as a stale confirmation would) is not charged
  // and not granted again.
  const struct {
    Define::Goods goods;
    const char* name;
    Define::Asset asset;
  } stale[] = {{Define::Goods::GOAL, "Goal2", Define::Asset::DIAMOND},
               {Define::Goods::CAT, "Cat3", Define::Asset::EMERALD},
               {Define::Goods::CAT, "Cat1", Define::Asset::EMERALD}};
  for (const auto& s : stale) {
    SCOPED_TRACE(s.name);
    shop->DisplayConfirm(s.goods, s.name, "CAT BOX", s.asset, 50);
    Click(kOk);
    EXPECT_FALSE(Shown(kConfirm));
    EXPECT_EQ(PlayInfo::GetEmerald(), 30000);
    EXPECT_EQ(PlayInfo::GetDiamond(), 500);
    EXPECT_EQ(PlayInfo::GetMyGoalInfoList()->size(), 4u);
    EXPECT_EQ(PlayInfo::GetMyCatInfoList()->size(), 4u);
  }
  Back();
  // Draws never offer an owned cat; each new cat takes the next free anchor.
  Click("Canvas/Button_Shop_Cat");
  for (int anchor = 3; anchor <= 9; ++anchor) {
    SCOPED_TRACE(anchor);
    Click(kDraw);
    ASSERT_TRUE(Shown(kConfirm));
    const std::string drawn = shop->purchaseName;
    EXPECT_EQ(OwnedCount(drawn), 0);
    Click(kOk);
    frames.RunSeconds(Shop::kGachaOpenSeconds + Shop::kGachaShowSeconds + 0.1);
    Click(kGacha);
    EXPECT_EQ(FigureUnder(anchor), drawn);
    EXPECT_EQ(OwnedCount(drawn), 1);
    frames.RunSeconds(Shop::ScaleDuration * 2 + 0.1);
  }
  Click(kDraw);
  EXPECT_EQ(TextAt("Canvas/Panel_Message/Image_Frame/Text_Message"), Common::GetLocalizedText("NOTHING IN THE BOX"));
  EXPECT_EQ(PlayInfo::GetEmerald(), 30000 - 7 * Define::CatGachaPrice);
}

}  // namespace
