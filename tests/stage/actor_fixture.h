#pragma once

// A small stage built in code for the actors' scene tests: flat ground on the layer
// "Ground" with its surface at y = 0, the real cat template and the project's physics
// layers, driven by the real engine loop at 60 frames per second.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "stage/player.h"

class ActorSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    engine_.resources().SetRoots({engine::Resources::DefaultContentDir()});
    ASSERT_TRUE(engine_.physicsLayers()
                    .LoadFromFile((engine::Resources::DefaultContentDir() / "Physics" / "layers.json").string())
                    .ok());
  }

  engine::Scene& scene() { return engine_.scene(); }

  // A solid box on `layer` whose lower left corner is (x, y).
  engine::GameObject& Block(float x, float y, float width, float height, const char* layer = "Ground",
                            const char* name = "Block") {
    engine::GameObject& block = scene().CreateObject(name);
    block.SetLayer(scene().physicsLayers().NameToLayer(layer));
    block.transform().SetPosition({x + width * 0.5f, y + height * 0.5f, 0.0f});
    block.AddComponent<engine::BoxCollider2D>()->SetSize({width, height});
    return block;
  }

  // A trigger box centred on (x, y).
  engine::GameObject& TriggerBox(const char* name, float x, float y, float width, float height,
                                 const char* layer, const char* tag = "Untagged") {
    engine::GameObject& zone = scene().CreateObject(name);
    zone.SetLayer(scene().physicsLayers().NameToLayer(layer));
    zone.SetTag(tag);
    zone.transform().SetPosition({x, y, 0.0f});
    auto* box = zone.AddComponent<engine::BoxCollider2D>();
    box->isTrigger = true;
    box->SetSize({width, height});
    return zone;
  }

  // The cat template standing at (x, 0) on a long floor, running when `play`.
  Player& SpawnCat(float x, bool play = true) {
    Block(-200.0f, -1.0f, 400.0f, 1.0f);
    engine::GameObject* cat = scene().Instantiate("Prefabs/Cats/Cat");
    EXPECT_NE(cat, nullptr);
    cat->transform().SetPosition({x, 0.0f, 0.0f});
    cat_ = cat;
    Player* player = cat->GetComponent<Player>();
    RunFrames(1);  // OnStart
    if (play) player->StartPlay();
    return *player;
  }

  void RunFrames(int frames) { driver_.RunFrames(frames); }
  void RunSeconds(double seconds) { driver_.RunSeconds(seconds); }
  bool RunUntil(const std::function<bool()>& done, int maxFrames) { return driver_.RunUntil(done, maxFrames); }

  engine::Vec3 CatPosition() const { return cat_->transform().position(); }

  engine::Engine engine_;
  engine::HeadlessDriver driver_{engine_};
  engine::GameObject* cat_ = nullptr;
};
