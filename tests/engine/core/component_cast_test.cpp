#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Lookups of final types take the exact-type path, of base classes dynamic_cast: both
// must find the first component that is a T, and nothing that is not.
TEST(ComponentCast, FindsTheFirstComponentOfTheTypeOrOfADerivedType) {
  Engine engine;
  GameObject& object = engine.scene().CreateObject("Label");
  auto* text = object.AddComponent<Text>();
  auto* image = object.AddComponent<Image>();
  auto* renderer = object.AddComponent<SpriteRenderer>();

  EXPECT_EQ(object.GetComponent<Image>(), image);
  EXPECT_EQ(object.GetComponent<Text>(), text);
  EXPECT_EQ(object.GetComponent<SpriteRenderer>(), renderer);
  EXPECT_EQ(object.GetComponent<Animator>(), nullptr);
  EXPECT_EQ(object.GetComponent<Graphic>(), text);  // the first Graphic, in order
  EXPECT_EQ(object.GetComponents<Graphic>().size(), 2u);
  EXPECT_EQ(object.GetComponents<Image>().size(), 1u);

  GameObject& child = engine.scene().CreateObject("Child", &object);
  auto* childImage = child.AddComponent<Image>();
  EXPECT_EQ(child.GetComponent<Text>(), nullptr);
  EXPECT_EQ(object.GetComponentsInChildren<Image>().size(), 2u);
  EXPECT_EQ(object.GetComponentsInChildren<Image>().back(), childImage);
}

}  // namespace
}  // namespace engine
