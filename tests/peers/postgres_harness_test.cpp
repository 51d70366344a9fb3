// The PostgreSQL peer tests themselves: a server that cannot start skips them on a
// developer's machine but fails them under CI, where a skip would hide a broken set-up.
// The suites run in a child of this binary whose server programs are nowhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/postgres_test_server.h"
#include "support/run_binary.h"

namespace {

TEST(PostgresPeerHarness, AServerThatCannotStartFailsUnderCiAndSkipsElsewhere) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const struct {
    const char* ci;
    bool fails;
    const char* says;
  } cases[] = {
      {"CI=true", true, "PostgreSQL unavailable under CI"},
      {"CI=", false, "PostgreSQL unavailable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ci);
    const test::RunResult run = test::RunBinary(
        "/usr/bin/env", std::string(c.ci) + " " + cloud_test::PostgresTestServer::kBinDirVariable +
                            "=/nonexistent '" + self + "' --gtest_filter='PostgresCloud.*:OptionCloudPostgres.*'");
    EXPECT_EQ(run.status != 0, c.fails) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

}  // namespace
