#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr char kTempMarker[] = ".tmp.";
constexpr char kTempSuffix[] = ".tmp.XXXXXX";  // mkstemp fills in the X's
constexpr std::size_t kTempRandomChars = 6;    // the X's: letters and digits
constexpr int kMaxMoveAsideAttempts = 1000;

std::function<void(AtomicFile::Step)>& StepHook() {
  static std::function<void(AtomicFile::Step)> hook;
  return hook;
}

void Reached(AtomicFile::Step step) {
  if (StepHook()) StepHook()(step);
}

// Texts for the log: the path is escaped (a data folder may hold any byte).
std::string Failure(const char* what, const std::string& path, int error) {
  return std::string("cannot ") + what + " " + Log::Escaped(path) + ": " + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True for `name` + ".tmp." + six letters or digits, the names mkstemp makes from it.
bool IsTemporaryName(std::string_view entry, std::string_view name) {
  const std::string_view marker = kTempMarker;
  if (entry.size() != name.size() + marker.size() + kTempRandomChars) return false;
  if (entry.substr(0, name.size()) != name || entry.substr(name.size(), marker.size()) != marker) {
    return false;
  }
  for (const char c : entry.substr(name.size() + marker.size())) {
    const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alphanumeric) return false;
  }
  return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Closes a descriptor; answers errno of a failed close (0 when it went well), since a
// delayed write error on some file systems only shows there.
int CloseReporting(int fd) {
  return ::close(fd) == 0 ? 0 : errno;
}

// The folder of a file being replaced, open and locked: every Write of the game holds it
// from the first temporary to the synced rename, so a temporary met while holding it is
// one a crashed Write left behind, however new it looks.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    int result;
    do {
      result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    locked_ = result == 0;
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  int fd() const { return fd_; }
  bool locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

}  // namespace

std::string AtomicFile::Write(const std::string& path, std::span<const std::uint8_t> bytes) {
  const FolderLock folder(FolderOf(path));
  // Unlocked (a file system without locks), another process's Write may be under way:
  // only temporaries old enough to be abandoned go.
  RemoveStaleTemporaries(path, folder.locked() ? std::chrono::seconds(-1) : kStaleTemporaryAge);
  std::string temp = path + kTempSuffix;
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Failure("create a temporary file for", path, errno);
  Reached(Step::TempCreated);

  // Unbuffered writes straight to the descriptor: nothing waits in a user-space buffer.
  int error = 0;
  const char* failed = nullptr;
  if (!WriteAll(fd, bytes.data(), bytes.size())) {
    error = errno;
    failed = "write";
  } else {
    Reached(Step::DataWritten);
    if (::fsync(fd) != 0) {
      error = errno;
      failed = "flush";
    } else {
      Reached(Step::DataSynced);
    }
  }
  const int closeError = CloseReporting(fd);
  if (failed == nullptr && closeError != 0) {
    error = closeError;
    failed = "close";
  }
  if (failed == nullptr && ::rename(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    failed = "rename over";
  }
  if (failed != nullptr) {
    ::unlink(temp.c_str());
    return Failure(failed, failed == std::string("rename over") ? path : temp, error);
  }
  Reached(Step::Renamed);

  if (folder.fd() >= 0) {
    // The new file is in place either way; a folder that cannot be synced (some network
    // file systems) only weakens the guarantee against power loss.
    ::fsync(folder.fd());
  }
  Reached(Step::FolderSynced);
  return "";
}

int AtomicFile::RemoveStaleTemporaries(const std::string& path, std::chrono::seconds minAge) {
  const std::string name = NameOf(path);
  if (name.empty()) return 0;
  const int folderFd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return 0;
  DIR* folder = ::fdopendir(folderFd);  // owns folderFd from here on
  if (folder == nullptr) {
    ::close(folderFd);
    return 0;
  }
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsTemporaryName(entry->d_name, name)) continue;
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW: a link is judged as itself (and skipped), never by its target.
    if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode)) continue;
    if (minAge.count() >= 0 && now - info.st_mtime <= minAge.count()) continue;
    // unlinkat removes the entry itself; had it just been swapped for a link, the link
    // goes and its target stays.
    if (::unlinkat(folderFd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(folder);
  return removed;
}

AtomicFile::ReadResult AtomicFile::Read(const std::string& path, std::size_t maxBytes) {
  ReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    result.error = Failure("open", path, error);
    result.problem = (error == ENOENT || error == ENOTDIR) ? Problem::Missing : Problem::CannotRead;
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.error = Failure("inspect", path, errno);
    result.problem = Problem::CannotRead;
  } else if (!S_ISREG(info.st_mode)) {
    result.error = "cannot read " + Log::Escaped(path) + ": not a regular file";
    result.problem = Problem::CannotRead;
  } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    result.error = "cannot read " + Log::Escaped(path) + ": " + std::to_string(info.st_size) +
                   " bytes is more than the " + std::to_string(maxBytes) + " allowed";
    result.problem = Problem::TooLarge;
  } else {
    result.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < result.bytes.size()) {
      const ssize_t got = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result.error = Failure("read", path, errno);
        result.problem = Problem::CannotRead;
        break;
      }
      if (got == 0) break;  // shrank while we read: take what is there
      done += static_cast<std::size_t>(got);
    }
    result.bytes.resize(done);
  }
  ::close(fd);
  if (!result.error.empty()) result.bytes.clear();
  return result;
}

std::string AtomicFile::MoveAside(const std::string& path, const std::string& suffix,
                                  std::string& error) {
  for (int attempt = 1; attempt <= kMaxMoveAsideAttempts; ++attempt) {
    const std::string target =
        path + suffix + (attempt == 1 ? std::string() : "-" + std::to_string(attempt));
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      return target;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) {
      error = Failure("move aside", path, errno);
      return "";
    }
    // No RENAME_NOREPLACE on this file system: a hard link refuses to replace too.
    if (::link(path.c_str(), target.c_str()) == 0) {
      ::unlink(path.c_str());
      return target;
    }
    if (errno == EEXIST) continue;
    error = Failure("move aside", path, errno);
    return "";
  }
  error = "cannot move aside " + Log::Escaped(path) + ": every name " + Log::Escaped(path + suffix) +
          "-N is taken";
  return "";
}

void AtomicFile::SetStepHookForTesting(std::function<void(Step)> hook) {
  StepHook() = std::move(hook);
}

}  // namespace engine
