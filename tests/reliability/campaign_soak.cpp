// Soak: the autopilot plays the campaign (every stage that exists, in order) again and
// again in one process, headless, through the stage flow a player uses: the stage, its
// clear screen, the list button, the stage list, the next stage. Every few seconds of
// game time (--draw-every) a frame is drawn offscreen, so textures, fonts and text
// caches take part.
//
// It passes when every stage is cleared, the resident memory after each loop stays
// within --rss-slack-kb of what it was after the first loop (everything a first pass
// loads and caches is there by then; growth after that is a leak), so does the heap in
// use (which shows a slow leak before the allocator's spare room hides or shows it), and
// the log holds no error line but the expected ones. Memory is measured in the same
// state each time: on the stage list, after free heap pages went back (malloc_trim).
// Full-screen adverts are closed as a player would, once their close button shows.
//
//   catdash-campaign-soak --loops N [--stages 10] [--rss-slack-kb 1024] [--draw-every 2]
#include <malloc.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "autoplay/stage_launcher.h"
#include "data/common.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_layers.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/runtime/input_driver.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/ui/event_trigger.h"
#include "platform/advert_panel.h"
#include "platform/data_folder.h"
#include "services/online_services.h"

namespace {

namespace fs = std::filesystem;

constexpr double kStageLimitSeconds = 400.0;   // game time for one stage to clear
constexpr double kListLimitSeconds = 20.0;     // game time for the list to come up
// Error lines a healthy run writes: the very first start has no save yet.
const std::vector<std::string> kExpectedErrors = {"Save file not found in "};

// Bytes the program holds on the heap (small blocks and mapped ones): what a leak grows.
long HeapInUseKb() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

class Soak {
 public:
  Soak(int stages, double drawEvery, const fs::path& data)
      : stages_(stages), drawEvery_(drawEvery), dataFolder_(data.string()) {
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
      if (level != engine::LogLevel::Error) return;
      for (const std::string& expected : kExpectedErrors) {
        if (text.find(expected) != std::string_view::npos) return;
      }
      std::lock_guard lock(mutex_);
      unexpected_.emplace_back(text);
    });
    if (const auto layers = engine_.resources().LoadText("Physics/layers.json")) {
      (void)engine_.physicsLayers().LoadFromJson(*layers, "Physics/layers.json");
    }
    engine_.SetFrameInput(&driver_);
    if (drawEvery_ > 0) offscreen_ = engine::OffscreenTarget::Create(1280, 720);
    if (offscreen_) {
      engine_.SetScreenSize({1280.0f, 720.0f});
      renderer_ = std::make_unique<engine::SceneRenderer>(offscreen_->renderer(),
                                                          [this] { return offscreen_->viewport(); });
    }
    OnlineServices::Start(engine_, {.userId = "soak"});
    // The autopilot stays for the whole run and plays each stage that opens.
    StageLauncher::AttachAutopilot(engine_);
  }

  ~Soak() {
    engine_.SetFrameRenderer(nullptr);
    engine_.SetFrameInput(nullptr);
    OnlineServices::Stop();
    Common::CloseDatabase();
    engine::Log::RemoveSink(sink_);
  }

  // One pass over the campaign; false (with the reason printed) when a stage is not
  // cleared or the list does not come back.
  bool PlayCampaign() {
    for (int stage = 1; stage <= stages_; ++stage) {
      StageLaunchOptions options;
      options.stageNumber = stage;
      if (const engine::Result<void> launched = StageLauncher::Launch(engine_, options); !launched.ok()) {
        std::cerr << "soak: stage " << stage << ": " << launched.error().message << "\n";
        return false;
      }
      if (!RunUntil([this] { return ClearListButton() != nullptr; }, kStageLimitSeconds)) {
        std::cerr << "soak: stage " << stage << " was not cleared in " << kStageLimitSeconds << " s\n";
        return false;
      }
      // The player's way back: the clear screen's list button.
      engine::PointerEventData click;
      click.pointerPress = ClearListButton();
      ClearListButton()->GetComponent<engine::EventTrigger>()->OnPointerEvent(engine::PointerEventType::PointerClick,
                                                                              click);
      if (!RunUntil([this] { return engine_.scene().name() == "StageList"; }, kListLimitSeconds)) {
        std::cerr << "soak: the stage list did not come back after stage " << stage << "\n";
        return false;
      }
      RunFor(1.0);
    }
    // Memory is compared in the same state after each loop: the list on screen, drawn
    // long enough for the textures of the stages to be let go.
    Settle();
    return true;
  }

  double GameSeconds() const { return engine_.time().unscaledTime(); }
  int AdvertsClosed() const { return advertsClosed_; }
  // What the caches hold now: textures, baked textures, open font files.
  std::string CacheSizes() const {
    int fonts = 0;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", error)) {
      const std::string target = fs::read_symlink(fd.path(), error).string();
      if (target.ends_with(".ttf") || target.ends_with(".ttc") || target.ends_with(".otf")) ++fonts;
    }
    std::string text = std::to_string(advertsClosed_) + " adverts closed, " + std::to_string(fonts) +
                       " open font files, SQLite " +
                       std::to_string(sqlite3_memory_used() / 1024) + " kB";
    if (renderer_) {
      text += ", " + std::to_string(renderer_->textures().Size()) + " textures, " +
              std::to_string(renderer_->textures().BakedCount()) + " baked";
    }
    return text;
  }

  std::vector<std::string> UnexpectedErrors() {
    std::lock_guard lock(mutex_);
    return unexpected_;
  }

 private:
  // The clear screen's list button once it takes clicks (the stars are lit and saved).
  engine::GameObject* ClearListButton() {
    engine::GameObject* button = engine_.scene().Find("Button_Clear_List");
    if (button == nullptr) return nullptr;
    auto* trigger = button->GetComponent<engine::EventTrigger>();
    return trigger != nullptr && !trigger->triggers.empty() ? button : nullptr;
  }

  // A player closes the full-screen advert once its close button shows.
  void CloseAdvert() {
    if (++framesSinceAdvertCheck_ < kAdvertCheckFrames) return;
    framesSinceAdvertCheck_ = 0;
    engine::GameObject* panel = engine_.scene().Find("AdPanel");
    auto* advert = panel != nullptr ? panel->GetComponent<engine::AdvertPanel>() : nullptr;
    if (advert != nullptr && advert->isCloseable()) {
      advert->Close();
      ++advertsClosed_;
    }
  }

  void Frame() {
    CloseAdvert();
    const bool draw = renderer_ && GameSeconds() >= nextDraw_;
    if (draw) nextDraw_ = GameSeconds() + drawEvery_;
    engine_.SetFrameRenderer(draw ? renderer_.get() : nullptr);
    frames_.RunFrames(1);
  }

  bool RunUntil(const std::function<bool()>& done, double limitSeconds) {
    const double until = GameSeconds() + limitSeconds;
    while (GameSeconds() < until) {
      Frame();
      if (done()) return true;
    }
    return false;
  }

  void Settle() {
    if (!renderer_) return;
    for (int frame = 0; frame <= static_cast<int>(engine::TextureCache::kIdleFrames) + 10; ++frame) {
      engine_.SetFrameRenderer(renderer_.get());
      frames_.RunFrames(1);
    }
    engine_.SetFrameRenderer(nullptr);
  }

  void RunFor(double seconds) {
    const double until = GameSeconds() + seconds;
    while (GameSeconds() < until) Frame();
  }

  int stages_;
  double drawEvery_;  // game seconds between offscreen frames; 0 = none
  engine::DataFolder::Override dataFolder_;
  engine::Engine engine_;
  engine::InputDriver driver_{engine_, nullptr};
  engine::HeadlessDriver frames_{engine_};
  std::unique_ptr<engine::OffscreenTarget> offscreen_;
  std::unique_ptr<engine::SceneRenderer> renderer_;
  double nextDraw_ = 0.0;
  static constexpr int kAdvertCheckFrames = 30;
  int framesSinceAdvertCheck_ = 0;
  int advertsClosed_ = 0;
  int sink_ = 0;
  std::mutex mutex_;
  std::vector<std::string> unexpected_;
};

}  // namespace

