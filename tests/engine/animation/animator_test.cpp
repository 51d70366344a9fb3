/*
 * Checks the animator component against real sheet and controller files written to a temporary
 * folder, and against a running engine. The fixture writes the files, points the engine's
 * resources at them, and builds objects whose animator loads a controller by path. Tests then step
 * the animator by hand or let a headless driver run frames, and read the result from the sprite
 * and colour of the renderer or UI image. They also cover reloading changed files, time scale,
 * postponed stepping and files that fail to load.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/component_scheduler.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

// With no default state given, the machine starts in Idle, the first one listed. Broken names one
// frame by sprite name and the other by index, and fades alpha from 1 to 0 over 0.2 s.
constexpr const char* kController = R"({
  "sheet": "Sprites/plain",
  "parameters": [{"name": "Hit", "type": "trigger"}, {"name": "IsPress", "type": "bool"}],
  "states": [
    {"name": "Idle", "frames": [0, 1], "frameRate": 10},
    {"name": "Broken", "frames": ["plain_3", 2], "frameRate": 10, "loop": false,
     "tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}]},
    {"name": "Press", "frames": [1]}
  ],
  "transitions": [
    {"from": "Any", "to": "Broken", "conditions": [{"parameter": "Hit"}]},
    {"from": "Idle", "to": "Press", "conditions": [{"parameter": "IsPress"}]}
  ]
})";

// An output stream doesn't create folders, so they are made first. Opening the file truncates it,
// which lets a test rewrite a controller, and the temporary stream closes at the end of the
// statement, so the text is on disk before anything loads it.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A content root of its own: two 4-frame sheets and a few controllers.
class AnimatorTest : public testing::Test {
 protected:
  // The process id and the test name keep the folder separate when tests run in parallel
  // processes.
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("catdash_animator_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    // The picture is empty, as only its size and grid matter: 400 by 100 in four columns gives
    // four frames, numbered 0 to 3.
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="100"></svg>)";
    for (const char* sheet : {"plain", "tiger"}) {
      Write(root_ / "Sprites" / (std::string(sheet) + ".svg"), svg);
      Write(root_ / "Sprites" / (std::string(sheet) + ".sheet.json"),
            R"({"columns": 4, "rows": 1})");
    }
    Write(root_ / "Animations" / "Heart.json", kController);
    Write(root_ / "Animations" / "BadState.json",
          R"({"sheet": "Sprites/plain", "states": [{"name": "A", "frames": [0]}],
              "parameters": [{"name": "T", "type": "trigger"}],
              "transitions": [{"from": "A", "to": "Nowhere", "conditions": [{"parameter": "T"}]}]})");
    Write(root_ / "Animations" / "NoSheet.json",
          R"({"sheet": "Sprites/missing", "states": [{"name": "A", "frames": [0]}]})");
    // The sheet exists, but frame 9 lies beyond its last frame, 3.
    Write(root_ / "Animations" / "BadFrame.json",
          R"({"sheet": "Sprites/plain", "states": [{"name": "A", "frames": [9]}]})");
    engine_.resources().SetRoots({root_});
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The renderer is added before the animator loads, so there is a target for the first frame. The
  // controller path must be set before Load, which is called directly here so that no engine frame
  // has to run.
  Animator& Make(const char* controller) {
    GameObject& object = engine_.scene().CreateObject("Heart");
    // Each call replaces this pointer, so it belongs to the newest object. A test with two
    // animators has to keep the earlier one itself.
    renderer_ = object.AddComponent<SpriteRenderer>();
    auto* animator = object.AddComponent<Animator>();
    animator->controller = controller;
    animator->Load();
    return *animator;
  }

  std::filesystem::path root_;
  Engine engine_;
  SpriteRenderer* renderer_ = nullptr;
};

TEST_F(AnimatorTest, DrivesTheRendererFramesAndTriggersChangeState) {
  Animator& animator = Make("Animations/Heart");
  ASSERT_TRUE(animator.isReady());
  EXPECT_TRUE(animator.IsCurrentState("Idle"));
  ASSERT_NE(renderer_->sprite, nullptr);
  EXPECT_EQ(renderer_->sprite->frameIndex, 0);
  // At 10 fps, 0.1 s is exactly one frame.
  animator.Advance(0.1f);
  EXPECT_EQ(renderer_->sprite->frameIndex, 1);

  animator.SetTrigger("Hit");
  animator.Advance(0.01f);
  EXPECT_TRUE(animator.IsCurrentState("Broken"));
  EXPECT_EQ(animator.currentStateName(), "Broken");
  EXPECT_EQ(renderer_->sprite->frameIndex, 3);  // named frame "plain_3"
  EXPECT_FALSE(animator.GetBool("Hit"));       // consumed
  // The 0.01 s step that entered Broken doesn't count towards its time. After this step the state
  // is at 0.1 s, which gives the second frame and alpha 0.5; with the earlier step included alpha
  // would be 0.45.
  animator.Advance(0.1f);
  EXPECT_EQ(renderer_->sprite->frameIndex, 2);
  EXPECT_NEAR(renderer_->color.a, 0.5f, 1e-4f);  // alpha track halfway
}

// Parsed controllers are shared within the process: a controller rewritten on disk, or
// the same path under another root, must be read afresh by the next load.
TEST_F(AnimatorTest, AChangedOrOtherRootControllerIsNotServedFromAnEarlierLoad) {
  Write(root_ / "Animations" / "Swap.json", R"({"sheet": "Sprites/plain", "states": [{"name": "First", "frames": [0]}]})");
  EXPECT_TRUE(Make("Animations/Swap").IsCurrentState("First"));

  Write(root_ / "Animations" / "Swap.json", R"({"sheet": "Sprites/plain", "states": [{"name": "Second", "frames": [1]}]})");
  // The cached results from the first load are dropped here, before the same path is loaded again
  // with new text.
  engine_.resources().ClearCache();
  Animator& rewritten = Make("Animations/Swap");
  EXPECT_TRUE(rewritten.IsCurrentState("Second"));
  EXPECT_EQ(renderer_->sprite->frameIndex, 1);

  const std::filesystem::path other = root_.string() + "_other";
  Write(other / "Animations" / "Swap.json", R"({"sheet": "Sprites/plain", "states": [{"name": "Third", "frames": [2]}]})");
  // This copy creates the last folder of the target but not its parents, so it relies on the Write
  // above having made the other root. Sprites has no subfolders, so a copy that isn't recursive is
  // enough.
  std::filesystem::copy(root_ / "Sprites", other / "Sprites");
  // A second engine has its own resources and scene, so both roots are in use within one process
  // under the same controller path.
  Engine second;
  second.resources().SetRoots({other});
  GameObject& object = second.scene().CreateObject("Heart");
  auto* renderer = object.AddComponent<SpriteRenderer>();
  auto* animator = object.AddComponent<Animator>();
  animator->controller = "Animations/Swap";
  animator->Load();
  EXPECT_TRUE(animator->IsCurrentState("Third"));
  EXPECT_EQ(renderer->sprite->frameIndex, 2);
  // The first root's animators still get their own.
  EXPECT_TRUE(Make("Animations/Swap").IsCurrentState("Second"));
  // This folder lies beside the fixture's root, not inside it, so TearDown would leave it behind.
  std::filesystem::remove_all(other);
}

// The same steps and numbers as with a sprite renderer, applied to the sprite and colour of an
// image.
TEST_F(AnimatorTest, DrivesAUiImageWhenThereIsNoSpriteRenderer) {
  GameObject& object = engine_.scene().CreateObject("Fader");
  object.AddRectTransform();
  auto* image = object.AddComponent<Image>();
  auto* animator = object.AddComponent<Animator>();
  animator->controller = "Animations/Heart";
  animator->Load();
  ASSERT_TRUE(animator->isReady());
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->frameIndex, 0);
  animator->SetTrigger("Hit");
  animator->Advance(0.01f);
  animator->Advance(0.1f);
  EXPECT_EQ(image->sprite->frameIndex, 2);
  EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, SwappedSheetShowsTheSameFrameIndex) {
  Animator& animator = Make("Animations/Heart");
  // The animator goes on choosing frames from the plain sheet. The renderer shows the frame with
  // the same index from the replacement, so index 1 appears as tiger_1.
  ASSERT_TRUE(renderer_->SetTexture(SpriteRenderer::kSpriteSheet, "Sprites/tiger"));
  animator.Advance(0.1f);
  const SpritePtr shown = renderer_->DisplayedSprite();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->frameIndex, 1);
  EXPECT_EQ(shown->name, "tiger_1");
}

TEST_F(AnimatorTest, FrozenByTimeScaleZeroInTheEngineLoop) {
  Animator& animator = Make("Animations/Heart");
  HeadlessDriver driver(engine_);
  driver.RunFrames(3);
  const float before = animator.normalizedTime();
  EXPECT_GT(before, 0.0f);
  engine_.time().SetTimeScale(0.0f);
  // The bool is set while time stands still. The transition to Press must wait too, and is taken
  // in the first frame after the scale returns to 1.
  animator.SetBool("IsPress", true);
  driver.RunFrames(30);
  EXPECT_FLOAT_EQ(animator.normalizedTime(), before);
  engine_.time().SetTimeScale(1.0f);
  driver.RunFrames(1);
  EXPECT_TRUE(animator.IsCurrentState("Press"));
}

TEST_F(AnimatorTest, UnscaledAnimatorPlaysOnWhileTheGameIsPaused) {
  Animator& animator = Make("Animations/Heart");
  // With this flag the animator ignores the time scale, so the transition happens at scale 0,
  // where the test above stays in Idle.
  animator.unscaledTime = true;
  HeadlessDriver driver(engine_);
  engine_.time().SetTimeScale(0.0f);
  animator.SetBool("IsPress", true);
  driver.RunFrames(2);
  EXPECT_TRUE(animator.IsCurrentState("Press"));
}

// A coin's animator (one looping state, no transitions, no tracks) plays its owed frames
// when asked or drawn; what shows then is exactly what stepping every frame gives, across
// a change of speed and a pause.
TEST_F(AnimatorTest, AnAnimatorWithNothingToDecideCatchesUpExactly) {
  Write(root_ / "Animations" / "Spin.json",
        R"({"sheet": "Sprites/plain", "states": [{"name": "Spin", "frames": [0, 1, 2, 3], "frameRate": 7}]})");
  Animator& lazy = Make("Animations/Spin");
  // Saved before the second Make call points renderer_ at the other object.
  SpriteRenderer* lazyRenderer = renderer_;
  Animator& stepped = Make("Animations/Spin");
  // Disabled so that the engine loop doesn't advance it as well; otherwise each frame would count
  // twice.
  stepped.SetEnabled(false);  // stepped by hand below, frame by frame
  HeadlessDriver driver(engine_);
  // The driver runs first, so that deltaTime is that of the frame just played. The speed is copied
  // each time because the tests below change it only on the lazy animator.
  const auto runFrame = [&] {
    driver.RunFrames(1);
    stepped.speed = lazy.speed;
    stepped.Advance(engine_.time().deltaTime());
  };
  for (int i = 0; i < 23; ++i) runFrame();
  // Frames owed from before this point have to be played at the old speed, not at 1.7.
  lazy.speed = 1.7f;
  for (int i = 0; i < 11; ++i) runFrame();
  engine_.time().SetTimeScale(0.0f);
  for (int i = 0; i < 5; ++i) runFrame();
  engine_.time().SetTimeScale(0.5f);
  for (int i = 0; i < 9; ++i) runFrame();

  // Brings the lazy animator up to date the way drawing does. The sprites are compared before
  // normalizedTime is read, since asking for it would itself trigger the catching up.
  engine_.scene().scheduler().RunBeforeDraw();
  EXPECT_EQ(lazyRenderer->sprite, renderer_->sprite);
  // Compared for exact equality, without a tolerance: catching up must add the same steps in the
  // same order, because one large step could round differently.
  EXPECT_EQ(lazy.normalizedTime(), stepped.normalizedTime());
  for (int i = 0; i < 4; ++i) runFrame();
  EXPECT_EQ(lazy.normalizedTime(), stepped.normalizedTime()) << "asking plays the owed frames";
  EXPECT_EQ(lazyRenderer->sprite, renderer_->sprite);
  EXPECT_GT(stepped.normalizedTime(), 1.0f) << "it went round";
}

TEST_F(AnimatorTest, TracksLeaveUnanimatedPropertiesToOthers) {
  Animator& animator = Make("Animations/Heart");
  animator.SetTrigger("Hit");  // "Broken" animates alpha only
  animator.Advance(0.01f);
  ASSERT_TRUE(animator.IsCurrentState("Broken"));
  // Moved and scaled after Broken was entered, so a later step that wrote to properties without a
  // track would overwrite these values.
  animator.transform().SetLocalPosition({3.0f, 4.0f, 0.0f});
  animator.transform().SetLocalScale({2.0f, 2.0f, 1.0f});
  animator.Advance(0.05f);
  EXPECT_EQ(animator.transform().localPosition(), (Vec3{3.0f, 4.0f, 0.0f}));
  EXPECT_EQ(animator.transform().localScale(), (Vec3{2.0f, 2.0f, 1.0f}));
}

// A controller path without its extension, and a fragment of the message it should cause.
struct BadFile {
  const char* path;
  const char* reason;
};

TEST_F(AnimatorTest, BadControllerFilesAreLoggedWithTheirNameAndLeaveItIdle) {
  const BadFile cases[] = {
      {"Animations/BadState", "unknown state \"Nowhere\""},
      {"Animations/NoSheet", "sheet \"Sprites/missing\" not found"},
      {"Animations/BadFrame", "frame 9 is not in the sheet"},
      {"Animations/Missing", "not found"},
  };
  for (const BadFile& c : cases) {
    // A new capture for each case keeps an earlier case's errors from satisfying the checks of a
    // later one.
    LogCapture log;
    Animator& animator = Make(c.path);
    EXPECT_FALSE(animator.isReady()) << c.path;
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(c.path) + ".json")) << c.path;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << c.path;
    // T is a real trigger in the BadState file, and A a state in three of the files. Calls on an
    // animator that failed to load must do nothing, not run a half-loaded controller.
    animator.SetTrigger("T");
    animator.Advance(1.0f);
    EXPECT_FALSE(animator.IsCurrentState("A"));
  }
}

}  // namespace
}  // namespace engine
