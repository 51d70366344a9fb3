/*
 * Runs the title scene headless and follows it from the hidden logo through the intro to the fade
 * into the stage list. The fixture loads the scene and keeps its Title component, whose flags tell
 * how far the intro has come. Tests step the frames and read flags, positions and colours in
 * between, so the time reached at a check is the sum of the runs before it. PlayInfo and
 * HistoryManager are static and are cleared on both sides of a test.
 */
#include "screens/title.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/history_manager.h"

namespace {

namespace fs = std::filesystem;

// The real "Title" scene; the stage list it fades to may come from the test fixtures.
class TitleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayInfo::Reset();
    HistoryManager::RemoveAllMenuHistory();
    const fs::path source(CATDASH_SOURCE_DIR);
    eng.resources().SetRoots({source / "content", source / "tests" / "screens" / "fixtures" / "content"});
    ASSERT_TRUE(eng.LoadSceneNow("Title"));
    title = eng.scene().Find("ScriptManager")->GetComponent<Title>();
    ASSERT_NE(title, nullptr);
  }
  void TearDown() override {
    HistoryManager::RemoveAllMenuHistory();
    PlayInfo::Reset();
  }
  engine::GameObject* Object(const char* name) { return eng.scene().Find(name); }
  // Calls the button's handlers directly, so the press needs no layout or pointer and works while
  // the label is still transparent.
  void PressPlay() {
    for (auto& click : Object("Button_Play")->GetComponent<engine::Button>()->onClick) click();
  }
  float LabelAlpha() const { return title->btnText->color.a; }

  engine::Engine eng;
  engine::HeadlessDriver frames{eng};
  Title* title = nullptr;
};

// The cut is by character, not by version part: "10.25.7" gives "10.2". A version shorter than
// four characters, such as "1.0", is used whole.
TEST(TitleVersion, VFollowedByTheFirstFourCharacters) {
  struct Case {
    const char* version;
    const char* shown;
  };
  for (const Case c : {Case{"1.0.0", "V.1.0."}, Case{"1.2.3", "V.1.2."}, Case{"10.25.7", "V.10.2"}, Case{"1.0", "V.1.0"}}) {
    EXPECT_EQ(Title::VersionText(c.version), c.shown) << c.version;
  }
}

TEST_F(TitleSceneTest, StartSetsTheVersionAndTheFrameRateAndHidesTheLogo) {
  frames.RunFrames(1);
  EXPECT_EQ(Object("Version")->GetComponent<engine::Text>()->text, Title::VersionText(eng.application().version()));
  EXPECT_EQ(eng.time().targetFrameRate(), Title::kTargetFrameRate);
  EXPECT_EQ(Object("Image_Logo"), nullptr);  // hidden, so Find does not see it
  EXPECT_FALSE(title->title->activeSelf());
  EXPECT_FLOAT_EQ(LabelAlpha(), 0.0f);
}

// Play is pressed while isStart is still false. The scene changes between 0.9 and 1.2 seconds
// after the press, so the two checks bracket the fade.
TEST_F(TitleSceneTest, PlayFadesToTheStageListEvenBeforeTheIntroMoves) {
  frames.RunSeconds(0.5);
  EXPECT_FALSE(title->isStart);
  PressPlay();
  frames.RunSeconds(0.9);
  EXPECT_EQ(eng.scene().name(), "Title");
  frames.RunSeconds(0.3);
  EXPECT_EQ(eng.scene().name(), "StageList");
}

// The flags have to turn true in the order isStart, isCatJump, isCatAttack, isDamage, isEnd. Each
// wait has a frame limit, so a stuck step fails the test instead of hanging it.
TEST_F(TitleSceneTest, TheIntroRunsInOrderAndEndsWithTheLogo) {
  frames.RunFrames(1);
  ASSERT_NE(title->girl, nullptr);
  const float girlStartY = title->girlPosY;  // already moved down by girlMoveY
  frames.RunSeconds(1.0);
  EXPECT_TRUE(title->isStart);
  EXPECT_FALSE(title->isCatJump);

  // Rising 25 units at 40 units/s, then the tree jump.
  ASSERT_TRUE(frames.RunUntil([this] { return title->isCatJump; }, 120));
  EXPECT_GT(title->girl->rect()->anchoredPosition().y, girlStartY + title->girlMoveY);
  EXPECT_FALSE(title->isCatAttack);
  // The extra 0.05 seconds put the check safely past the delay whatever the frame rounding.
  frames.RunSeconds(Title::kCatAttackDelaySeconds + 0.05);
  EXPECT_TRUE(title->isCatAttack);

  // The cat drops; the surprise and damage pictures switch exactly once.
  ASSERT_TRUE(frames.RunUntil([this] { return title->isDamage; }, 60));
  auto shown = [](engine::GameObject* parent, const char* name) {
    return parent->FindChild(name)->activeSelf();
  };
  EXPECT_TRUE(shown(title->girl, "Image_Girl_Surprise"));
  EXPECT_FALSE(shown(title->girl, "Image_Girl"));
  EXPECT_TRUE(shown(title->bear, "Image_Bear_Damage"));
  EXPECT_FALSE(shown(title->bear, "Image_Bear"));

  ASSERT_TRUE(frames.RunUntil([this] { return title->isEnd; }, 60));
  EXPECT_TRUE(title->title->activeSelf());
  EXPECT_LE(title->girl->rect()->anchoredPosition().x, title->girlPosX + title->girlMoveX);
  const engine::Vec2 girlAtEnd = title->girl->rect()->anchoredPosition();
  frames.RunSeconds(0.5);
  EXPECT_EQ(title->girl->rect()->anchoredPosition().x, girlAtEnd.x);  // nothing moves after the end
}

// Samples are taken 0.1 seconds after each expected switch: at 4.9 seconds the label is clear, at
// 5.1 it is solid, and it flips again with each blink period. Sampling exactly on a switch would
// depend on rounding.
TEST_F(TitleSceneTest, ThePlayLabelShowsAfterFiveSecondsAndBlinksEveryHalfSecond) {
  frames.RunSeconds(Title::kButtonDelaySeconds - 0.1);
  EXPECT_FLOAT_EQ(LabelAlpha(), 0.0f);
  frames.RunSeconds(0.2);
  EXPECT_FLOAT_EQ(LabelAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(Object("Text_Play_Label")->GetComponent<engine::Text>()->color.a, 1.0f);
  frames.RunSeconds(Title::kBlinkSeconds);
  EXPECT_FLOAT_EQ(LabelAlpha(), 0.0f);
  frames.RunSeconds(Title::kBlinkSeconds);
  EXPECT_FLOAT_EQ(LabelAlpha(), 1.0f);
}

}  // namespace
