// Cloud backend speed: a save + registDate update + load round trip through the public
// asynchronous API on SQLite and on a local PostgreSQL (unix socket), and a bounded load
// test with many players, each on its own connection and worker, saving and loading.
//   build-x/bench/cloud_bench [--benchmark_filter=Load]
// CATDASH_BENCH_PLAYERS sets the load test's player count (default 200, at most 1000).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "../tests/support/cloud_test_calls.h"
#include "../tests/support/postgres_test_server.h"
#include "engine/core/log.h"
#include "platform/cloud/postgres_cloud_store.h"
#include "platform/cloud/server_value.h"
#include "platform/cloud/sqlite_cloud_store.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times the saving and loading of one player record and counts the calls that fail or read back a
// wrong value. A rising counter in the record's emerald field is the proof: each trip writes a new
// number and expects that number back. The two single-player runs share one timing loop and differ
// in the store behind the database, while the load run gives each player a thread and merges the
// figures once all have joined. The PostgreSQL runs share one server and are skipped when it
// cannot start.
constexpr int kMaxPlayers = 1000;
constexpr int kDefaultPlayers = 200;
constexpr std::chrono::seconds kLoadDuration{5};

// About the size of a real save record: 50 stage records, a dozen cats and goals, the
// wardrobe and a furnished room.
nlohmann::json SaveRecord(int counter) {
  nlohmann::json stages = nlohmann::json::array();
  // Runs from 0 to 50 inclusive; stars cycle through 0 to 3, and stages 0 to 29 are clear.
  for (int i = 0; i <= 50; ++i) {
    stages.push_back({{"stageNumber", i}, {"stageName", "Stage" + std::to_string(i)},
                      {"stars", i % 4}, {"isClear", i < 30}});
  }
  nlohmann::json items = nlohmann::json::array();
  for (int i = 0; i < 60; ++i) {
    items.push_back({{"itemName", "furniture_" + std::to_string(i)}, {"asset", 1},
                     {"price", 1000}, {"purchaseYN", "Y"}, {"useYN", "N"}});
  }
  // emerald is the only value that differs between two records, so a stale read shows up as an
  // older number.
  return {{"platform", "g"},          {"userId", "123"},       {"email", ""},
          {"diamond", 100},           {"emerald", counter},    {"stageClearInfoList", stages},
          {"myRoomInfoList", items},  {"goalPoints", 0},       {"bgm", true},
          {"language", 0},            {"nextRewardTime", 638000000000000000LL}};
}

struct RoundTrip {
  engine::CloudStatus status;
  // Stays false when a call fails before the read, so look at status first to tell a failure from
  // a wrong value.
  bool matched = false;
};

// The game's save then load: whole node with priority 1, then registDate, then read.
RoundTrip SaveAndLoad(engine::CloudDatabase& db, const std::string& key, int counter) {
  auto node = db.GetReference("users/" + key);
  RoundTrip trip;
  trip.status = cloud_test::Set(node, SaveRecord(counter), 1.0);
  if (!trip.status.ok) return trip;
  // SaveRecord leaves registDate out, so it needs this second call after the whole node is
  // written.
  trip.status = cloud_test::Update(node, {{"registDate", engine::ServerValue::Timestamp()}});
  if (!trip.status.ok) return trip;
  auto read = cloud_test::Get(node.Child("emerald"));
  trip.status = read.status;
  // Compared as JSON values: a missing or non-numeric emerald is a mismatch, not an exception.
  trip.matched = read.snapshot.Value() == nlohmann::json(counter);
  return trip;
}

// Sorts the caller's samples in place and picks by index, without interpolation. For 1000 samples
// the median is index 500 and p99 index 990, which leaves nine slower ones above it; for 50
// samples p99 is index 49, the slowest. With no samples no counter is set.
void ReportLatencies(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void RunRoundTrips(benchmark::State& state, engine::CloudDatabase& db, const std::string& key) {
  std::vector<double> ms;
  int counter = 0;
  int errors = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    // The counter rises before each trip, so a value left by the trip before can never pass as a
    // match. Building the JSON record is inside the timed span too.
    RoundTrip trip = SaveAndLoad(db, key, ++counter);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!trip.status.ok || !trip.matched) ++errors;
  }
  ReportLatencies(state, ms);
  state.counters["errors"] = errors;
}

// Starts the server on the first call and hands the same one to later callers; the static keeps
// ownership. A failed start is remembered and gives null from then on, without a second try.
// maxConnections counts only on the first call, so callers must agree on it, as they do through
// ServerConnections.
cloud_test::PostgresTestServer* Server(int maxConnections) {
  static std::unique_ptr<cloud_test::PostgresTestServer> server;
  static bool tried = false;
  if (!tried) {
    tried = true;
    server = std::make_unique<cloud_test::PostgresTestServer>(maxConnections);
    std::string error;
    if (!server->Start(error)) {
      std::fprintf(stderr, "PostgreSQL unavailable, SQLite only: %s\n", error.c_str());
      server.reset();
    }
  }
  return server.get();
}

int PlayerCount() {
  const char* text = std::getenv("CATDASH_BENCH_PLAYERS");
  // Text that is not a number becomes 0 and is raised to 1; 5000 is cut to 1000.
  int players = text ? std::atoi(text) : kDefaultPlayers;
  return std::clamp(players, 1, kMaxPlayers);
}

