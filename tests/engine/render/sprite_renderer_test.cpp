/*
 * Checks sprite sheet swapping, visibility and layer ranks on a SpriteRenderer, and a Camera's
 * conversions between world and screen, all by calling them directly without drawing a frame.
 */
#include "engine/render/sprite_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/test_probe.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

TEST(SpriteRendererTest, NewSheetKeepsTheFrameIndex) {
  Engine engine;
  engine.resources().SetRoots({test::FixtureContent()});
  auto* r = engine.scene().CreateObject("Cat").AddComponent<SpriteRenderer>();
  EXPECT_FLOAT_EQ(r->GetFloat(SpriteRenderer::kHideValue), 0.7f);
  // Frame 3 has to be set before the sheet is swapped: the index is carried over from it, which
  // turns the dog sheet into dog_3.
  r->sprite = engine.resources().LoadSpriteSheet("Sprites/Test/cat")->Frame(3);
  ASSERT_TRUE(r->SetTexture(SpriteRenderer::kSpriteSheet, "Sprites/Test/dog"));
  EXPECT_EQ(r->DisplayedSprite()->name, "dog_3");
  EXPECT_EQ(r->GetTexture(SpriteRenderer::kSpriteSheet), "Sprites/Test/dog");
  r->SetFloat(SpriteRenderer::kHideValue, -1.0f);
  EXPECT_FALSE(r->IsVisible());
  EXPECT_LT(SpriteRenderer::SortingLayerRank("Player"), SpriteRenderer::SortingLayerRank("Effect"));
  // An unknown layer name is no error; it ranks like Default.
  EXPECT_EQ(SpriteRenderer::SortingLayerRank("Nope"), SpriteRenderer::SortingLayerRank("Default"));
}

TEST(CameraTest, WorldToScreenRoundTrips) {
  Engine engine;
  GameObject& g = engine.scene().CreateObject("Main Camera");
  g.SetTag("MainCamera");
  g.transform().SetPosition({3, 1, -1});
  auto* cam = g.AddComponent<Camera>();
  cam->orthographicSize = 5.0f;
  const Vec2 viewport{1600, 1000};  // 16 x 10 world units
  // 1000 pixels over 10 units give 100 per unit, and the camera's own position lands at (800,
  // 500). The z is the distance from the camera, 0 - (-1) = 1.
  const Vec3 centre = cam->WorldToScreen({3, 1, 0}, viewport);
  EXPECT_NEAR(centre.x, 800, 1e-3f);
  EXPECT_NEAR(centre.y, 500, 1e-3f);
  EXPECT_NEAR(centre.z, 1, 1e-5f);
  // 8 units left and 5 down: 800 - 800 = 0 and 500 - 500 = 0, so screen y counts up from the
  // bottom.
  const Vec3 corner = cam->WorldToScreen({-5, -4, 0}, viewport);
  EXPECT_NEAR(corner.x, 0, 1e-3f);
  EXPECT_NEAR(corner.y, 0, 1e-3f);
  const Vec3 back = cam->ScreenToWorld(cam->WorldToScreen({7, 2, 0}, viewport), viewport);
  EXPECT_NEAR(back.x, 7, 1e-4f);
  EXPECT_NEAR(back.y, 2, 1e-4f);
  EXPECT_EQ(Camera::Main(engine.scene()), cam);
}

}  // namespace
}  // namespace engine
