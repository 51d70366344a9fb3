// Crash-safety harness: runs the real game headless in one data folder, making saves
// (stages played by the autopilot; a menu session with the options, the ready box, a
// stage and the room), and ends it with SIGKILL at random moments. After every kill:
//   - every save in Datas/ loads (catdash-save check),
//   - the save holds the last completed save or the one in flight after it, never an
//     older state (each completed save is read while the game is stopped, right after
//     it logged "Data Save Complete..."),
//   - no temporary file outlives the next save (see --restart-delay),
//   - the profile still loads, and nothing was moved aside as broken or damaged.
//
//   catdash-crash-harness --game build/catdash --save-tool build/catdash-save
//                         --kills N [--seed S] [--work DIR] [--restart-delay SECONDS]
// Exit status 0 when every check held, 1 with the failures on stderr.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/local_profile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<char>;

// Through the menus from the sign-in scene: the title, the options (music and sound
// toggles save at once, one after the other), stage 1 from the list and its ready box,
// the clear screen's list button, the room and back. The checks make a run whose menus
// went wrong end with status 3, which the harness reports. The list opens on the page of
// the furthest open stage and only the page in view takes clicks: back to page 1 first.
// The options button is pressed once the stage list's fade-in has ended (before, the
// fader takes the click, and the switches' clicks would land on a stage tile).
constexpr const char* kMenuScript = R"(4 click Canvas/Button_Play
7 click Canvas/Button_Option
7.4 expect Canvas/OptionBox active
7.5 click Canvas/OptionBox/Panel_Option/Image_Frame/Button_Music
7.6 click Canvas/OptionBox/Panel_Option/Image_Frame/Button_Sound
7.7 click Canvas/OptionBox/Panel_Option/Image_Frame/Button_Music
8 click Canvas/OptionBox/Panel_Option/Image_Frame/Button_Close
8.2 click Canvas/Button_Prev
8.6 click Canvas/Button_Prev
9 click Canvas/Scroll_Level/Content_Level/Page1/Stage1
10.5 expect Canvas/Panel_Ready/Image_Frame/Image_Ribbon/Text_Stage text=STAGE 1
11 click Canvas/Panel_Ready/Image_Frame/Button_Start
78 expect Canvas_Clear/Panel_Clear active
78 click Canvas_Clear/Panel_Clear/Button_Clear_List
82 expect Canvas/Scroll_Level active
82 click Canvas/Button_Room
86 expect Canvas/Panel_Top/Button_Back active
86 click Canvas/Panel_Top/Button_Back
90 expect Canvas/Scroll_Level active
90 quit
)";

constexpr const char* kSaveLine = "Data Save Complete...";
constexpr int kStages = 10;  // the stages that exist so far

struct Options {
  std::string game;
  std::string saveTool;
  int kills = 20;
  unsigned seed = 0;
  std::string work;
  double restartDelay = 0;  // < 0: AtomicFile's stale age plus a second
};