int main(int argc, char** argv) {
  int loops = 18;
  int stages = 10;
  long slackKb = 1024;
  double drawEvery = 2.0;
  CLI::App app{"Plays the campaign in a loop and checks memory and the log"};
  app.add_option("--loops", loops, "Passes over the campaign")->check(CLI::Range(2, 100000));
  app.add_option("--stages", stages, "Stages of the campaign (1..N)")->check(CLI::Range(1, 50));
  app.add_option("--rss-slack-kb", slackKb, "Allowed growth of resident memory after the first loop");
  app.add_option("--draw-every", drawEvery, "Game seconds between frames drawn offscreen (0 = none)");
  CLI11_PARSE(app, argc, argv);

  const fs::path data = fs::temp_directory_path() / ("catdash_soak_" + std::to_string(::getpid()));
  fs::remove_all(data);
  engine::Log::SetEchoToConsole(false);
  bool ok = true;
  long baseline = 0;
  long peak = 0;
  long heapBaseline = 0;
  long heapPeak = 0;
  double gameSeconds = 0;
  std::vector<std::string> unexpected;
  const auto start = std::chrono::steady_clock::now();
  {
    Soak soak(stages, drawEvery, data);
    for (int loop = 1; loop <= loops && ok; ++loop) {
      ok = soak.PlayCampaign();
      // Free heap pages go back first, so what is compared is memory in use, not the
      // allocator's spare room (which depends on the order blocks were freed in).
      ::malloc_trim(0);
      const long rss = ResidentKb();
      const long heap = HeapInUseKb();
      if (loop == 1) {
        baseline = rss;
        heapBaseline = heap;
      }
      peak = std::max(peak, rss);
      heapPeak = std::max(heapPeak, heap);
      std::cout << "soak: loop " << loop << " done at " << soak.GameSeconds() / 3600.0 << " game hours, resident "
                << rss << " kB (" << (rss - baseline >= 0 ? "+" : "") << rss - baseline << " kB), heap in use " << heap
                << " kB (" << (heap - heapBaseline >= 0 ? "+" : "") << heap - heapBaseline << " kB), "
                << soak.CacheSizes() << std::endl;
    }
    gameSeconds = soak.GameSeconds();
    unexpected = soak.UnexpectedErrors();
  }
  fs::remove_all(data);
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const std::string& line : unexpected) std::cerr << "soak: unexpected error line: " << line << "\n";
  const long growth = peak - baseline;
  const long heapGrowth = heapPeak - heapBaseline;
  const bool flat = growth <= slackKb && heapGrowth <= slackKb;
  std::cout << "soak: " << gameSeconds / 3600.0 << " game hours in " << real << " s; resident memory after the "
            << "first loop " << baseline << " kB, highest after it " << peak << " kB (+" << growth << " kB, allowed +"
            << slackKb << " kB), heap in use +" << heapGrowth << " kB; " << unexpected.size() << " unexpected error lines\n";
  return ok && flat && unexpected.empty() ? 0 : 1;
}
