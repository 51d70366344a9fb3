// Costs of the engine core's per-frame work. Goals: instantiating a 100-object template
// <= 200 us; hooks of ~600 objects and sequence resumes well under a frame's budget.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

class BenchMover : public Component {
 public:
  float speed = 1.0f;
  void OnPhysicsStep() override { transform().Translate({speed * time().fixedDeltaTime(), 0, 0}); }
  void OnFrame() override { ++frames; }
  int frames = 0;
};

class BenchIdle : public Component {};

ENGINE_REGISTER_COMPONENT(BenchMover, Field("speed", &BenchMover::speed));

// 600 objects, half with frame and physics hooks, half with a hook-less component: one
// frame with one physics step (the hooks only; the physics world is empty).
void BM_FrameHooks600Objects(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 600; ++i) {
    GameObject& g = engine.scene().CreateObject("Obj" + std::to_string(i));
    if (i % 2 == 0) {
      g.AddComponent<BenchMover>();
    } else {
      g.AddComponent<BenchIdle>();
    }
  }
  engine.RunFrame(0.02f);
  for (auto _ : state) engine.RunFrame(0.02f);
  state.SetItemsProcessed(state.iterations() * 600);
}
BENCHMARK(BM_FrameHooks600Objects);

// A template of a root and 99 children, each with a data-driven component.
void BM_Instantiate100ObjectTemplate(benchmark::State& state) {
  Engine engine;
  engine.resources().SetRoots({std::filesystem::path(CATDASH_SOURCE_DIR) / "tests/engine/fixtures/content"});
  engine.resources().LoadJson("Prefabs/Test/Hundred");  // parsing is cached; we measure the build
  ComponentRegistry::Instance();
  for (auto _ : state) {
    GameObject* made = engine.scene().Instantiate("Prefabs/Test/Hundred");
    benchmark::DoNotOptimize(made);
    state.PauseTiming();
    made->Destroy();
    engine.scene().FlushDestroyed();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate100ObjectTemplate)->Unit(benchmark::kMicrosecond);

class BenchHost : public Component {};

Sequence EveryFrame() {
  for (;;) co_await NextFrame();
}

// Cost per sequence per frame: state.range(0) sequences each resumed once per frame.
void BM_SequenceResumePerFrame(benchmark::State& state) {
  Engine engine;
  auto* host = engine.scene().CreateObject("Host").AddComponent<BenchHost>();
  const auto count = state.range(0);
  for (int64_t i = 0; i < count; ++i) host->StartSequence(EveryFrame());
  engine.RunFrame(0.0f);
  for (auto _ : state) engine.RunFrame(0.0f);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SequenceResumePerFrame)->Arg(1)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
