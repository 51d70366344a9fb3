/*
 * Works out the per-user data folder anew on each call: a process-wide override string wins, then
 * the environment, then the account's home folder. Override objects swap that string under one
 * mutex and each keeps the value it displaced, so ending them out of order would bring back the
 * wrong folder.
 */
#include "platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::mutex& OverrideMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& OverridePath() {
  static std::string path;
  return path;
}

// Stops at one character so that the root "/" survives; "/a//" becomes "/a".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  // No HOME (a service, a bare sandbox): the account's own entry still knows it.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit, so a fixed size stands in.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return ".";
}

}  // namespace

DataFolder::Override::Override(std::string path) {
  std::lock_guard lock(OverrideMutex());
  previous_ = std::exchange(OverridePath(), std::move(path));
}

DataFolder::Override::~Override() {
  std::lock_guard lock(OverrideMutex());
  OverridePath() = std::move(previous_);
}

std::string DataFolder::Path() {
  {
    std::lock_guard lock(OverrideMutex());
    if (!OverridePath().empty()) return WithoutTrailingSlash(OverridePath());
  }
  const std::string fromEnvironment = Environment("CATDASH_DATA_DIR");
  if (!fromEnvironment.empty()) return WithoutTrailingSlash(fromEnvironment);
  const std::string xdg = Environment("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over like an unset one, and the home folder decides.
  if (!xdg.empty() && xdg.front() == '/') {
    return WithoutTrailingSlash(xdg) + "/" + kAppFolderName;
  }
  return WithoutTrailingSlash(HomeFolder()) + "/.local/share/" + kAppFolderName;
}

}  // namespace engine
