// The save file's cost for a player far into the game: NRBF write and read (the game's
// format), the JSON form (the cloud copy) beside it, and Mono's BinaryFormatter on the
// same record in the same run, when Mono is installed, as a ratio.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tests/data/save_test_records.h"
#include "data/play_data_json.h"
#include "data/play_data_nrbf.h"
#include "goal_report.h"

namespace {

// Measures how long one full player record takes to encode and decode, first as ordinary
// benchmarks and then against a Mono program built on the spot. The comparison hands our bytes to
// that program through a temporary folder, takes back the file it writes, and reads its timings
// from its printed output. Both sides report a mean per call, so their different iteration counts
// do not distort the ratio. Without Mono, or when a step of it fails, a message is printed and no
// ratio is reported.
constexpr int kRatioIterations = 20000;  // ours, per direction, for the side-by-side ratio
constexpr int kMonoIterations = 2000;    // Mono's, per direction (it is far slower)

void BM_NrbfWrite(benchmark::State& state) {
  // Built outside the loop, so only the encoding is timed.
  const PlayInfo::PlayData record = save_test::FullPlayer();
  for (auto _ : state) benchmark::DoNotOptimize(PlayDataToNrbf(record));
}
BENCHMARK(BM_NrbfWrite);

void BM_NrbfRead(benchmark::State& state) {
  // Encoded once up front; the loop then decodes the same bytes each time.
  const std::vector<std::uint8_t> bytes = PlayDataToNrbf(save_test::FullPlayer());
  for (auto _ : state) benchmark::DoNotOptimize(PlayDataFromNrbf(bytes));
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_NrbfRead);

void BM_JsonWrite(benchmark::State& state) {
  const PlayInfo::PlayData record = save_test::FullPlayer();
  for (auto _ : state) benchmark::DoNotOptimize(PlayDataToJson(record));
}
BENCHMARK(BM_JsonWrite);

void BM_JsonRead(benchmark::State& state) {
  const std::string text = PlayDataToJson(save_test::FullPlayer());
  for (auto _ : state) benchmark::DoNotOptimize(PlayDataFromJson(text));
}
BENCHMARK(BM_JsonRead);

// Runs a command through the shell and returns what it wrote to standard output. status gets the
// exit code, or -1 when the pipe could not be opened or the command did not exit normally. Error
// output is caught only if the command itself adds 2>&1.
std::string Shell(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return out;
  }
  std::array<char, 4096> buffer{};
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
  const int raw = ::pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// Reads the number after the first "key=" in the text; a missing key gives 0.0, which later turns
// into a ratio of 0 and an unmet goal. Parsing stops at the first character that is not part of
// the number.
double Field(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key + "=");
  return at == std::string::npos ? 0.0 : std::stod(text.substr(at + key.size() + 1));
}

// Mean wall time over all calls: 20000 calls in 100000 us give 5 us. The calls must pass their
// result to DoNotOptimize, or the compiler could drop the work.
template <class F>
double MicrosecondsPerCall(int iterations, F call) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < iterations; ++i) call();
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / iterations;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, not an error.
  return {std::istreambuf_iterator<char>(in), {}};
}