// Server connections: the players, plus room for the admin and a margin.
int ServerConnections() { return std::max(100, PlayerCount() + 20); }

void BM_CloudRoundTripSqlite(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "catdash-bench-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so pattern is the real folder name from here
  // on.
  if (!::mkdtemp(pattern.data())) return state.SkipWithError("no temp folder");
  {
    // The inner block destroys the database, and with it the store, before the folder is removed
    // below.
    engine::CloudDatabase db(std::make_unique<engine::SqliteCloudStore>(
        std::filesystem::path(pattern) / "cloud.sqlite3"));
    RunRoundTrips(state, db, "g:123");
  }
  std::filesystem::remove_all(pattern);
}
// A fixed count gives p99 enough samples to be more than the single slowest trip.
BENCHMARK(BM_CloudRoundTripSqlite)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_CloudRoundTripPostgres(benchmark::State& state) {
  auto* server = Server(ServerConnections());
  if (!server) return state.SkipWithError("PostgreSQL unavailable");
  engine::CloudProvisioning::Player player;
  if (!engine::CloudProvisioning::AddPlayer(server->Admin(), "g:bench", "", player).ok) {
    return state.SkipWithError("cannot provision a player");
  }
  // The store logs in with the role and password just provisioned; the admin login serves only to
  // create the player.
  engine::CloudDatabase db(std::make_unique<engine::PostgresCloudStore>(
      server->Config(player.role, player.password)));
  RunRoundTrips(state, db, player.key);
}
BENCHMARK(BM_CloudRoundTripPostgres)->Unit(benchmark::kMillisecond)->Iterations(1000);

// Every player saves and loads its own node as fast as it can for a fixed time; a write
// that was acknowledged but is not read back (then, or at the end) is a lost write.
void BM_CloudLoadPostgres(benchmark::State& state) {
  auto* server = Server(ServerConnections());
  if (!server) return state.SkipWithError("PostgreSQL unavailable");
  const int players = PlayerCount();
  struct Player {
    engine::CloudProvisioning::Player login;
    std::unique_ptr<engine::CloudDatabase> db;
    int lastAcked = 0;
  };
  // Sized once and never grown, because the threads keep pointers to its elements.
  std::vector<Player> all(static_cast<std::size_t>(players));
  for (int i = 0; i < players; ++i) {
    auto& p = all[static_cast<std::size_t>(i)];
    if (!engine::CloudProvisioning::AddPlayer(server->Admin(), "g:load" + std::to_string(i), "",
                                              p.login)
             .ok) {
      return state.SkipWithError("cannot provision the players");
    }
    p.db = std::make_unique<engine::CloudDatabase>(std::make_unique<engine::PostgresCloudStore>(
        server->Config(p.login.role, p.login.password)));
  }
  std::atomic<long> trips{0};
  std::atomic<long> errors{0};
  std::atomic<long> lost{0};
  std::vector<double> latencies;
  std::mutex latencyMutex;
  for (auto _ : state) {
    const auto end = Clock::now() + kLoadDuration;
    std::vector<std::thread> threads;
    for (auto& p : all) {
      // Each thread works on its own Player, so lastAcked needs no lock; the joins make it visible
      // to the final check.
      threads.emplace_back([&, player = &p] {
        std::vector<double> mine;
        // The deadline is tested only between trips, so one begun just before it is finished and
        // counted.
        for (int counter = player->lastAcked + 1; Clock::now() < end; ++counter) {
          auto start = Clock::now();
          RoundTrip trip = SaveAndLoad(*player->db, player->login.key, counter);
          mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
          ++trips;
          if (!trip.status.ok) {
            ++errors;
            continue;
          }
          // Moves only when all three calls of the trip succeeded; a failed trip leaves it and
          // goes on to the next number.
          player->lastAcked = counter;
          if (!trip.matched) ++lost;
        }
        // Samples are gathered per thread and merged once, so the lock never slows a timed trip.
        std::lock_guard lock(latencyMutex);
        latencies.insert(latencies.end(), mine.begin(), mine.end());
      });
    }
    // The threads refer to locals of this iteration, so all must end before it does.
    for (auto& t : threads) t.join();
  }
  for (auto& p : all) {
    auto read = cloud_test::Get(p.db->GetReference("users/" + p.login.key + "/emerald"));
    // A player with no successful trip has nothing to compare and is passed over.
    if (p.lastAcked > 0 && read.snapshot.Value() != nlohmann::json(p.lastAcked)) ++lost;
  }
  state.counters["players"] = players;
  // Divides by the nominal five seconds: 10000 trips in one iteration give 2000 per second.
  state.counters["round_trips_per_s"] =
      static_cast<double>(trips.load()) / std::chrono::duration<double>(kLoadDuration).count() /
      static_cast<double>(state.iterations());
  state.counters["errors"] = static_cast<double>(errors.load());
  state.counters["lost_writes"] = static_cast<double>(lost.load());
  ReportLatencies(state, latencies);
}
// The main thread mostly waits in join, so its CPU time would say little; wall time is reported
// instead.
BENCHMARK(BM_CloudLoadPostgres)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEchoToConsole(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
