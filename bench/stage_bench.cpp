// Stage play headless. Goals: stages 1-10 under the autopilot simulate at >= 1000x real
// time (counter "speedup" = game seconds per real second); one stage's set-up (scene
// load, map and templates, the controller's set-up) takes <= 30 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "data/common.h"
#include "data/play_info.h"
#include "data/player_settings.h"
#include "engine/core/engine.h"
#include "engine/core/headless_driver.h"
#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/physics/physics_layers.h"
#include "engine/platform/application.h"
#include "engine/platform/data_folder.h"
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
BENCHMARK(BM_StageAutoplay)->DenseRange(1, 10)->Unit(benchmark::kMillisecond)->Iterations(1);

// Stage 1 under the autopilot with the ghost off (0) and on, drawing a kept best run (1).
// Goal: no measurable difference; "off" adds no object at all. Compare the two figures of
// one run.
double AutoplayStageOne(bool ghost) {
  engine::Engine engine;
  LoadLayers(engine);
  Common::assetResources = &engine.resources();
  engine::Input input;
  engine::InputDriver driver(input, nullptr);
  engine.SetFrameInput(&driver);
  std::string error;
  StageLaunchOptions options;
  options.stageNumber = 1;
  options.autoplay = true;
  if (!StageLauncher::Launch(engine, options, error)) return -1.0;
  PlayerSettings::Current().ghost = ghost;
  const auto start = std::chrono::steady_clock::now();
  engine::HeadlessDriver frames(engine);
  frames.RunUntil([&engine] { return engine.application().IsQuitRequested(); }, 60 * 400);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  engine.SetFrameInput(nullptr);
  Common::assetResources = nullptr;
  return seconds;
}

void BM_StageGhost(benchmark::State& state) {
  BenchFolder folder;
  const bool ghost = state.range(0) != 0;
  if (ghost && AutoplayStageOne(true) < 0.0) {  // the clear that keeps the best run
    state.SkipWithError("stage 1 did not start");
    return;
  }
  for (auto _ : state) {
    const double seconds = AutoplayStageOne(ghost);
    if (seconds < 0.0) {
      state.SkipWithError("stage 1 did not start");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_StageGhost)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