// Our NRBF code and Mono's BinaryFormatter on the same record, timed one after the other,
// on our file and on the file .NET itself writes for the record (string references,
// its own member order), both ways. Goal: ours >= 20x Mono in every line.
void CompareWithMono() {
  namespace fs = std::filesystem;
  constexpr double kGoal = 20.0;
  int status = 0;
  // Both are needed: mcs compiles the peer and mono runs it.
  Shell("command -v mono >/dev/null && command -v mcs >/dev/null", status);
  if (status != 0) {
    std::printf("\nMono not installed: no BinaryFormatter ratio (scripts/install-deps installs it)\n");
    return;
  }
  // The process id keeps two runs at the same time out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("catdash-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const PlayInfo::PlayData record = save_test::FullPlayer();
  const std::vector<std::uint8_t> ours = PlayDataToNrbf(record);
  {
    // The block closes the stream, so the bytes are on disk before Mono opens the file.
    std::ofstream out(folder / "ours.ec", std::ios::binary);
    out.write(reinterpret_cast<const char*>(ours.data()), static_cast<std::streamsize>(ours.size()));
  }
  const std::string exe = (folder / "Catdash.exe").string();
  const auto quoted = [](const fs::path& p) { return "'" + p.string() + "'"; };
  std::string log = Shell("mcs -out:'" + exe + "' '" CATDASH_SOURCE_DIR "/tests/peers/catdash_save_peer.cs' 2>&1", status);
  std::string monoOurs;
  std::string monoNet;
  std::vector<std::uint8_t> net;
  // Each step runs only if the one before returned 0, so the first failure skips the rest and its
  // status reaches the check below.
  if (status == 0) log = Shell("mono '" + exe + "' convert " + quoted(folder / "ours.ec") + " " + quoted(folder / "net.ec") + " 2>&1", status);
  if (status == 0) {
    // Must be read here, since the folder is deleted before our own timings start.
    net = ReadBytes(folder / "net.ec");
    monoOurs = Shell("mono '" + exe + "' bench " + std::to_string(kMonoIterations) + " " + quoted(folder / "ours.ec") + " 2>&1", status);
  }
  if (status == 0) {
    monoNet = Shell("mono '" + exe + "' bench " + std::to_string(kMonoIterations) + " " + quoted(folder / "net.ec") + " 2>&1", status);
  }
  // Comes before the status check so that a failed run leaves no folder behind either.
  fs::remove_all(folder);
  if (status != 0) {
    std::printf("\nMono peer failed: %s%s%s\n", log.c_str(), monoOurs.c_str(), monoNet.c_str());
    return;
  }
  // These two only choose the wording of the size line; the timings below run whatever they say.
  const bool netDirect = PlayDataFromNrbfDirect(net) != nullptr;
  const bool netReads = PlayDataFromNrbf(net).data != nullptr;
  const double ourWrite = MicrosecondsPerCall(kRatioIterations, [&] { benchmark::DoNotOptimize(PlayDataToNrbf(record)); });
  const double ourReadOurs = MicrosecondsPerCall(kRatioIterations, [&] { benchmark::DoNotOptimize(PlayDataFromNrbf(ours)); });
  const double ourReadNet = MicrosecondsPerCall(kRatioIterations, [&] { benchmark::DoNotOptimize(PlayDataFromNrbf(net)); });
  const struct {
    const char* what;
    double us;
    double mono;
  } lines[] = {
      {"serialise the record     ", ourWrite, Field(monoOurs, "serialize_us")},
      {"deserialise our file     ", ourReadOurs, Field(monoOurs, "deserialize_us")},
      {"deserialise .NET's file  ", ourReadNet, Field(monoNet, "deserialize_us")},
  };
  std::printf("\nSame record, same run: our file %zu bytes, .NET's file %zu bytes (%s)\n", ours.size(), net.size(),
              !netReads ? "NOT READ" : netDirect ? "read on the direct path" : "read by the general reader");
  for (const auto& line : lines) {
    // With ours at 5 us and Mono at 150 us the ratio is 30. The goal is tested on the unrounded
    // value, so 19.96 prints as 20.0x and still counts as not met.
    const double ratio = line.us > 0.0 ? line.mono / line.us : 0.0;
    std::printf("  %s ours %8.2f us   Mono BinaryFormatter %8.2f us   ratio %6.1fx   goal >= %.0fx %s\n", line.what,
                line.us, line.mono, ratio, kGoal, ratio >= kGoal ? "met" : "NOT met");
    std::string what(line.what);
    // Strips the padding that lines up the printed columns, so the report gets "deserialise our
    // file" without trailing spaces.
    what.erase(what.find_last_not_of(' ') + 1);
    // The target text is written out separately from kGoal, so the two must be changed together.
    ReportGoal("save: " + what + " vs Mono", ">= 20x", Times(ratio, 1), ratio >= kGoal);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs after the benchmarks so its table comes last; a benchmark filter does not switch it off.
  CompareWithMono();
  return 0;
}
