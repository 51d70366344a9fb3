/*
 * Finds the pictures folder by running a helper program with its output on a pipe, and falls back
 * to the home folder. A failed start, a timeout or a non-zero exit reaches Pictures as an empty
 * string, which it treats like an answer that is not an absolute path.
 */
#include "platform/user_folders.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

extern char** environ;

namespace engine {

namespace {

// The first line `xdg-user-dir PICTURES` prints, or "" when it cannot be run or fails.
std::string AskXdgUserDir() {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate does not inherit close-on-exec, so the child keeps its standard output while
  // both original ends close.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  char program[] = "xdg-user-dir";
  char which[] = "PICTURES";
  char* argv[] = {program, which, nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, program, &actions, nullptr, argv, environ);
  // Our write end is closed next, since read reports the end only once no writer is left.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    return "";
  }
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(UserFolders::kTimeoutMilliseconds);
  bool timedOut = false;
  while (answer.size() < UserFolders::kMaxAnswerBytes) {
    // The deadline is fixed, so each poll waits only for what remains and output in small pieces
    // cannot stretch the total.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd wait{pipeEnds[0], POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
      timedOut = true;
      break;
    }
    char buffer[512];
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  // Killed before the wait, which would otherwise block on a child still running.
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  // Reaps the child so no zombie stays; an interrupting signal just restarts the wait.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  if (const std::size_t end = answer.find('\n'); end != std::string::npos) answer.resize(end);
  return answer;
}

}  // namespace

std::string UserFolders::Pictures() {
  const std::string answer = AskXdgUserDir();
  if (!answer.empty() && answer.front() == '/') return answer;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/Pictures";
  return "";
}

}  // namespace engine
