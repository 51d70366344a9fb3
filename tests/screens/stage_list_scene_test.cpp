// The "StageList" scene as the game ships it, run headless: stage buttons, the page of
// the current stage, the counters, the advert countdown, the boxes and the ready box.
#include "screens/stage_list.h"

#include <SDL.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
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
#include "platform/clock.h"
#include "platform/data_folder.h"
#include "screens/ready.h"
#include "screens/scroll_snap_rect.h"

namespace {

namespace fs = std::filesystem;

// Progress to seed for one stage. Open() builds the stage name from the number, so 7 becomes
// "Stage7".
struct Entry {
  int number;
  int stars;
  bool isClear;
};

// Loads the shipped scene into an engine of its own and drives it frame by frame. PlayInfo,
// HistoryManager and Common hold static state, so SetUp clears it before a test and TearDown
// clears it again after. A test seeds PlayInfo, calls Open() and then works through stage, ready
// and the click helpers.
class StageListTest : public ::testing::Test {
 protected:
  // The data folder for this test; the one before it comes back with the fixture.
  std::optional<engine::DataFolder::Override> dataFolder_;

  void SetUp() override {
    engine::Log::SetEchoToConsole(false);
    // The process id keeps test processes that run side by side out of each other's folder. The
    // remove_all below clears what an earlier run with the same id may have left.
    folder = fs::temp_directory_path() / ("catdash-stagelist-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    dataFolder_.emplace(folder.string());
    PlayInfo::Reset();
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
    // The static pointer refers to this fixture's engine, which is destroyed with the fixture, so
    // it must not outlive it.
    Common::assetResources = nullptr;
    Common::localizedText.reset();
    Common::isInitComplete = false;
    PlayInfo::Reset();
    fs::remove_all(folder);
  }

  // Progress goes in before the scene loads, so the components find it when they start. Without
  // `current`, the current stage is left as PlayInfo has it. A second call loads the scene afresh
  // and sets stage and ready again, so pointers taken from the earlier scene are stale after it.
  void Open(const std::vector<Entry>& entries, std::optional<std::string> current = std::nullopt) {
    for (const Entry& e : entries) {
      PlayInfo::SetStageClearInfo(
          std::make_shared<Define::StageClearInfo>(e.number, "Stage" + std::to_string(e.number), e.stars, e.isClear));
    }
    if (current) PlayInfo::SetCurrentStage(*current);
    ASSERT_TRUE(eng.LoadSceneNow("StageList"));
    frames.RunSeconds(SceneChanger::kFadeSeconds + 0.1);  // the fade-in takes the pointer until then
    stage = eng.scene().Find("ScriptManager")->GetComponent<Stage>();
    ready = eng.scene().Find("ScriptManager")->GetComponent<Ready>();
  }
  // Returns the first object with that name, inactive ones included: the tests use it to reach
  // locked stage buttons and closed panels. Gives nullptr when no object matches.
  engine::GameObject* Object(const std::string& name) {
    for (engine::GameObject* obj : eng.scene().AllObjects(true)) {
      if (obj->name() == name) return obj;
    }
    return nullptr;
  }
  // An object counts as shown when it and its parents are active. A missing object counts as not
  // shown, so a false result does not tell a hidden object from one that is absent.
  bool Shown(const std::string& name) { return Object(name) != nullptr && Object(name)->ActiveInHierarchy(); }
  std::string TextOf(const std::string& name) { return Object(name)->GetComponent<engine::Text>()->text; }
  std::string MessageText() {
    return Object("Panel_Message")->FindDescendant("Text_Message")->GetComponent<engine::Text>()->text;
  }
  // Lays the scene out first, because the centre is taken from the current layout and panels may
  // have opened since the last frame. Press and release go into separate frames, so one click
  // moves the scene on by two frames.
  void Click(const std::string& name) {
    engine::UiLayout::LayoutScene(eng.scene(), eng.screenSize());
    const engine::Vec2 at = engine::UiLayout::ScreenCenter(*Object(name));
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
  // Reads the name of each pending back action, in the order menuHistory holds them, without
  // running Back.
  std::vector<std::string> History() const {
    std::vector<std::string> names;
    for (const auto& action : HistoryManager::menuHistory) names.push_back(action.operation());
    return names;
  }

  fs::path folder;
  engine::Engine eng;
  // Members are initialised in the order they are declared, and input, driver and frames use eng
  // in their initialisers, so eng has to stay above them.
  engine::Input& input = eng.input();
  engine::InputDriver driver{eng, nullptr};
  engine::HeadlessDriver frames{eng, engine::Time::kFixedDeltaTime};  // one physics step a frame
  // Null until Open() has loaded the scene; both belong to objects of that scene, not to the
  // fixture.
  Stage* stage = nullptr;
  Ready* ready = nullptr;
};

using Names = std::vector<std::string>;

// A page holds ten stages: stage 10 is still on page 1 and stage 11 opens page 2. A stored current
// stage that is not among the open ones, such as "Stage99", is replaced by the last open stage.
TEST_F(StageListTest, OpenStagesGetButtonsStarsAndThePageOfTheCurrentStage) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::optional<std::string> current;
    std::string shownCurrent;
    int page;
  };
  std::vector<Entry> ten, eleven;
  // Stars run 1, 2, 3, 0 and start over, so stages 4 and 8 are open but not cleared. The loop puts
  // only stage 11 into `eleven`; the insert below adds the first ten in front, which keeps the
  // entries in stage order.
  for (int n = 1; n <= 11; ++n) (n <= 10 ? ten : eleven).push_back({n, n % 4, n % 4 > 0});
  eleven.insert(eleven.begin(), ten.begin(), ten.end());
  const Case cases[] = {
      {"a new player", {{1, 0, false}}, std::nullopt, "Stage1", 1},
      {"stage 10 is on the first page", ten, "Stage10", "Stage10", 1},
      {"stage 11 is on the second page", eleven, "Stage11", "Stage11", 2},
      {"an unknown current stage becomes the furthest open one", eleven, "Stage99", "Stage11", 2},
      {"an older stage shows its own page", eleven, "Stage3", "Stage3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayInfo::Reset();
    Open(c.entries, c.current);
    const int last = c.entries.back().number;
    EXPECT_EQ(stage->lastStageNumber, last);
    EXPECT_EQ(PlayInfo::GetLastStageNumber(), last > 1 ? last : 0);  // stage 1 alone changes nothing
    EXPECT_EQ(*PlayInfo::GetCurrentStage()->stageName, c.shownCurrent);
    EXPECT_EQ(stage->pageNumber, c.page);
    auto* paging = Object("Scroll_Level")->GetComponent<ScrollSnapRect>();
    // Stage counts pages from 1 and the scroll view from 0, so page 2 is index 1 there.
    EXPECT_EQ(paging->currentPage(), c.page - 1);
    EXPECT_FLOAT_EQ(stage->listObject->rect()->anchoredPosition().x, paging->PagePosition(c.page - 1).x);

    EXPECT_EQ(stage->stageList.size(), 50u);
    // The 50 buttons all exist in the scene; a stage that is not open has its button inactive
    // instead of missing.
    for (int n = 1; n <= 50; ++n) {
      const bool open = n <= last;
      engine::GameObject* button = Object("Stage" + std::to_string(n));
      EXPECT_EQ(button->activeSelf(), open) << n;
      // Works because the entries start at stage 1 and have no gaps, so stage n sits at index n -
      // 1.
      const int stars = open ? c.entries[static_cast<std::size_t>(n - 1)].stars : 0;
      for (int s = 1; s <= 3; ++s) {
        engine::GameObject* star = button->FindChild("Star" + std::to_string(s));
        // A button gets at most one star child, named after the count. Stage 7 has 7 % 4 = 3
        // stars, so it has "Star3" with sprite list_star_2 and neither "Star1" nor "Star2"; stage
        // 4 has 0 stars and no such child.
        ASSERT_EQ(star != nullptr, s == stars) << n << " star " << s;
        if (star == nullptr) continue;
        EXPECT_EQ(star->GetComponent<engine::Image>()->sprite->name, "list_star_" + std::to_string(s - 1));
        EXPECT_EQ(star->rect()->anchoredPosition(), (engine::Vec2{0.0f, 12.0f}));
        EXPECT_EQ(star->rect()->sizeDelta(), (engine::Vec2{48.0f, 16.0f}));
      }
    }
  }
}

// A tap on a locked stage must leave the current stage, the ready box and the back history as they
// were. A tap on an open one changes all three.
TEST_F(StageListTest, OnlyOpenStagesCanBePicked) {
  Open({{1, 0, false}, {2, 1, true}}, "Stage2");
  Click("Image_Locked3");  // the padlock where stage 3 will be
  EXPECT_FALSE(Shown("Panel_Ready"));
  EXPECT_EQ(*PlayInfo::GetCurrentStage()->stageName, "Stage2");
  EXPECT_TRUE(History().empty());

  Click("Stage1");
  EXPECT_EQ(*PlayInfo::GetCurrentStage()->stageName, "Stage1");
  EXPECT_TRUE(Shown("Panel_Ready"));
  EXPECT_TRUE(Shown("Panel_Asset_Info"));
  EXPECT_EQ(TextOf("Text_Stage"), "STAGE 1");
  // The open box has put its own closing action on the history, which is what the back key will
  // run.
  EXPECT_EQ(History(), (Names{"CloseReadyBox"}));
}

TEST_F(StageListTest, CountersRollTowardsTheRealValuesEverySecondStep) {
  Open({{1, 0, false}});
  PlayInfo::SetDiamond(100);
  Names seen;
  // Equal readings in a row are dropped, so the list holds the values passed through and not how
  // long each one stood.
  for (int step = 0; step < 16; ++step) {
    frames.RunFrames(1);
    const std::string now = TextOf("Text_Diamond");
    if (seen.empty() || seen.back() != now) seen.push_back(now);
  }
  // Each change adds half of what is missing, rounded down: 100 - 75 = 25 gives 12 and so 87, then
  // 13 gives 6 and 93, then 7 gives 3 and 96. The last gap of 4 is closed in one go, otherwise the
  // text would creep towards 100.
  EXPECT_EQ(seen, (Names{"0", "50", "75", "87", "93", "96", "100"}));

  // The ready box's reservation counts as spent.
  PlayInfo::SetEmerald(500);
  Click("Stage1");
  ready->ToggleShield();
  ready->ToggleClaw();
  // Two items at 100 each are reserved, so the counter heads for 500 - 200 = 300 although PlayInfo
  // still holds 500.
  ASSERT_EQ(ready->GetTempEmerald(), 200);
  frames.RunFrames(40);
  EXPECT_EQ(TextOf("Text_Emerald"), "300");
  ready->ToggleClaw();  // unchosen: its 100 come back
  frames.RunFrames(40);
  EXPECT_EQ(TextOf("Text_Emerald"), "400");
}

// The clock is held at one moment, so the remaining time cannot shrink while frames run and the
// texts can be compared exactly. Minutes and seconds are padded to two digits: 7 seconds read
// "00:07".
TEST_F(StageListTest, TheAdvertButtonShowsTheWaitingTime) {
  const engine::DateTime now = engine::DateTime::Now();
  engine::Clock::ScopedOverride clock([now] { return now; });
  struct Case {
    const char* what;
    std::int64_t nextRewardTime;
    bool shown;
    const char* text;
  };
  const Case cases[] = {
      {"no wait", 0, false, nullptr},
      {"a wait that is over", now.Ticks() - engine::DateTime::kTicksPerSecond, false, nullptr},
      {"19 min 5 s to go", now.Ticks() + 19 * engine::DateTime::kTicksPerMinute + 5 * engine::DateTime::kTicksPerSecond,
       true, "19:05"},
      {"a few seconds to go", now.Ticks() + 7 * engine::DateTime::kTicksPerSecond, true, "00:07"},
  };
  Open({{1, 0, false}});
  for (const Case& c : cases) {
    PlayInfo::SetNextRewardTime(c.nextRewardTime);
    frames.RunFrames(2);
    EXPECT_EQ(Shown("Text_AD"), c.shown) << c.what;
    if (c.text != nullptr) {
      EXPECT_EQ(TextOf("Text_AD"), c.text) << c.what;
    }
  }
}

// The type is compared with its exact capitals: "Emerald" opens the panel but lights neither icon.
// Closing the panel also hides the currency panel that came up with it, which leaves the scene
// ready for the next case.
TEST_F(StageListTest, TheRewardPanelShowsTheIconOfItsCurrency) {
  struct Case {
    const char* type;
    bool diamond;
    bool emerald;
  };
  const Case cases[] = {{"DIAMOND", true, false}, {"EMERALD", false, true}, {"Emerald", false, false}};
  Open({{1, 0, false}});
  for (const Case& c : cases) {
    stage->DisplayRewardInfo(c.type, 50);
    EXPECT_TRUE(Shown("Panel_Reward")) << c.type;
    EXPECT_TRUE(Shown("Panel_Asset_Info")) << c.type;
    engine::GameObject* panel = Object("Panel_Reward");
    EXPECT_EQ(panel->FindDescendant("Image_Diamond")->activeSelf(), c.diamond) << c.type;
    EXPECT_EQ(panel->FindDescendant("Image_Emerald")->activeSelf(), c.emerald) << c.type;
    EXPECT_EQ(TextOf("Text_Reward"), "+ 50");
    Click("Button_Reward_Close");
    EXPECT_FALSE(Shown("Panel_Reward")) << c.type;
    EXPECT_FALSE(Shown("Panel_Asset_Info")) << c.type;
  }
}

TEST_F(StageListTest, MessagesAreLocalizedAndTheBackKeyClosesThem) {
  // Set before Open() so that the scene starts in Korean and the key "START" reads as Korean text.
  PlayInfo::SetLanguage(Define::Language::KR);
  Open({{1, 0, false}});
  stage->DisplayMessage("START");
  EXPECT_TRUE(Shown("Panel_Message"));
  EXPECT_EQ(MessageText(), "시작");
  EXPECT_EQ(History(), (Names{"HideMessage"}));
  Back();
  EXPECT_FALSE(Shown("Panel_Message"));
  // Closing empties the text as well as hiding the panel, and takes the HideMessage entry off the
  // history.
  EXPECT_EQ(MessageText(), "");
  EXPECT_TRUE(History().empty());

  stage->DisplayBlock();
  EXPECT_TRUE(Shown("Panel_Block"));
  stage->HideBlock();
  EXPECT_FALSE(Shown("Panel_Block"));
}

// An item costs 100 and is granted when the emeralds not yet reserved cover it. With 150 the
// shield leaves 50, so the claw is refused. Tapping a chosen item again frees its 100: 300 with
// shield, claw, shield ends with just the claw reserved.
TEST_F(StageListTest, TheReadyBoxReservesItemsTheEmeraldsCover) {
  enum Pick { SHIELD, CLAW };
  struct Case {
    const char* what;
    int emeralds;
    std::vector<Pick> picks;
    bool shield;
    bool claw;
    int reserved;
    bool shopOpened;
  };
  const Case cases[] = {
      {"150: the shield, not the claw as well", 150, {SHIELD, CLAW}, true, false, 100, true},
      {"0: nothing", 0, {CLAW}, false, false, 0, true},
      {"exactly 100: one item", 100, {SHIELD}, true, false, 100, false},
      {"both", 200, {SHIELD, CLAW}, true, true, 200, false},
      {"a second tap gives it back", 300, {SHIELD, CLAW, SHIELD}, false, true, 100, false},
  };
  Open({{1, 0, false}});
  // The cases share one loaded scene, so each has to end with its boxes closed, nothing reserved
  // and an empty history, or the next one starts from the wrong state.
  for (const Case& c : cases) {
    PlayInfo::SetEmerald(c.emeralds);
    Click("Stage1");
    for (Pick p : c.picks) Click(p == SHIELD ? "Button_Item_Shield" : "Button_Item_Claw");
    // The currency panel at the top: the title ribbon under it gives way.
    EXPECT_TRUE(Shown("Panel_Asset_Info")) << c.what;
    EXPECT_FALSE(Object("Image_Title")->GetComponent<engine::Image>()->enabled()) << c.what;
    EXPECT_EQ(ready->isUseShield, c.shield) << c.what;
    EXPECT_EQ(ready->isUseClaw, c.claw) << c.what;
    EXPECT_EQ(ready->GetTempEmerald(), c.reserved) << c.what;
    // Short of emeralds, the reason comes first; the shop opens once it is read.
    EXPECT_FALSE(Shown("Panel_Shop_Asset")) << c.what;
    EXPECT_EQ(Shown("Panel_Message"), c.shopOpened) << c.what;
    if (c.shopOpened) {
      EXPECT_EQ(MessageText(), Common::GetLocalizedText(Ready::kNotEnoughEmeraldsKey)) << c.what;
      EXPECT_NE(MessageText(), std::string(Ready::kNotEnoughEmeraldsKey)) << "a localised text, not the key";
      Click("Button_Message_Close");
      EXPECT_FALSE(Shown("Panel_Message")) << c.what;
    }
    EXPECT_EQ(Shown("Panel_Shop_Asset"), c.shopOpened) << c.what;
    // The button's look comes from overrideSprite: being chosen moves the picture number up by 2,
    // from 0 to 2 for the shield and from 1 to 3 for the claw.
    auto look = [&](const char* button) {
      return Object(button)->GetComponent<engine::Image>()->overrideSprite->name;
    };
    EXPECT_EQ(look("Button_Item_Shield"), c.shield ? "stage_ready_buttons_2" : "stage_ready_buttons_0") << c.what;
    EXPECT_EQ(look("Button_Item_Claw"), c.claw ? "stage_ready_buttons_3" : "stage_ready_buttons_1") << c.what;
    // Back closes the newest box first: the asset shop, then the ready box.
    if (c.shopOpened) Back();
    EXPECT_FALSE(Shown("Panel_Shop_Asset")) << c.what;
    Back();
    EXPECT_FALSE(Shown("Panel_Ready")) << c.what;
    EXPECT_FALSE(Shown("Panel_Asset_Info")) << c.what;
    // The title ribbon is checked one frame after the close, to give the scene an update in which
    // to bring it back.
    frames.RunFrames(1);
    EXPECT_TRUE(Object("Image_Title")->GetComponent<engine::Image>()->enabled()) << c.what;
    EXPECT_EQ(ready->GetTempEmerald(), 0) << c.what;
    EXPECT_EQ(PlayInfo::GetEmerald(), c.emeralds) << c.what;  // closing charges nothing
    EXPECT_FALSE(PlayInfo::GetShield()) << c.what;
    EXPECT_TRUE(History().empty()) << c.what;
  }
}

// Choosing items only reserves emeralds; Start is the step that takes them, here 250 - 2 * 100 =
// 50, and marks both items as owned. Stage 1 is picked although stage 2 is open, so the last check
// shows that the pick decides which stage is played.
TEST_F(StageListTest, StartChargesTheItemsSavesAndFadesToTheStage) {
  Open({{1, 3, true}, {2, 0, false}});
  PlayInfo::SetEmerald(250);
  Click("Stage1");
  Click("Button_Item_Shield");
  Click("Button_Item_Claw");
  Click("Button_Start");
  EXPECT_FALSE(Shown("Panel_Ready"));
  EXPECT_TRUE(History().empty());
  EXPECT_FALSE(stage->isUpdate);
  EXPECT_EQ(PlayInfo::GetEmerald(), 50);
  EXPECT_TRUE(PlayInfo::GetShield());
  EXPECT_TRUE(PlayInfo::GetClaw());
  // The data path brings its own leading slash, so plain string joining gives the full file name.
  EXPECT_TRUE(fs::exists(folder.string() + PlayInfo::GetDataPath()));
  EXPECT_TRUE(Shown("SceneChanger"));
  // The fade ends by asking for the scene "Stage" (the script test plays it).
  EXPECT_EQ(eng.pendingSceneName(), "");
  // The request comes only once the fade is over, which is why the pending name was still empty
  // above; the wait gives up after 120 frames.
  EXPECT_TRUE(frames.RunUntil([this] { return eng.pendingSceneName() == "Stage"; }, 120));
  EXPECT_EQ(*PlayInfo::GetCurrentStage()->stageName, "Stage1");
}

}  // namespace
