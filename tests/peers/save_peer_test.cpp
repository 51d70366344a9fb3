// The save file against a real .NET runtime: Mono's BinaryFormatter reads what we write
// and we read what it writes, field by field. Fails (never skips) without Mono.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/play_data_nrbf.h"
#include "data/save_test_records.h"

namespace {

namespace fs = std::filesystem;

// Status -1 stands for a command that could not be started or did not exit normally, so a check
// against 0 fails for those too.
struct Output {
  int status = -1;
  std::string text;
};

// Runs the command through the shell with stderr folded into the text, so a failed check can print
// the tool's own message. It also means that a warning on stderr would upset the exact comparisons
// below.
Output RunCommand(const std::string& command) {
  Output out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.text.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  // pclose returns a wait status, not an exit code, so it has to be unpacked. A missing program
  // shows up as the shell's 127.
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Keeps spaces and shell characters in a path literal; the path itself must hold no single quote.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The C# peer is compiled once for the suite and run as a new process for each command. The
// process id in the folder name keeps parallel runs apart.
class SavePeer : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("catdash-peer-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    // mcs names the assembly after the output file, and BinaryFormatter records assembly names in
    // its streams, so the name Catdash.exe is not a free choice.
    const Output compiled = RunCommand("mcs -out:" + Quoted(folder_ / "Catdash.exe") + " " +
                                Quoted(fs::path(CATDASH_SOURCE_DIR) / "tests/peers/catdash_save_peer.cs"));
    compileError_ = compiled.status == 0 ? "" : "mcs failed (install mono-mcs): " + compiled.text;
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  void SetUp() override { ASSERT_EQ(compileError_, "") << "the peer needs Mono: scripts/install-deps"; }

  static Output Peer(const std::string& arguments) {
    return RunCommand("mono " + Quoted(folder_ / "Catdash.exe") + " " + arguments);
  }

  static fs::path File(const std::string& name) { return folder_ / name; }

  static void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // A file that cannot be opened reads as no bytes, which is then left to the parser to reject.
  static std::vector<std::uint8_t> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  static inline fs::path folder_;
  static inline std::string compileError_;
};

// The peer's "read" prints in the same layout as save_test::Dump, so one string comparison covers
// the dumped fields. A change to either layout needs the same change in the other.
TEST_F(SavePeer, MonoReadsEveryFieldWeWrite) {
  const PlayInfo::PlayData records[] = {save_test::EveryKindRecord(), save_test::FullPlayer()};
  for (const PlayInfo::PlayData& record : records) {
    Write(File("ours.ec"), PlayDataToNrbf(record));
    const Output read = Peer("read " + Quoted(File("ours.ec")));
    ASSERT_EQ(read.status, 0) << read.text;
    EXPECT_EQ(read.text, save_test::Dump(record));
  }
}

TEST_F(SavePeer, WeReadEveryFieldMonoWrites) {
  const Output written = Peer("write " + Quoted(File("mono.ec")));
  ASSERT_EQ(written.status, 0) << written.text;
  // Mono's reading of its own file is the reference that both of our readers are held to.
  const Output monoView = Peer("read " + Quoted(File("mono.ec")));
  ASSERT_EQ(monoView.status, 0) << monoView.text;

  const PlayDataNrbfResult ours = PlayDataFromNrbf(Read(File("mono.ec")));
  ASSERT_EQ(ours.error, "");
  EXPECT_EQ(save_test::Dump(*ours.data), monoView.text);
  // What .NET writes stays on the direct path (not a near-complete read, then the
  // general reader again).
  const std::shared_ptr<PlayInfo::PlayData> direct = PlayDataFromNrbfDirect(Read(File("mono.ec")));
  // Null means the direct reader gave up. The general reader could still return correct data, so
  // the comparison above would not notice.
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(save_test::Dump(*direct), monoView.text);

  // The values the peer sets, so an empty dump on both sides cannot pass.
  const PlayInfo::PlayData& d = *ours.data;
  EXPECT_EQ(d.email, std::nullopt);
  ASSERT_EQ(d.myCatInfoList->size(), 3u);
  // BinaryFormatter stores a string object that occurs again as a reference to its first
  // occurrence, so equal values in two entries are worth checking separately.
  EXPECT_EQ((*d.myCatInfoList)[0]->useYN, std::optional<std::string>("Y"));
  EXPECT_EQ((*d.myCatInfoList)[1]->useYN, std::optional<std::string>("Y"));
  // A three-byte UTF-8 character, quotes, a backslash and a tab test both the string decoding and
  // the escaping in the dump.
  EXPECT_EQ((*d.myCatInfoList)[1]->shopContent,
            std::optional<std::string>("\xE7\x8C\xAB \"quoted\" \\ tab\t"));
  // An empty string must stay a present value, while a null, as in the next check, becomes
  // nullopt.
  EXPECT_EQ((*d.myRoomInfoList)[2]->itemName, std::optional<std::string>(""));
  EXPECT_EQ((*d.myRoomInfoList)[0]->purchaseYN, std::nullopt);
  EXPECT_EQ(d.diamond, -5);
  EXPECT_EQ(d.activeRoomItemSiblings->size(), 4u);
  EXPECT_EQ(d.lastAdDisplayTime.GetKind(), engine::DateTime::Kind::Local);
}

// A player's full record as .NET rewrites our file: read directly, every field equal.
TEST_F(SavePeer, DotNetRewriteOfAFullPlayerReadsDirectly) {
  const PlayInfo::PlayData record = save_test::FullPlayer();
  Write(File("ours_full.ec"), PlayDataToNrbf(record));
  // The data passes from our writer to .NET objects, to .NET's own bytes, and then to our direct
  // reader.
  const Output converted = Peer("convert " + Quoted(File("ours_full.ec")) + " " + Quoted(File("net_full.ec")));
  ASSERT_EQ(converted.status, 0) << converted.text;
  const std::vector<std::uint8_t> bytes = Read(File("net_full.ec"));
  const std::shared_ptr<PlayInfo::PlayData> direct = PlayDataFromNrbfDirect(bytes);
  ASSERT_NE(direct, nullptr);
  // goalPoints does not come back from a file, so the expectation is a copy with that field
  // cleared.
  PlayInfo::PlayData expected = record;
  expected.goalPoints = 0;  // never written
  EXPECT_EQ(save_test::Dump(*direct), save_test::Dump(expected));
}

TEST_F(SavePeer, MonoFileSurvivesOurRewrite) {
  // Writes its own mono.ec instead of relying on the test above, so it can run alone or in any
  // order.
  ASSERT_EQ(Peer("write " + Quoted(File("mono.ec"))).status, 0);
  const PlayDataNrbfResult ours = PlayDataFromNrbf(Read(File("mono.ec")));
  ASSERT_NE(ours.data, nullptr) << ours.error;
  PlayInfo::PlayData rewritten = *ours.data;
  rewritten.goalPoints = 0;  // never written
  Write(File("rewritten.ec"), PlayDataToNrbf(rewritten));
  const Output read = Peer("read " + Quoted(File("rewritten.ec")));
  ASSERT_EQ(read.status, 0) << read.text;
  EXPECT_EQ(read.text, save_test::Dump(rewritten));
}

}  // namespace
