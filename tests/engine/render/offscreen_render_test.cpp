/*
 * Renders whole frames of small scenes into a memory surface and checks them by reading single
 * pixels and the renderer's counters. The fixture ties an Engine to a SceneRenderer over an
 * OffscreenTarget; a test loads or builds a scene, calls RunFrame, then probes target->surface(),
 * which holds what the latest frame left. The interpolation test calls Render itself so that it
 * can choose the blend factor. The hide value's mapping and the list of art to prewarm are checked
 * without any target.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_test_scene.h"

namespace engine {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Rows are stepped in bytes by the pitch and columns by 4, so the surface must have 32-bit pixels,
// and x and y must lie inside it. SDL_GetRGBA sorts out the channel order from the surface's
// format.
SDL_Color PixelAt(SDL_Surface* surface, int x, int y) {
  Uint32 pixel = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4);
  SDL_Color c;
  SDL_GetRGBA(pixel, surface->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// Pixels in a box that differ from `background` by more than a little.
int CountInk(SDL_Surface* surface, SDL_Rect box, SDL_Color background) {
  int count = 0;
  for (int y = box.y; y < box.y + box.h; ++y) {
    for (int x = box.x; x < box.x + box.w; ++x) {
      SDL_Color c = PixelAt(surface, x, y);
      // The three channel differences are summed and alpha is left out: 20 + 20 + 20 = 60 still
      // counts as background, 61 as ink.
      if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 60) ++count;
    }
  }
  return count;
}

// The order of the members matters: they are destroyed in reverse, so the SceneRenderer goes
// before the target whose SDL renderer it was given, and the engine goes last.
class OffscreenRender : public testing::Test {
 protected:
  void SetUp() override {
    target = OffscreenTarget::Create(kWidth, kHeight);
    ASSERT_NE(target, nullptr);
    renderer = std::make_unique<SceneRenderer>(target->renderer(), [this] { return target->viewport(); });
    engine.SetFrameRenderer(renderer.get());
  }
  // Detaches the SceneRenderer while it still exists; the engine outlives it and would otherwise
  // be left holding a dangling pointer.
  void TearDown() override { engine.SetFrameRenderer(nullptr); }

  Engine engine;
  std::unique_ptr<OffscreenTarget> target;
  std::unique_ptr<SceneRenderer> renderer;
};

TEST_F(OffscreenRender, DemoSceneDrawsPanelLabelsAndWorld) {
  // Created before the load, so that errors logged while loading count as well as those of the
  // frame.
  LogCapture log;
  ASSERT_TRUE(engine.LoadSceneNow("Demo"));
  engine.RunFrame(1.0f / 60.0f);
  SDL_Surface* s = target->surface();
  // The sky (camera background) in a corner, the panel's cream centre in the middle.
  SDL_Color sky = PixelAt(s, 10, 10);
  EXPECT_NEAR(sky.r, 0x8f, 3);
  EXPECT_NEAR(sky.b, 0xff, 3);
  SDL_Color panel = PixelAt(s, kWidth / 2 + 300, kHeight / 2 + 60);
  EXPECT_NEAR(panel.r, 0xff, 4);
  EXPECT_NEAR(panel.g, 0xf4, 4);
  EXPECT_NEAR(panel.b, 0xde, 4);
  // Labels drew glyphs: the Japanese line of the panel has dark ink.
  GameObject* jp = engine.scene().Find("Canvas/Panel/Text_JP");
  ASSERT_NE(jp, nullptr);
  // The box's top is worked out in integers, left to right: 22 / 2 = 11, 11 * 8 = 88, 88 / 3 = 29,
  // so y = 360 - 29 - 60 = 271. It spans x 440..839 and y 271..320, and the panel's own colour is
  // the background.
  EXPECT_GT(CountInk(s, {kWidth / 2 - 200, kHeight / 2 - 22 / 2 * 8 / 3 - 60, 400, 50}, panel), 200);
  EXPECT_GT(renderer->world().lastDrawnCount(), 2);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << (log.Lines().empty() ? "" : log.Lines()[0].text);

  // The process id in the name keeps test processes running side by side from writing to the same
  // file.
  std::filesystem::path out = std::filesystem::temp_directory_path() / ("catdash_demo_offscreen_" + std::to_string(getpid()) + ".png");
  EXPECT_TRUE(renderer->SaveScreenshot(out.string()));
  SDL_Surface* png = IMG_Load(out.string().c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, kWidth);
  EXPECT_EQ(png->h, kHeight);
  SDL_FreeSurface(png);
}

TEST_F(OffscreenRender, CanvasGroupAlphaFadesItsSubtree) {
  ASSERT_TRUE(engine.LoadSceneNow("Demo"));
  engine.RunFrame(1.0f / 60.0f);
  SDL_Color before = PixelAt(target->surface(), kWidth / 2 + 300, kHeight / 2 + 60);
  GameObject* panel = engine.scene().Find("Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  panel->AddComponent<CanvasGroup>()->alpha = 0.0f;
  // The surface keeps the old picture until something renders again, so the new alpha shows only
  // after another frame. Both reads use the same pixel, (940, 420).
  engine.RunFrame(1.0f / 60.0f);
  SDL_Color after = PixelAt(target->surface(), kWidth / 2 + 300, kHeight / 2 + 60);
  EXPECT_NE(before.g, after.g);
  EXPECT_NEAR(after.r, 0x8f, 3) << "the sky shows through";
}

// A full-screen UI picture, its left half opaque and its right half empty, is drawn as
// cells: the empty ones skipped, the opaque ones copied, and the camera's background
// shows through the empty half.
TEST_F(OffscreenRender, ALargeUiPictureIsDrawnAsCells) {
  const auto root = std::filesystem::temp_directory_path() / ("catdash_ui_cells_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "Art");
  std::ofstream(root / "Art" / "half.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
                                               "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ff0000\"/></svg>";
  // The root has to be added before LoadSprite is asked for Art/half, which is found relative to
  // it.
  engine.resources().AddRoot(root);
  Scene& scene = engine.scene();
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  auto* camera = cam.AddComponent<Camera>();
  camera->backgroundColor = Color{0, 0, 1, 1};
  GameObject& canvas = test::MakeCanvas(scene);
  // The rect has the target's 16:9 shape, so a single scale, 1280 / 480 = 720 / 270 = 8/3, makes
  // it fill the screen.
  GameObject& picture = test::MakeRect(scene, canvas, "Picture", {0.0f, 0.0f}, {480.0f, 270.0f});
  test::AddImage(picture).sprite = engine.resources().LoadSprite("Art/half");
  engine.RunFrame(1.0f / 60.0f);
  // Drops what the first frame counted, so the counts below belong to the second frame alone.
  renderer->chunks().ResetCounts();
  engine.RunFrame(1.0f / 60.0f);
  const ChunkCache::Counts counts = renderer->chunks().counts();
  EXPECT_GT(counts.opaque, 0);
  EXPECT_GT(counts.skipped, 0);
  // The picture's halves meet at x 640; the probes at x 320 and 960 sit in the middle of each, far
  // from the blended edge.
  SDL_Color left = PixelAt(target->surface(), kWidth / 4, kHeight / 2);
  SDL_Color right = PixelAt(target->surface(), kWidth * 3 / 4, kHeight / 2);
  EXPECT_GT(left.r, 245);
  EXPECT_LT(left.b, 10);
  EXPECT_LT(right.r, 10);
  EXPECT_GT(right.b, 245);
  std::filesystem::remove_all(root);
}

struct HideCase {
  float value;
  float alpha;
};

class HideValue : public testing::TestWithParam<HideCase> {};

TEST_P(HideValue, MapsLinearlyToAlpha) {
  EXPECT_NEAR(WorldRenderer::HideAlpha(GetParam().value), GetParam().alpha, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Values, HideValue,
                         testing::Values(HideCase{0.7f, 1.0f}, HideCase{1.0f, 1.0f}, HideCase{-1.0f, 0.0f},
                                         HideCase{-2.0f, 0.0f}, HideCase{-0.15f, 0.5f}));

// A world sprite: the sorting layers decide which of two overlapping sprites shows.
TEST_F(OffscreenRender, SortingLayerBeatsOrder) {
  Scene& scene = engine.scene();
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>()->orthographicSize = 1.0f;
  auto add = [&](const char* name, const char* layer, int order, Color color) {
    GameObject& g = scene.CreateObject(name);
    auto* sr = g.AddComponent<SpriteRenderer>();
    sr->sprite = engine.resources().LoadSprite("Sprites/Demo/panel");
    sr->sortingLayer = layer;
    sr->sortingOrder = order;
    sr->color = color;
  };
  // Layer and order pull in opposite directions here: were the order compared first, 50 would beat
  // -5 and the centre would be blue instead of red.
  add("Front", "Foreground", -5, Color{1, 0, 0, 1});
  add("Back", "Default", 50, Color{0, 0, 1, 1});
  engine.RunFrame(1.0f / 60.0f);
  SDL_Color c = PixelAt(target->surface(), kWidth / 2, kHeight / 2);
  EXPECT_GT(c.r, 200);
  EXPECT_LT(c.b, 40);
}

// Two full-screen opaque pictures, one in front of the other: the one behind is never
// copied, and the screen shows the front one.
TEST_F(OffscreenRender, CellsBehindOpaqueCellsInFrontAreNotDrawn) {
  Scene& scene = engine.scene();
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  // A half-height of 3 makes the view 6 units high and 6 * 16 / 9 = 10.7 wide, so each 19.2 x 10.8
  // picture covers it with room to spare.
  cam.AddComponent<Camera>()->orthographicSize = 3.0f;
  auto add = [&](const char* name, int order, Color color) {
    GameObject& g = scene.CreateObject(name);
    auto* sr = g.AddComponent<SpriteRenderer>();
    sr->sprite = engine.resources().LoadSprite("Sprites/Stage/Background/sky");  // opaque, 19.2 x 10.8 units
    sr->sortingLayer = "Background";
    sr->sortingOrder = order;
    sr->color = color;
  };
  add("Back", 0, Color{0, 0, 1, 1});
  add("Front", 1, Color{1, 1, 1, 1});
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_GT(renderer->world().lastHiddenCount(), 0);
  EXPECT_TRUE(renderer->world().lastFillSkipped()) << "the pictures cover the screen: no background fill";
  // Blue-tinted, the back picture would show as blue only.
  SDL_Color c = PixelAt(target->surface(), kWidth / 2, kHeight / 4);
  EXPECT_GT(c.r, 80);
  EXPECT_GT(c.g, 80);
}

// Nothing opaque covers the view: it is filled with the camera's background colour.
TEST_F(OffscreenRender, AnUncoveredViewShowsTheCameraBackground) {
  Scene& scene = engine.scene();
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  auto* camera = cam.AddComponent<Camera>();
  camera->orthographicSize = 3.0f;
  camera->backgroundColor = Color{0, 1, 0, 1};
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(renderer->world().lastFillSkipped());
  SDL_Color c = PixelAt(target->surface(), 2, 2);
  EXPECT_LT(c.r, 10);
  EXPECT_GT(c.g, 245);
}

// The scene's and its templates' art is found for prewarming, UI art apart from the world's.
TEST(ScenePrepare, FindsTheArtOfASceneAndItsTemplates) {
  Resources resources;
  resources.SetRoots(Resources::DefaultRoots());
  const auto sprites = SceneRenderer::SpritePathsOf(resources, {"Scenes/Stage", "Prefabs/Stages/Stage1"});
  auto has = [&](const std::string& path, bool ui) {
    // Path and UI flag are compared together, so art listed under the wrong flag counts as not
    // found.
    return std::find(sprites.begin(), sprites.end(), SceneRenderer::PreparedSprite{path, ui}) != sprites.end();
  };
  EXPECT_TRUE(has("Sprites/Stage/Background/sky", false)) << "named by the scene";
  EXPECT_TRUE(has("Sprites/Stage/UI/dim", true)) << "an Image's sprite";
  EXPECT_TRUE(has("Sprites/Stage/tiles", false)) << "the stage map's tileset";
  EXPECT_TRUE(has("Sprites/Stage/Items/coin", false)) << "named by a template the map places";
  EXPECT_FALSE(has("Sprites/Room/accessory", false)) << "not the room's";
}

// Leftmost column of the middle row that is not the camera's background.
int LeftEdge(SDL_Surface* s, SDL_Color background) {
  for (int x = 0; x < s->w; ++x) {
    SDL_Color c = PixelAt(s, x, s->h / 2);
    if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 60) return x;
  }
  // No pixel stood out from the background; -1 cannot be mistaken for a column.
  return -1;
}

TEST_F(OffscreenRender, BodiesDrawAtTheirInterpolatedPose) {
  Scene& scene = engine.scene();
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  auto* camera = cam.AddComponent<Camera>();
  camera->orthographicSize = 1.0f;  // 360 pixels per unit
  camera->backgroundColor = Color::Black();
  GameObject& ball = scene.CreateObject("Ball");
  ball.AddComponent<SpriteRenderer>()->sprite = engine.resources().LoadSprite("Sprites/Demo/star");
  auto* body = ball.AddComponent<Rigidbody2D>();
  body->SetGravityScale(0.0f);
  body->SetVelocity({10.0f, 0.0f});  // 0.2 units = 72 pixels per step
  // With no frame renderer the two frames only advance the simulation; the test then draws the
  // same state three times itself.
  engine.SetFrameRenderer(nullptr);
  engine.RunFrame(0.02f);
  engine.RunFrame(0.02f);
  // Makes sure the body really moved in its last step; with a step of 0 the pixel comparisons
  // below would hold without proving anything.
  ASSERT_GT(body->currentPosition().x - body->previousPosition().x, 0.15f);
  SDL_Color black{0, 0, 0, 255};
  // The factor blends from the previous pose at 0 to the current one at 1, so 0.5 should land
  // about 36 of the 72 pixels along.
  renderer->Render(engine, 0.0f);
  int atPrevious = LeftEdge(target->surface(), black);
  renderer->Render(engine, 0.5f);
  int halfway = LeftEdge(target->surface(), black);
  renderer->Render(engine, 1.0f);
  int atCurrent = LeftEdge(target->surface(), black);
  ASSERT_GE(atPrevious, 0);
  // Taken from the body's real poses rather than the nominal speed, times 720 / 2 = 360 pixels per
  // unit; the 2-pixel tolerance absorbs rounding at the star's edge.
  float step = (body->currentPosition().x - body->previousPosition().x) * 360.0f;
  EXPECT_NEAR(static_cast<float>(atCurrent - atPrevious), step, 2.0f);
  EXPECT_NEAR(static_cast<float>(halfway - atPrevious), step * 0.5f, 2.0f);
}

}  // namespace
}  // namespace engine
