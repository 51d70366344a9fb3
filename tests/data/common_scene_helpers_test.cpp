/*
 * Checks two helpers that work on scene objects: finding an object by name below a parent, and
 * setting the alpha of whatever an object draws with. Each test builds a small scene in an engine
 * of its own, so nothing carries over between them. Both helpers accept a null object.
 */
#include <gtest/gtest.h>

#include "data/common.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"

namespace {

using engine::GameObject;

// The search includes the parent itself, compares names with case, and doesn't enter an inactive
// object. BelowHidden was never switched off itself, yet it isn't found because Hidden above it
// is; "panel" fails on case alone.
TEST(CommonGetChildObjectTest, DepthFirstParentFirstActiveOnly) {
  engine::Engine eng;
  engine::Scene& scene = eng.scene();
  GameObject& root = scene.CreateObject("Panel");
  GameObject& a = scene.CreateObject("A", &root);
  GameObject& deepTwin = scene.CreateObject("Twin", &a);  // depth first: found before B's
  GameObject& b = scene.CreateObject("B", &root);
  scene.CreateObject("Twin", &b);
  GameObject& hidden = scene.CreateObject("Hidden", &root);
  GameObject& belowHidden = scene.CreateObject("BelowHidden", &hidden);
  (void)belowHidden;
  hidden.SetActive(false);

  struct Case {
    const char* name;
    GameObject* expected;
  };
  const Case cases[] = {{"Panel", &root}, {"Twin", &deepTwin}, {"B", &b}, {"Hidden", nullptr},
                        {"BelowHidden", nullptr}, {"panel", nullptr}, {"Nothing", nullptr}};
  for (const auto& c : cases) EXPECT_EQ(Common::GetChildObject(&root, c.name), c.expected) << c.name;
  EXPECT_EQ(Common::GetChildObject(nullptr, "Panel"), nullptr);
  EXPECT_EQ(Common::GetChildObject(&hidden, "Hidden"), nullptr);  // an inactive parent finds nothing
}

// Only the alpha is replaced; red, green and blue stay as they were. With both components present
// the sprite renderer takes the change and the image is left alone, so the image is reached only
// on an object without a sprite renderer.
TEST(CommonSetAlphaTest, SpriteRendererFirstThenImageElseNothing) {
  engine::Engine eng;
  engine::Scene& scene = eng.scene();
  // Starts fully opaque, so each alpha set below differs from it.
  const engine::Color tint{0.2f, 0.4f, 0.6f, 1.0f};

  GameObject& both = scene.CreateObject("Both");
  auto* bothRenderer = both.AddComponent<engine::SpriteRenderer>();
  auto* bothImage = both.AddComponent<engine::Image>();
  bothRenderer->color = tint;
  bothImage->color = tint;
  Common::SetAlpha(&both, 0.25f);
  EXPECT_EQ(bothRenderer->color, (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
  EXPECT_EQ(bothImage->color, tint);  // only the sprite renderer changes

  GameObject& imageOnly = scene.CreateObject("Image");
  auto* image = imageOnly.AddComponent<engine::Image>();
  image->color = tint;
  Common::SetAlpha(&imageOnly, 0.0f);
  EXPECT_EQ(image->color, (engine::Color{0.2f, 0.4f, 0.6f, 0.0f}));

  GameObject& bare = scene.CreateObject("Bare");
  Common::SetAlpha(&bare, 0.5f);  // nothing to change, nothing raised
  Common::SetAlpha(nullptr, 0.5f);
  EXPECT_TRUE(bare.components().empty());
}

}  // namespace
