// The shipped stage scene and the templates it plays with hand each component the objects
// it works with: a field left unset stays null, and the box or button it stands for would
// never open, light or answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "stage/boss.h"
#include "stage/clear_screen.h"
#include "stage/play_manager.h"
#include "stage/player.h"
#include "stage/stage_recap.h"
#include "stage_test_run.h"

namespace {

// One expected link, checked by ExpectWired. The names are borrowed pointers, so strings built at
// run time must outlive that call; field serves only to label a failure.
struct Wire {
  const char* field;
  const engine::GameObject* object;
  const char* name;    // the object it must be
  const char* parent;  // and the object it sits on
};

// Lets a field that holds a component stand in the same table as one that holds an object. An
// unset component comes out as null, so it is reported under its field name instead of crashing
// the test.
const engine::GameObject* Of(const engine::Component* c) { return c != nullptr ? &c->gameObject() : nullptr; }

// Checks the parent as well as the name because names repeat: six different buttons each have a
// child called Image_Key, and only the parent tells a swapped pair apart. A null object or parent
// ends this call at that entry, leaving later entries unchecked, but the calling test goes on.
void ExpectWired(const std::vector<Wire>& wires) {
  for (const Wire& w : wires) {
    ASSERT_NE(w.object, nullptr) << w.field;
    EXPECT_EQ(w.object->name(), w.name) << w.field;
    ASSERT_NE(w.object->parent(), nullptr) << w.field;
    EXPECT_EQ(w.object->parent()->name(), w.parent) << w.field;
  }
}

TEST(StageWiring, TheStageSceneHandsThePlayManagerItsScreen) {
  stage_test::StageRun run({});
  PlayManager& pm = run.pm();
  // The fields are read only once set-up is done. StageRun's constructor has already run one
  // frame, which has to be enough for that.
  ASSERT_TRUE(pm.isSetUpDone());
  ASSERT_NE(pm.sceneChanger, nullptr);
  EXPECT_EQ(pm.sceneChanger->name(), "SceneChanger");
  // The scene changer sits at the top of the scene, so it is checked by hand: ExpectWired insists
  // on a parent.
  EXPECT_EQ(pm.sceneChanger->parent(), nullptr);
  ASSERT_NE(pm.canvasStage, nullptr);
  EXPECT_EQ(pm.canvasStage->name(), "Canvas_Stage");
  // Fields that hold a component, such as coinCounter, go through Of; the others are objects
  // already. The table also covers nesting, for example Panel_Fail_Box inside Panel_Fail inside
  // Canvas_Stage.
  ExpectWired({{"pauseButton", pm.pauseButton, "Button_Pause", "Canvas_Stage"},
               {"failPopup", pm.failPopup, "Panel_Fail", "Canvas_Stage"},
               {"failBox", pm.failBox, "Panel_Fail_Box", "Panel_Fail"},
               {"pausePopup", pm.pausePopup, "Panel_Pause", "Canvas_Stage"},
               {"pauseBox", pm.pauseBox, "Panel_Pause_Box", "Panel_Pause"},
               {"tutorialPopup", pm.tutorialPopup, "Panel_Tutorial", "Canvas_Stage"},
               {"tutorialBox", pm.tutorialBox, "Image_Tutorial", "Panel_Tutorial"},
               {"buttonBlock", pm.buttonBlock, "Panel_Block", "Canvas_Button"},
               {"hintButton", pm.hintButton, "Button_Hint", "Canvas_Button"},
               {"rewardBox", pm.rewardBox, "Panel_Reward", "Canvas_Stage"},
               {"heartBox", pm.heartBox, "Panel_Heart", "Canvas_Stage"},
               {"coinCounter", Of(pm.coinCounter), "Text_Coin", "Image_Coin_Plate"},
               {"totalCoinText", Of(pm.totalCoinText), "Text_Total_Coin", "Image_Coin_Plate"},
               {"coinIcon", pm.coinIcon, "Image_Coin", "Image_Coin_Plate"},
               {"crouchButton", pm.crouchButton, "Button_Crouch", "Canvas_Button"},
               {"hideButton", pm.hideButton, "Button_Hide", "Canvas_Button"},
               {"attackButton", pm.attackButton, "Button_Attack", "Canvas_Button"},
               {"jumpButton", pm.jumpButton, "Button_Jump", "Canvas_Button"},
               {"controlPanel", pm.controlPanel, "Canvas_Button", "Canvas_Stage"},
               {"resumeButton", pm.resumeButton, "Button_Pause_Resume", "Panel_Pause_Box"},
               {"pauseRestartButton", pm.pauseRestartButton, "Button_Pause_Restart", "Panel_Pause_Box"},
               {"pauseListButton", pm.pauseListButton, "Button_Pause_List", "Panel_Pause_Box"},
               {"failRestartButton", pm.failRestartButton, "Button_Fail_Restart", "Panel_Fail_Box"},
               {"failListButton", pm.failListButton, "Button_Fail_List", "Panel_Fail_Box"},
               {"countdownPanel", pm.countdownPanel, "Panel_Countdown", "Canvas_Stage"},
               {"stageTitle", Of(pm.stageTitle), "Text_Stage", "Panel_Countdown"},
               {"stageTitleShadow", Of(pm.stageTitleShadow), "Text_Stage_Shadow", "Panel_Countdown"},
               {"countdownText", Of(pm.countdownText), "Text_Countdown", "Panel_Countdown"},
               {"jumpKeyCap", pm.jumpKeyCap, "Image_Key", "Button_Jump"},
               {"attackKeyCap", pm.attackKeyCap, "Image_Key", "Button_Attack"},
               {"crouchKeyCap", pm.crouchKeyCap, "Image_Key", "Button_Crouch"},
               {"hideKeyCap", pm.hideKeyCap, "Image_Key", "Button_Hide"},
               {"pauseKeyCap", pm.pauseKeyCap, "Image_Key", "Button_Pause"},
               {"hintKeyCap", pm.hintKeyCap, "Image_Key", "Button_Hint"}});
}

TEST(StageWiring, TheCatTemplateHandsTheSensorsTheirMarkers) {
  stage_test::StageRun run({});
  // Taken from the cat the play manager holds, so the test sees the markers the running stage
  // uses, each a direct child of Player.
  const CatMarkers& m = run.cat().markers;
  ExpectWired({{"ceilingCheck", m.ceilingCheck, "CeilingCheck", "Player"},
               {"groundCheck", m.groundCheck, "GroundCheck", "Player"},
               {"returnCheckTop", m.returnCheckTop, "ReturnCheckTop", "Player"},
               {"returnCheckBottom", m.returnCheckBottom, "ReturnCheckBottom", "Player"},
               {"returnCheckTopBack", m.returnCheckTopBack, "ReturnCheckTopBack", "Player"},
               {"returnCheckBottomBack", m.returnCheckBottomBack, "ReturnCheckBottomBack", "Player"}});
}

TEST(StageWiring, EveryBossThrowsFromItsLauncherAndDropsTheBearAtItsMark) {
  stage_test::StageRun run({});
  // The prefabs are numbered from 1, so the paths run from Boss1 to Boss5. All five instances stay
  // in the same scene until the run ends.
  for (int n = 1; n <= 5; ++n) {
    const std::string path = "Prefabs/Enemies/Boss" + std::to_string(n);
    engine::GameObject* made = run.scene().Instantiate(path);
    ASSERT_NE(made, nullptr) << path;
    // Renaming the instance to its path gives the parent check a known and distinct name. For n =
    // 3 the launcher must sit on an object called Prefabs/Enemies/Boss3, so a launcher belonging
    // to another boss would fail.
    made->SetName(path);
    auto* boss = made->GetComponent<Boss>();
    ASSERT_NE(boss, nullptr) << path;
    ExpectWired({{"launcher", boss->launcher, "Launcher", path.c_str()},
                 {"bearPosition", boss->bearPosition, "BearPosition", path.c_str()}});
  }
}

TEST(StageWiring, TheClearScreenHandsOutItsStarsStampsAndButtons) {
  stage_test::StageRun run({});
  engine::GameObject* canvas = run.scene().Instantiate("Prefabs/Play/Canvas_Clear");
  ASSERT_NE(canvas, nullptr);
  auto* screen = canvas->GetComponent<ClearScreen>();
  ASSERT_NE(screen, nullptr);
  // Both lists must have their full length before the loop looks up stars and stamps by number.
  ASSERT_EQ(screen->stars.size(), static_cast<std::size_t>(ClearScreen::kStars));
  ASSERT_EQ(screen->stamps.size(), static_cast<std::size_t>(ClearScreen::kStars));
  for (int n = 1; n <= ClearScreen::kStars; ++n) {
    const std::string k = std::to_string(n);
    // Kept in named strings because the table stores only their c_str pointers, which must stay
    // valid until ExpectWired returns. For n = 2 these are Star2 under Stars and Stamp2 under
    // Mission2.
    const std::string star = "Star" + k, stamp = "Stamp" + k, mission = "Mission" + k;
    ExpectWired({{"stars", screen->Star(n), star.c_str(), "Stars"},
                 {"stamps", screen->Stamp(n), stamp.c_str(), mission.c_str()}});
  }
  // Stars are numbered from 1 to kStars. The numbers just outside, 0 and kStars + 1, must give
  // null and not a neighbouring star or a read past the list.
  EXPECT_EQ(screen->Star(0), nullptr);
  EXPECT_EQ(screen->Star(ClearScreen::kStars + 1), nullptr);
  ExpectWired({{"restartButton", screen->restartButton, "Button_Clear_Restart", "Panel_Clear"},
               {"listButton", screen->listButton, "Button_Clear_List", "Panel_Clear"},
               {"nextButton", screen->nextButton, "Button_Next_Stage", "Panel_Clear"}});
  // The recap strip the clear and fail boxes show draws into its map area.
  engine::GameObject* strip = run.scene().Instantiate(StageRecap::kTemplate, canvas);
  ASSERT_NE(strip, nullptr);
  auto* view = strip->GetComponent<RecapStrip>();
  ASSERT_NE(view, nullptr);
  // The strip was made as a child of the clear canvas, yet its map must be the one inside the
  // strip itself, hence the parent RecapStrip.
  ExpectWired({{"map", view->map, "Content_Map", "RecapStrip"}});
}

}  // namespace
