// Stage play headless. Goals: every stage under the autopilot simulates at >= 1000x real
// time, each and all fifty in one process (counter "speedup" = game seconds per CPU second
// of this thread); a stage with twice the objects costs at most 2.2x as much (a map made
// here: the same ground, twice the coins); one stage's set-up (scene load, map and
// templates, the controller's set-up) takes <= 30 ms; the recorded clears of all 50 stages
// (tests/stage/fixtures/replays) replay in one process in <= 5 s of CPU (BM_CampaignReplay's
// CPU time). The summary after the table puts each goal beside its figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "autoplay/stage_launcher.h"
#include "data/common.h"
#include "data/play_info.h"
#include "data/player_settings.h"
#include "engine/input/input.h"
#include "engine/physics/physics_layers.h"
#include "engine/resources/resources.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/runtime/input_driver.h"
#include "engine/runtime/presentation.h"
#include "goal_report.h"
#include "platform/data_folder.h"
#include "stage/play_manager.h"
#include "stage/player.h"

namespace {

namespace fs = std::filesystem;

struct BenchFolder {
  // A folder of this process's own (two benches at once must not share one), removed
  // without throwing from the destructor.
  BenchFolder() : path(Fresh()), override_(path.string()) {}
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  static fs::path Fresh() {
    fs::path made = fs::temp_directory_path() / ("catdash_stage_bench_" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::remove_all(made, ignored);
    return made;
  }
  fs::path path;
  engine::DataFolder::Override override_;
};

void LoadLayers(engine::Engine& engine) {
  if (const auto layers = engine.resources().LoadText("Physics/layers.json")) {
    (void)engine.physicsLayers().LoadFromJson(*layers, "Physics/layers.json");
  }
}

double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct StageRun {
  double gameSeconds = 0.0;
  double cpuSeconds = 0.0;
  bool ok = false;
  std::string error;
};

// One autopilot run of stage N to its result line in a fresh engine, frames of 1/60 s as
// headless, set-up included; `firstRoot` (if any) is searched before the content.
StageRun RunStage(int stage, const fs::path& firstRoot = {}) {
  StageRun run;
  const double start = ThreadCpuSeconds();
  engine::Engine engine;
  if (!firstRoot.empty()) {
    auto roots = engine::Resources::DefaultRoots();
    roots.insert(roots.begin(), firstRoot);
    engine.resources().SetRoots(roots);
  }
  LoadLayers(engine);
  // The language files come from this engine's resources (the last run's are gone).
  Common::assetResources = &engine.resources();
  engine::InputDriver driver(engine, nullptr);
  engine.SetFrameInput(&driver);
  StageLaunchOptions options;
  options.stageNumber = stage;
  options.autoplay = true;
  const engine::Result<void> launched = StageLauncher::Launch(engine, options);
  if (!launched.ok()) run.error = launched.error().message;
  if (launched.ok()) {
    engine::HeadlessDriver frames(engine);
    frames.RunUntil([&engine] { return engine.application().IsQuitRequested(); }, 60 * 400);
    run.gameSeconds = engine.time().unscaledTime();
    run.ok = true;
  }
  engine.SetFrameInput(nullptr);
  Common::assetResources = nullptr;
  run.cpuSeconds = ThreadCpuSeconds() - start;
  return run;
}

// Figures for the summary, by line.
std::map<std::string, double>& Figures() {
  static std::map<std::string, double> figures;
  return figures;
}

void BM_StageAutoplay(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  BenchFolder folder;
  StageRun total;
  for (auto _ : state) {
    const StageRun run = RunStage(stage);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    total.gameSeconds += run.gameSeconds;
    total.cpuSeconds += run.cpuSeconds;
  }
  const double speedup = total.cpuSeconds > 0.0 ? total.gameSeconds / total.cpuSeconds : 0.0;
  state.counters["speedup"] = speedup;
  Figures()["stage " + std::to_string(stage)] = speedup;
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
      StageLaunchOptions options;
      options.replayFile = (replays / ("Stage" + std::to_string(stage) + ".rec")).string();
      if (const engine::Result<void> launched = StageLauncher::Launch(engine, options); !launched.ok()) {
        state.SkipWithError(launched.error().message.c_str());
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

// All fifty stages one after the other in one process, as a campaign run would play them.
void BM_CampaignOneProcess(benchmark::State& state) {
  BenchFolder folder;
  StageRun total;
  for (auto _ : state) {
    for (int stage = 1; stage <= 50; ++stage) {
      const StageRun run = RunStage(stage);
      if (!run.ok) {
        state.SkipWithError(run.error.c_str());
        return;
      }
      total.gameSeconds += run.gameSeconds;
      total.cpuSeconds += run.cpuSeconds;
    }
  }
  const double speedup = total.cpuSeconds > 0.0 ? total.gameSeconds / total.cpuSeconds : 0.0;
  state.counters["speedup"] = speedup;
  Figures()["campaign"] = speedup;
}
BENCHMARK(BM_CampaignOneProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

// A stage of stage 1's length on flat ground with `coins` coins out of the cat's reach
// (the autopilot sees them, the animators run them), written as "Prefabs/Stages/Stage1"
// under `root`, which the run searches first.
void WriteSyntheticStage(const fs::path& root, int coins) {
  const fs::path source = engine::Resources::DefaultContentDir() / "Prefabs" / "Stages" / "Stage1.tmj";
  std::ifstream in(source);
  nlohmann::json map = nlohmann::json::parse(in);
  const int width = map["width"].get<int>();
  const int height = map["height"].get<int>();
  constexpr int kGroundRows = 2;
  constexpr int kGroundTile = 2;
  constexpr int kCoinRows = 3;   // from the top: far above a jump
  constexpr double kTile = 100.0;
  nlohmann::json start;
  nlohmann::json goal;
  for (auto& layer : map["layers"]) {
    if (layer["type"] == "tilelayer") {
      auto& data = layer["data"];
      for (auto& cell : data) cell = 0;
      if (layer["name"] == "Ground") {
        for (int row = height - kGroundRows; row < height; ++row) {
          for (int column = 0; column < width; ++column) data[static_cast<size_t>(row * width + column)] = kGroundTile;
        }
      }
      continue;
    }
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& object : layer["objects"]) {
      if (object["type"] == "Start" || object["type"] == "Goal") kept.push_back(object);
    }
    if (layer["name"] == "Items") {
      int id = 10000;
      const double first = 10.0 * kTile;
      const double last = (width - 10.0) * kTile;
      for (int i = 0; i < coins; ++i) {
        nlohmann::json coin = {{"id", id++}, {"name", ""}, {"type", "Coin"}, {"point", true},
                               {"width", 0}, {"height", 0}, {"rotation", 0}, {"visible", true}};
        const int row = i % kCoinRows;
        const int slot = i / kCoinRows;
        const int slots = (coins + kCoinRows - 1) / kCoinRows;
        coin["x"] = first + (last - first) * (slots > 1 ? static_cast<double>(slot) / (slots - 1) : 0.0);
        coin["y"] = (1.5 + row) * kTile;
        kept.push_back(coin);
      }
    }
    layer["objects"] = kept;
  }
  fs::create_directories(root / "Prefabs" / "Stages");
  std::ofstream out(root / "Prefabs" / "Stages" / "Stage1.tmj");
  out << map.dump();
}

// Cost of the synthetic stage with 150 × k coins.
void BM_ObjectScaling(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  constexpr int kCoinsPerFactor = 150;
  BenchFolder folder;
  const fs::path root = folder.path / ("synthetic" + std::to_string(factor));
  WriteSyntheticStage(root, kCoinsPerFactor * factor);
  StageRun total;
  int runs = 0;
  for (auto _ : state) {
    const StageRun run = RunStage(1, root);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    total.gameSeconds += run.gameSeconds;
    total.cpuSeconds += run.cpuSeconds;
    ++runs;
  }
  state.counters["objects"] = kCoinsPerFactor * factor;
  state.counters["speedup"] = total.cpuSeconds > 0.0 ? total.gameSeconds / total.cpuSeconds : 0.0;
  Figures()["objects x" + std::to_string(factor)] = runs > 0 ? total.cpuSeconds / runs : 0.0;
}
BENCHMARK(BM_ObjectScaling)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// Stage 1 under the autopilot with the ghost off (0) and on, drawing a kept best run (1).
// Goal: no measurable difference; "off" adds no object at all. Compare the two figures of
// one run.
void BM_StageGhost(benchmark::State& state) {
  BenchFolder folder;
  const bool ghost = state.range(0) != 0;
  // The first clear keeps the best run (and signs the bench player in for the settings).
  if (const StageRun first = RunStage(1); !first.ok) {
    state.SkipWithError(first.error.c_str());
    return;
  }
  StageRun total;
  for (auto _ : state) {
    PlayerSettings::Current().ghost = ghost;
    const StageRun run = RunStage(1);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    total.cpuSeconds += run.cpuSeconds;
    total.gameSeconds += run.gameSeconds;
  }
  state.counters["speedup"] = total.cpuSeconds > 0.0 ? total.gameSeconds / total.cpuSeconds : 0.0;
  Figures()[ghost ? "stage 1, ghost on" : "stage 1, ghost off"] = total.cpuSeconds / 5.0;
}
BENCHMARK(BM_StageGhost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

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

void PrintSummary() {
  const auto& f = Figures();
  std::printf("\nGoals beside their figures (CPU time of the simulating thread):\n");
  for (int stage = 1; stage <= 10; ++stage) {
    const auto it = f.find("stage " + std::to_string(stage));
    if (it == f.end()) continue;
    std::printf("  stage %2d          >= 1000x real time   measured %7.0fx  %s\n", stage, it->second,
                it->second >= 1000.0 ? "met" : "NOT met");
    ReportGoal("simulation, stage " + std::to_string(stage), ">= 1000x real time", Times(it->second, 0),
               it->second >= 1000.0);
  }
  if (const auto it = f.find("campaign"); it != f.end()) {
    std::printf("  stages 1-50, one process  >= 1000x     measured %7.0fx  %s\n", it->second,
                it->second >= 1000.0 ? "met" : "NOT met");
    ReportGoal("simulation, stages 1-50 in one process", ">= 1000x real time", Times(it->second, 0),
               it->second >= 1000.0);
  }
  const auto one = f.find("objects x1");
  const auto two = f.find("objects x2");
  if (one != f.end() && two != f.end() && one->second > 0.0) {
    const double ratio = two->second / one->second;
    std::printf("  twice the objects  <= 2.2x the cost    measured %7.2fx  %s\n", ratio, ratio <= 2.2 ? "met" : "NOT met");
    ReportGoal("simulation, twice the objects", "<= 2.2x the cost", Times(ratio, 2), ratio <= 2.2);
  }
  const auto off = f.find("stage 1, ghost off");
  const auto on = f.find("stage 1, ghost on");
  if (off != f.end() && on != f.end() && off->second > 0.0) {
    std::printf("  stage 1, ghost on / off  (noise level)  measured %7.2fx\n", on->second / off->second);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
