#pragma once

// Runs one of the project's programs as players do, for tests of the binaries.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace test {

struct RunResult {
  int status = -1;     // exit status; -1 when it did not exit normally
  std::string output;  // stdout and stderr
};

// The programs sit in the build folder, one level above the test binaries.
inline std::filesystem::path BuildBinary(const std::string& name) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / name;
}

// `arguments` is passed to the shell as it stands: tests quote what they build.
// `asPlayer`: file permissions hold for the program even when the tests run as root (it
// loses the capabilities that pass them by), so a mode-000 file or a read-only folder
// refuses it as it would a player.
inline RunResult RunBinary(const std::filesystem::path& program, const std::string& arguments,
                           bool asPlayer = false) {
  RunResult result;
  const std::string prefix =
      asPlayer && ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search " : "";
  FILE* pipe = ::popen((prefix + "'" + program.string() + "' " + arguments + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace test
