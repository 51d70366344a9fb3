#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Whole-file reads and crash-safe replacement of small files (saves, profiles).
// Failures come back as text for the log ("cannot rename …: No space left on device");
// nothing here throws or logs.
class AtomicFile {
 public:
  // The steps of Write, in order; a crash between any two leaves the old file or the new.
  enum class Step { TempCreated, DataWritten, DataSynced, Renamed, FolderSynced };

  // Replaces `path` with `bytes`: a temporary file in the same folder is written,
  // flushed and synced, renamed over the old file, and the folder is synced so the
  // rename itself survives a power cut. On failure the old file is untouched and the
  // temporary is removed. The new file is readable by its owner only (0600): saves hold
  // the player's e-mail. Answers "" on success, else the failure's text.
  // Before writing, the temporaries an earlier, interrupted Write of `path` left behind
  // are removed: all of them, since every Write holds a lock on the folder while its own
  // temporary exists (where the file system has no locks, only those older than
  // kStaleTemporaryAge).
  static std::string Write(const std::string& path, std::span<const std::uint8_t> bytes);

  // A temporary last changed longer ago than this is no longer being written.
  static constexpr std::chrono::seconds kStaleTemporaryAge{60};

  // Removes what a crash during Write of `path` can leave: regular files in its folder
  // named exactly like its temporaries (the file name + ".tmp." + six letters or digits)
  // and last changed more than `minAge` ago (a negative age: all of them), so that a
  // Write still in progress in another process keeps its own. Symbolic links, folders and every other name are left alone;
  // links are never followed. Answers how many files were removed. Cost: one pass over
  // the folder's entries.
  static int RemoveStaleTemporaries(const std::string& path,
                                    std::chrono::seconds minAge = kStaleTemporaryAge);

  // Why a read gave no bytes. CannotRead: the system refused (permissions, I/O error, too
  // many open files, not a regular file): the content is unknown and must be left alone.
  // TooLarge: the file is there and bigger than the caller allows.
  enum class Problem { None, Missing, CannotRead, TooLarge };
  struct ReadResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success
    Problem problem = Problem::None;
  };
  // The whole file, refused when it is larger than `maxBytes` (checked before reading).
  static ReadResult Read(const std::string& path, std::size_t maxBytes);

  // Renames `path` to `path` + `suffix`, or + suffix + "-2", "-3", … when that name is
  // taken, never replacing another file. Answers the new path, or "" with `error` set.
  static std::string MoveAside(const std::string& path, const std::string& suffix,
                               std::string& error);

  // Tests only: called after each step of Write (a test may end the process there to
  // play a crash). An empty function turns it off.
  static void SetStepHookForTesting(std::function<void(Step)> hook);
};

}  // namespace engine
