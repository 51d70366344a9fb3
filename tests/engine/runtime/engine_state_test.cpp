// Each engine keeps its own input, physics layer table and text language: two engines in
// one process (the game and a tool, two tests) never see each other's.
#include "engine/runtime/engine.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/resources/resources.h"
#include "engine/runtime/headless_driver.h"
#include "engine/runtime/input_driver.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s

// Counts the frames in which its scene's input held "Jump".
class JumpWatcher : public Component {
 public:
  void OnFrame() override {
    if (scene().input().GetButton("Jump")) ++heldFrames;
  }
  int heldFrames = 0;
};

TEST(EngineState, EachEngineReadsOnlyItsOwnInput) {
  Engine a;
  Engine b;
  // Made in this order, the later driver must not take over the first engine's input.
  InputDriver driverA(a, nullptr);
  InputDriver driverB(b, nullptr);
  a.SetFrameInput(&driverA);
  b.SetFrameInput(&driverB);
  auto* watchA = a.scene().CreateObject("Watcher").AddComponent<JumpWatcher>();
  auto* watchB = b.scene().CreateObject("Watcher").AddComponent<JumpWatcher>();

  a.input().InjectButton("Jump", true);
  for (int i = 0; i < 3; ++i) {
    a.RunFrame(kFrame);
    b.RunFrame(kFrame);
  }
  EXPECT_EQ(watchA->heldFrames, 3);
  EXPECT_EQ(watchB->heldFrames, 0);

  a.input().InjectButton("Jump", false);
  b.input().InjectButton("Jump", true);
  a.RunFrame(kFrame);
  b.RunFrame(kFrame);
  EXPECT_EQ(watchA->heldFrames, 3);
  EXPECT_EQ(watchB->heldFrames, 1);
}

// A cat dropped on a "Passing" floor: the content's table lets it through, the built-in
// one (everything touches) does not. Only the engine that loaded the table follows it.
TEST(EngineState, EachEngineFiltersByItsOwnLayerTable) {
  Engine withContent;
  Engine builtIn;
  ASSERT_TRUE(withContent.physicsLayers()
                  .LoadFromFile((Resources::DefaultContentDir() / "Physics" / "layers.json").string())
                  .ok());
  EXPECT_EQ(builtIn.physicsLayers().revision(), 0);
  EXPECT_FALSE(withContent.physicsLayers().Collide(withContent.physicsLayers().NameToLayer("Player"),
                                                   withContent.physicsLayers().NameToLayer("Passing")));
  EXPECT_TRUE(builtIn.physicsLayers().Collide(builtIn.physicsLayers().NameToLayer("Player"),
                                              builtIn.physicsLayers().NameToLayer("Passing")));

  auto dropCat = [](Engine& engine) -> GameObject& {
    Scene& scene = engine.scene();
    GameObject& floor = scene.CreateObject("Floor");
    floor.SetLayer(scene.physicsLayers().NameToLayer("Passing"));
    floor.AddComponent<BoxCollider2D>()->SetSize({10.0f, 1.0f});
    GameObject& cat = scene.CreateObject("Cat");
    cat.SetLayer(scene.physicsLayers().NameToLayer("Player"));
    cat.transform().SetPosition(Vec2{0.0f, 2.0f});
    cat.AddComponent<BoxCollider2D>();
    cat.AddComponent<Rigidbody2D>();
    return cat;
  };
  GameObject& catThrough = dropCat(withContent);
  GameObject& catOnFloor = dropCat(builtIn);
  HeadlessDriver framesA(withContent);
  HeadlessDriver framesB(builtIn);
  for (int i = 0; i < 10; ++i) {
    framesA.RunSeconds(0.2);
    framesB.RunSeconds(0.2);
  }
  EXPECT_LT(catThrough.transform().position().y, -5.0f);
  EXPECT_NEAR(catOnFloor.transform().position().y, 1.0f, 0.05f);
}

TEST(EngineState, EachEngineKeepsItsOwnTextLanguage) {
  Engine a;
  Engine b;
  a.SetTextLanguage(TextLanguage::JP);
  EXPECT_EQ(a.scene().textLanguage(), TextLanguage::JP);
  EXPECT_EQ(b.scene().textLanguage(), TextLanguage::EN);
}

}  // namespace
}  // namespace engine
