// Frame time of a stage-sized scene drawn by the software renderer at 1280 x 720
// offscreen: 600 world sprites, 40 UI images and 10 rich-text labels. Goals: median
// <= 4 ms, p99 <= 8 ms. Run: build/bench/render_bench
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Builds one fixed scene of sprites, images and labels, then times drawing it in three ways: whole
// frames, the UI alone with nothing changed, and the UI with one label changing. Each benchmark
// makes its own scene, whose constructor runs one frame first so that first-time work stays out of
// the figures. The layout depends only on the loop indices, so every run draws the same picture
// and results can be compared.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 600;
constexpr int kImages = 40;
constexpr int kLabels = 10;

// Owns the engine and everything it draws with. Members are destroyed in reverse order, so the
// renderer goes before its target and the engine goes last. The viewport callback holds this, so
// the object must stay where it was built.
struct StageScene {
  Engine engine;
  std::unique_ptr<OffscreenTarget> target = OffscreenTarget::Create(kWidth, kHeight);
  std::unique_ptr<SceneRenderer> renderer;
  std::vector<Text*> labels;

  StageScene() {
    renderer = std::make_unique<SceneRenderer>(target->renderer(), [this] { return target->viewport(); });
    engine.SetFrameRenderer(renderer.get());
    Scene& scene = engine.scene();
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>()->orthographicSize = 8.0f;
    SpritePtr star = engine.resources().LoadSprite("Sprites/Demo/star");
    SpritePtr hill = engine.resources().LoadSprite("Sprites/Demo/hill");
    const char* layers[] = {"Background", "Default", "Player", "Effect", "Foreground"};
    for (int i = 0; i < kSprites; ++i) {
      GameObject& g = scene.CreateObject("Sprite" + std::to_string(i));
      // Spread over a little more than the view, as a scrolling stage is.
      g.transform().SetPosition({static_cast<float>(i % 40) * 0.8f - 16.0f, static_cast<float>(i / 40) * 1.1f - 8.0f, 0});
      // Turns 60 of the 600 by a fixed angle: sprite 5 by 35 degrees, sprite 55 by 25, since 385
      // wraps round.
      if (i % 10 == 5) g.transform().SetLocalRotation(static_cast<float>(i * 7 % 360));  // a few spin
      auto* sr = g.AddComponent<SpriteRenderer>();
      sr->sprite = i % 10 == 0 ? hill : star;
      sr->sortingLayer = layers[i % 5];
      // Counts modulo 7 against 5 layers, so creation order differs from draw order and the
      // renderer has real sorting to do.
      sr->sortingOrder = i % 7;
      sr->flipX = i % 3 == 0;
    }
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddRectTransform();
    canvas.AddComponent<Canvas>();
    SpritePtr panel = engine.resources().LoadSprite("Sprites/Demo/panel");
    for (int i = 0; i < kImages; ++i) {
      GameObject& g = scene.CreateObject("Image" + std::to_string(i), &canvas);
      RectTransform& r = g.AddRectTransform();
      // Eight columns and five rows; even columns hold sliced panels and odd ones plain stars.
      r.SetAnchoredPosition({static_cast<float>(i % 8) * 56.0f - 200.0f, static_cast<float>(i / 8) * 50.0f - 100.0f});
      r.SetSizeDelta({48, 40});
      auto* image = g.AddComponent<Image>();
      image->sprite = i % 2 == 0 ? panel : star;
      image->type = i % 2 == 0 ? Image::Type::Sliced : Image::Type::Simple;
    }
    // Must hold at least kLabels entries, as the loop below indexes it directly. BM_ChangingLabel
    // relies on entry 6 being the coin counter.
    const char* texts[] = {"<size=90%>Stage <#ffdf00>12</color></size>", "고양이가 달린다", "ねこがはしる",
                           "貓咪在奔跑", "猫咪在奔跑", "PURCHASE?\n<size=90%><#909090>100  DIAMOND</color></size>",
                           "Coins 35/40", "Bears 2/3", "<#e0602c>GO</color>", "Time 01:23"};
    for (int i = 0; i < kLabels; ++i) {
      GameObject& g = scene.CreateObject("Label" + std::to_string(i), &canvas);
      RectTransform& r = g.AddRectTransform();
      r.SetAnchoredPosition({static_cast<float>(i % 2) * 200.0f - 100.0f, static_cast<float>(i / 2) * 24.0f - 60.0f});
      r.SetSizeDelta({180, 22});
      auto* text = g.AddComponent<Text>();
      text->text = texts[i];
      text->fontSize = 14;
      labels.push_back(text);
    }
    engine.RunFrame(1.0f / 60.0f);  // rasterise textures and lay out labels once
  }
  // The engine outlives the renderer, so its raw pointer is cleared before the renderer is
  // destroyed.
  ~StageScene() { engine.SetFrameRenderer(nullptr); }
};

void BM_StageFrame(benchmark::State& state) {
  // Set before the scene is built so that its loading messages stay off the console too;
  // BENCHMARK_MAIN leaves no main to do it in.
  Log::SetEchoToConsole(false);
  StageScene stage;
  std::vector<double> ms;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    stage.engine.RunFrame(1.0f / 60.0f);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  state.counters["sprites_drawn"] = stage.renderer->world().lastDrawnCount();
}
// At 4 ms a frame, one second gives about 250 samples, enough for p99 to sit below the slowest.
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Unchanged labels: drawing them again re-lays nothing out.
void BM_UnchangedLabels(benchmark::State& state) {
  Log::SetEchoToConsole(false);
  StageScene stage;
  // Taken after the constructor's frame, so the first layout of each label is not counted.
  unsigned before = 0;
  for (Text* t : stage.labels) before += t->layout().buildCount();
  for (auto _ : state) {
    stage.renderer->DrawUi(stage.engine);
    // SDL may queue draw commands; flushing makes their execution part of the timed work.
    SDL_RenderFlush(stage.renderer->renderer());
  }
  unsigned after = 0;
  for (Text* t : stage.labels) after += t->layout().buildCount();
  // A total over the whole run, not per iteration; 0 means no label was laid out again.
  state.counters["relayouts"] = static_cast<double>(after - before);
}
BENCHMARK(BM_UnchangedLabels)->Unit(benchmark::kMicrosecond);

// One label whose text changes every frame (a counter rolling), for comparison.
void BM_ChangingLabel(benchmark::State& state) {
  Log::SetEchoToConsole(false);
  StageScene stage;
  int n = 0;
  for (auto _ : state) {
    // Runs from "Coins 0" to "Coins 999" and starts over, so the text differs from the one before
    // in each iteration. The other nine labels stay as they are, which makes the gap to
    // BM_UnchangedLabels the price of one changed label.
    stage.labels[6]->text = "Coins " + std::to_string(n++ % 1000);
    stage.renderer->DrawUi(stage.engine);
    SDL_RenderFlush(stage.renderer->renderer());
  }
}
BENCHMARK(BM_ChangingLabel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