std::optional<Bytes> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Harness {
 public:
  explicit Harness(Options options) : options_(std::move(options)), random_(options_.seed) {
    data_ = fs::path(options_.work) / "data";
    fs::create_directories(data_);
    script_ = fs::path(options_.work) / "menus.script";
    std::ofstream(script_) << kMenuScript;
  }

  int Run() {
    const auto start = Clock::now();
    int kills = 0;
    int runs = 0;
    while (kills < options_.kills && failures_ < 5) {
      ++runs;
      if (RunOnce()) ++kills;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "crash harness: " << kills << " kills in " << runs << " runs, " << saves_ << " saves seen, "
              << inFlight_ << " kills found the save in flight already renamed, " << strayTemporaries_
              << " temporaries left by kills, " << seconds << " s, seed " << options_.seed << ": "
              << (failures_ == 0 ? "nothing lost" : "FAILED") << "\n";
    return failures_ == 0 ? 0 : 1;
  }

 private:
  fs::path Saves() const { return data_ / "Datas"; }

  // The player's save (one identity: --user).
  fs::path SaveFile() const { return Saves() / "PlayData_g_crash.ec"; }

  // A stage played by the autopilot (scenario 1..kStages) or the menu session (0).
  std::vector<std::string> Arguments(int scenario) const {
    std::vector<std::string> args{options_.game, "--headless", "--data-dir", data_.string(), "--user", "crash"};
    if (scenario > 0) {
      args.insert(args.end(), {"--stage", std::to_string(scenario), "--autoplay"});
    } else {
      args.insert(args.end(), {"--autoplay", "--script", script_.string()});
    }
    return args;
  }

  void Fail(const std::string& what) {
    ++failures_;
    std::cerr << "crash harness: " << what << "\n";
  }

  // Temporaries of the player's save and of the profile, as AtomicFile names them.
  std::set<fs::path> Temporaries() const {
    std::set<fs::path> found;
    for (const fs::path& file : {SaveFile(), data_ / engine::LocalProfile::kFileName}) {
      const std::string prefix = file.filename().string() + ".tmp.";
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.insert(entry.path());
      }
    }
    return found;
  }

  // Plays the time between a crash and the next start: leftovers look as old as that.
  void AgeTemporaries(const std::set<fs::path>& temporaries) const {
    const double delay = options_.restartDelay >= 0
                             ? options_.restartDelay
                             : static_cast<double>(engine::AtomicFile::kStaleTemporaryAge.count()) + 1.0;
    if (delay <= 0) return;
    for (const fs::path& file : temporaries) {
      std::error_code error;
      fs::last_write_time(file, fs::last_write_time(file, error) -
                                    std::chrono::duration_cast<fs::file_time_type::duration>(
                                        std::chrono::duration<double>(delay)),
                          error);
    }
  }

  // Runs the game once; true when it was killed (a run may also end by itself).
  bool RunOnce() {
    const std::optional<Bytes> before = ReadFile(SaveFile());
    const std::set<fs::path> leftovers = Temporaries();
    AgeTemporaries(leftovers);
    std::vector<Bytes> completed;  // the file after each save this run logged
    if (before) completed.push_back(*before);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
      Fail("no pipe");
      return false;
    }
    const int scenario = std::bernoulli_distribution(0.4)(random_)
                             ? 0
                             : std::uniform_int_distribution<int>(1, kStages)(random_);
    const std::vector<std::string> args = Arguments(scenario);
    const auto started = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pipeFds[1], STDOUT_FILENO);
      ::dup2(pipeFds[1], STDERR_FILENO);
      ::close(pipeFds[0]);
      ::close(pipeFds[1]);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(pipeFds[1]);

    // Half the kills at a random moment of the run, half just after a save, when the
    // next one is likeliest to be under way.
    const bool afterSave = std::bernoulli_distribution(0.5)(random_);
    // Somewhere in the run: its length is learnt from the runs that ended by themselves.
    const double typical = typicalSeconds_.count(scenario) != 0 ? typicalSeconds_[scenario] : 0.5;
    const auto killAt = started + std::chrono::microseconds(std::uniform_int_distribution<int>(
                                      500, std::max(1000, static_cast<int>(typical * 1.05e6)))(random_));
    const int saveToKillAfter = std::uniform_int_distribution<int>(1, 6)(random_);
    const auto afterSaveDelay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3'000)(random_));
    std::optional<Clock::time_point> killAfterSaveAt;

    std::string pending;
    bool killed = false;
    bool open = true;
    int savesThisRun = 0;
    while (open) {
      auto deadline = afterSave ? killAfterSaveAt.value_or(Clock::now() + std::chrono::seconds(30)) : killAt;
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd fd{pipeFds[0], POLLIN, 0};
      const int ready = ::poll(&fd, 1, wait > 0 ? static_cast<int>(wait) : 0);
      if (ready > 0) {
        char buffer[4096];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) {
          open = false;
          break;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
          const std::string line = pending.substr(0, end);
          pending.erase(0, end + 1);
          if (line.find(kSaveLine) == std::string::npos) continue;
          // The save is complete: hold the game still and keep what it wrote.
          ::kill(child, SIGSTOP);
          int stopped = 0;
          ::waitpid(child, &stopped, WUNTRACED);
          ++saves_;
          ++savesThisRun;
          if (savesThisRun == 1) CheckLeftoversGone(leftovers);
          if (auto bytes = ReadFile(SaveFile())) completed.push_back(std::move(*bytes));
          if (afterSave && savesThisRun == saveToKillAfter) killAfterSaveAt = Clock::now() + afterSaveDelay;
          ::kill(child, SIGCONT);
        }
      } else if (ready == 0 && (!afterSave || killAfterSaveAt)) {
        ::kill(child, SIGKILL);
        killed = true;
        open = false;
      }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!killed) typicalSeconds_[scenario] = std::chrono::duration<double>(Clock::now() - started).count();
    if (!killed && !(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1))) {
      // 1 is a failed stage; anything else is the game going wrong by itself.
      Fail("the game ended with status " + std::to_string(status) + " unkilled: " + Join(args));
    }
    CheckAfter(completed, killed, args);
    return killed;
  }

  static std::string Join(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
    return text;
  }

  void CheckLeftoversGone(const std::set<fs::path>& leftovers) {
    for (const fs::path& file : leftovers) {
      if (fs::exists(file) && reported_.insert(file).second) {
        Fail("a temporary outlived the next save: " + file.string());
      }
    }
  }

  void CheckAfter(const std::vector<Bytes>& completed, bool killed, const std::vector<std::string>& args) {
    const std::string context = std::string(killed ? "after a kill of " : "after ") + Join(args);
    // Every save loads with the tool players use.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Saves(), error)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".broken-") != std::string::npos) Fail("a save was kept aside as unreadable: " + name);
      if (entry.path().extension() != ".ec") continue;
      const std::string command = "'" + options_.saveTool + "' check '" + entry.path().string() + "' >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) Fail(name + " does not load " + context);
    }
    // It holds the last completed save, or the one after it whose rename beat the log
    // line; never anything older.
    const std::optional<Bytes> now = ReadFile(SaveFile());
    if (!completed.empty()) {
      if (!now) {
        Fail("the save is gone " + context);
      } else if (*now != completed.back()) {
        for (std::size_t i = 0; i + 1 < completed.size(); ++i) {
          if (completed[i] == *now) {
            Fail("the save went back " + std::to_string(completed.size() - 1 - i) + " saves " + context);
            break;
          }
        }
        ++inFlight_;
      }
    }
    // Temporaries a kill leaves are counted; the next run's first save must remove them.
    strayTemporaries_ += static_cast<int>(Temporaries().size());
    // The profile still loads as it is (checked on a copy: loading may repair in place).
    const fs::path profile = data_ / engine::LocalProfile::kFileName;
    if (fs::exists(profile)) {
      const fs::path scratch = fs::path(options_.work) / "profile-check";
      fs::remove_all(scratch);
      fs::create_directories(scratch);
      fs::copy_file(profile, scratch / engine::LocalProfile::kFileName);
      engine::LocalProfile loaded;
      const auto result = loaded.Load(scratch);
      if (result.status != engine::LocalProfile::LoadStatus::Loaded || loaded.playerId.empty()) {
        Fail("the profile does not load " + context + ": " + result.error);
      }
    }
    for (const auto& entry : fs::directory_iterator(data_, error)) {
      if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
        Fail("the profile was kept aside as damaged: " + entry.path().string());
      }
    }
  }

  Options options_;
  std::mt19937 random_;
  fs::path data_;
  fs::path script_;
  int failures_ = 0;
  int saves_ = 0;
  int inFlight_ = 0;
  int strayTemporaries_ = 0;
  std::map<int, double> typicalSeconds_;  // scenario -> wall seconds of a whole run
  std::set<fs::path> reported_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  options.seed = std::random_device{}();
  CLI::App app{"Kills the game at random moments and checks that no save or profile is lost"};
  app.add_option("--game", options.game, "The catdash binary")->required()->check(CLI::ExistingFile);
  app.add_option("--save-tool", options.saveTool, "The catdash-save binary")->required()->check(CLI::ExistingFile);
  app.add_option("--kills", options.kills, "How many kills")->check(CLI::PositiveNumber);
  app.add_option("--seed", options.seed, "Random seed (printed at the end)");
  app.add_option("--work", options.work, "Folder for the data (default: a new temporary one, removed after)");
  app.add_option("--restart-delay", options.restartDelay,
                 "Seconds between a crash and the next start: temporaries are made that much older "
                 "(default 0: restart at once; < 0: the save's stale-temporary age + 1)");
  CLI11_PARSE(app, argc, argv);
  bool own = options.work.empty();
  if (own) {
    char name[] = "/tmp/catdash-crash.XXXXXX";
    if (::mkdtemp(name) == nullptr) return 1;
    options.work = name;
  }
  const int status = Harness(options).Run();
  if (own && status == 0) fs::remove_all(options.work);
  return status;
}
