// One physics step plus contact dispatch for a scene the size of a stage.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"

namespace {

using namespace engine;

constexpr int kObjects = 600;
constexpr int kStaticColliders = 300;
constexpr int kTriggers = 30;
constexpr int kDynamicBodies = 10;
constexpr float kStep = 0.02f;         // s
constexpr float kRunSpeed = 6.0f;      // world units / s
constexpr float kGroundSpacing = 2.0f;  // world units between ground blocks
constexpr float kFloorEnd = 90.0f;      // world units; the coins lie before it

class Counter : public Component {
 public:
  void OnTriggerContact(Collider2D&) override { ++contacts; }
  int contacts = 0;
};

// A stage: a floor of separate blocks, coins over it, cats and dogs running along, and
// the rest plain scene objects (markers, decorations) that physics must not cost.
void LoadContentLayers(Engine& engine) {
  (void)engine.physicsLayers().LoadFromFile((Resources::DefaultContentDir() / "Physics" / "layers.json").string());
}

void BuildStage(Scene& scene) {
  const PhysicsLayers& layers = scene.physicsLayers();
  const int ground = layers.NameToLayer("Ground");
  const int item = layers.NameToLayer("Item");
  const int player = layers.NameToLayer("Player");
  int made = 0;
  for (int i = 0; i < kStaticColliders; ++i, ++made) {
    GameObject& block = scene.CreateObject("Ground");
    block.SetLayer(ground);
    block.transform().SetPosition(Vec2{static_cast<float>(i) * kGroundSpacing, 0.0f});
    block.AddComponent<BoxCollider2D>()->SetSize({kGroundSpacing, 1.0f});
  }
  for (int i = 0; i < kTriggers; ++i, ++made) {
    GameObject& coin = scene.CreateObject("Coin");
    coin.SetLayer(item);
    coin.transform().SetPosition(Vec2{static_cast<float>(i) * 3.0f + 1.0f, 1.2f});
    auto* circle = coin.AddComponent<CircleCollider2D>();
    circle->SetRadius(0.4f);
    circle->SetTrigger(true);
    coin.AddComponent<Counter>();
  }
  for (int i = 0; i < kDynamicBodies; ++i, ++made) {
    GameObject& cat = scene.CreateObject("Cat");
    cat.SetLayer(player);
    cat.transform().SetPosition(Vec2{static_cast<float>(i) * 8.0f, 1.5f});
    cat.AddComponent<BoxCollider2D>()->SetSize({0.8f, 0.9f});
    auto* body = cat.AddComponent<Rigidbody2D>();
    body->SetFreezeRotation(true);
    body->SetVelocity({kRunSpeed, 0.0f});
    cat.AddComponent<Counter>();
  }
  for (; made < kObjects; ++made) scene.CreateObject("Marker");
}

void BM_PhysicsStepStage(benchmark::State& state) {
  Engine engine;
  LoadContentLayers(engine);
  Scene& scene = engine.scene();
  BuildStage(scene);
  std::vector<Rigidbody2D*> bodies;
  for (GameObject* object : scene.AllObjects()) {
    if (auto* body = object->GetComponent<Rigidbody2D>()) bodies.push_back(body);
  }
  PhysicsWorld& world = scene.physics();
  for (auto _ : state) {
    // What the cat's physics-step hook does: keep the run speed. Runners that reach the
    // end of the floor start again, so every iteration measures a busy stage.
    for (Rigidbody2D* body : bodies) {
      if (body->currentPosition().x > kFloorEnd) body->MovePosition({0.0f, 1.5f});
      body->SetVelocity({kRunSpeed, body->velocity().y});
    }
    world.Step(kStep);
    world.DispatchContacts();
  }
  state.SetLabel(std::to_string(kObjects) + " objects");
}
BENCHMARK(BM_PhysicsStepStage)->Unit(benchmark::kMicrosecond);

// The cat's ground test between two moves of one object, beside N static colliders: the
// sync before the query looks only at what moved, so the time must not grow with N.
void BM_OverlapAfterAMove(benchmark::State& state) {
  Engine engine;
  Scene& scene = engine.scene();
  LoadContentLayers(engine);
  const int ground = scene.physicsLayers().NameToLayer("Ground");
  const auto colliders = static_cast<int>(state.range(0));
  for (int i = 0; i < colliders; ++i) {
    GameObject& block = scene.CreateObject("Ground");
    block.SetLayer(ground);
    block.transform().SetPosition(Vec2{static_cast<float>(i) * kGroundSpacing, 0.0f});
    block.AddComponent<BoxCollider2D>()->SetSize({kGroundSpacing, 1.0f});
  }
  GameObject& mover = scene.CreateObject("Coin");
  mover.AddComponent<CircleCollider2D>()->SetRadius(0.4f);
  const uint32_t mask = scene.physicsLayers().LayerMask({"Ground"});
  PhysicsWorld& world = scene.physics();
  float x = 0.0f;
  for (auto _ : state) {
    x = x > 50.0f ? 0.0f : x + 0.1f;
    mover.transform().SetPosition(Vec2{x, 3.0f});
    benchmark::DoNotOptimize(world.AnyOverlapCircle({x, 0.6f}, 0.2f, mask));
  }
  state.counters["colliders"] = colliders;
}
BENCHMARK(BM_OverlapAfterAMove)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
