// Stage play headless. Goals: every stage under the autopilot simulates at >= 1000x real
// time (counter "speedup" = game seconds per real second); one stage's set-up (scene
// load, map and templates, the controller's set-up) takes <= 30 ms; the recorded clears
// of all 50 stages (tests/stage/fixtures/replays) replay in one process in <= 5 s of CPU
// (BM_CampaignReplay's CPU time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/engine.h"
#include "engine/core/headless_driver.h"
#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/physics/physics_layers.h"
#include "engine/platform/application.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/presentation.h"
#include "engine/resources/resources.h"
#include "stage/play_manager.h"
#include "stage/player.h"
#include "stage/stage_launcher.h"

namespace {

namespace fs = std::filesystem;

struct BenchFolder {
  // A folder of this process's own (two benches at once must not share one), removed
  // without throwing from the destructor.
  BenchFolder() {
    path = fs::temp_directory_path() / ("catdash_stage_bench_" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::remove_all(path, ignored);
    engine::DataFolder::SetOverride(path.string());
  }
  ~BenchFolder() {
    engine::DataFolder::SetOverride("");
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

void LoadLayers(engine::Engine& engine) {
  if (const auto layers = engine.resources().LoadText("Physics/layers.json")) {
    engine::PhysicsLayers::LoadFromJson(*layers, "Physics/layers.json");
  }
}

// One autopilot run of stage N to its result line, frames of 1/60 s as headless.
void BM_StageAutoplay(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  BenchFolder folder;
  double gameSeconds = 0.0;
  double realSeconds = 0.0;
  for (auto _ : state) {
    engine::Engine engine;
    LoadLayers(engine);
    // The language files come from this engine's resources (the last run's are gone).
    Common::assetResources = &engine.resources();
    engine::Input input;
    engine::InputDriver driver(input, nullptr);
    engine.SetFrameInput(&driver);
    std::string error;
    StageLaunchOptions options;
    options.stageNumber = stage;
    options.autoplay = true;
    if (!StageLauncher::Launch(engine, options, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    engine::HeadlessDriver frames(engine);
    frames.RunUntil([&engine] { return engine.application().IsQuitRequested(); }, 60 * 400);
    realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += engine.time().unscaledTime();
    engine.SetFrameInput(nullptr);
    Common::assetResources = nullptr;
  }
  state.counters["speedup"] = realSeconds > 0.0 ? gameSeconds / realSeconds : 0.0;
}
BENCHMARK(BM_StageAutoplay)->DenseRange(1, 50)->Unit(benchmark::kMillisecond)->Iterations(1);

// The recorded clear of every stage played back, one after another in this process, the
// way `catdash --replay FILE --headless` plays one.
void BM_CampaignReplay(benchmark::State& state) {
  const fs::path replays = fs::path(CATDASH_TESTS_DIR) / "stage" / "fixtures" / "replays";
  BenchFolder folder;
  int cleared = 0;
  for (auto _ : state) {
    cleared = 0;
    for (int stage = 1; stage <= 50; ++stage) {
      engine::Engine engine;
      LoadLayers(engine);
      Common::assetResources = &engine.resources();
      std::string error;
      StageLaunchOptions options;
      options.replayFile = (replays / ("Stage" + std::to_string(stage) + ".rec")).string();
      if (!StageLauncher::Launch(engine, options, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      engine::PresentationOptions presentation;
      presentation.headless = true;
      presentation.scriptFile = options.replayFile;
      engine::Presentation::Run(engine, presentation);
      cleared += StageLauncher::ExitStatus(0) == 0 ? 1 : 0;
      Common::assetResources = nullptr;
    }
  }
  state.counters["cleared"] = cleared;
}
BENCHMARK(BM_CampaignReplay)->Unit(benchmark::kMillisecond)->Iterations(1);

// Scene "Stage" loaded and its first frame run: the map, the templates and the set-up.
void BM_StageSetUp(benchmark::State& state) {
  BenchFolder folder;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine engine;
    LoadLayers(engine);
    Common::assetResources = &engine.resources();
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("bench");
    PlayInfo::SetCurrentStage("Stage" + std::to_string(state.range(0)));
    state.ResumeTiming();
    const bool loaded = engine.LoadSceneNow("Stage");
    engine.RunFrame(1.0f / 60.0f);
    benchmark::DoNotOptimize(loaded);
    state.PauseTiming();
    Common::assetResources = nullptr;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StageSetUp)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
