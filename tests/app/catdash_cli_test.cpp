// The game binary's command line, run as a player would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

test::RunResult Catdash(const std::string& arguments) { return test::RunBinary(test::BuildBinary("catdash"), arguments); }

TEST(CatdashCli, BadArgumentsAreRefusedWithAMessage) {
  struct Case {
    const char* arguments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"--screenshot nonsense", 2, "SECONDS:FILE.png"},
      {"--scene NoSuchScene --headless --frames 1", 1, "no scene \"NoSuchScene\""},
      {"--frames -3", 105, "frames"},
      {"--no-such-flag", 109, "no-such-flag"},
      {"--lang XX --headless --frames 1", 105, "EN, KR, JP, TC or SC"},
  };
  for (const Case& c : cases) {
    test::RunResult run = Catdash(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
  }
}

// A command line is readable by every user of the machine (/proc/PID/cmdline): the cloud
// password belongs in the profile or libpq's password file, and the refusal says so
// without repeating it.
TEST(CatdashCli, ACloudAddressWithAPasswordIsRefused) {
  for (const char* url : {"postgresql://catdash_p_ab:Pa55-secret@db.example/catdash",
                          "postgres://db.example/catdash?user=catdash_p_ab&password=Pa55-secret"}) {
    SCOPED_TRACE(url);
    const test::RunResult run = Catdash(std::string("--headless --frames 1 --cloud '") + url + "'");
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("must not hold a password"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("profile.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(".pgpass"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Pa55-secret"), std::string::npos) << run.output;
  }
}

TEST(CatdashCli, VersionAndHelp) {
  EXPECT_EQ(Catdash("--version").output, "catdash " CATDASH_VERSION "\n");
  test::RunResult help = Catdash("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

TEST(CatdashCli, HeadlessRunWritesTheScreenshotAndQuits) {
  const fs::path shot = fs::temp_directory_path() / ("catdash-cli-" + std::to_string(::getpid()) + ".png");
  // A scene past the sign-in signs in: the profile goes to a folder of the test's own.
  const fs::path data = fs::temp_directory_path() / ("catdash-cli-" + std::to_string(::getpid()));
  test::RunResult run = Catdash("--scene Demo --headless --frames 10 --data-dir '" + data.string() +
                                "' --screenshot 0.05:'" + shot.string() + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(fs::exists(shot)) << run.output;
  EXPECT_GT(fs::file_size(shot), 1000u);
  fs::remove(shot);
  fs::remove_all(data);
}

}  // namespace
