#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

namespace engine {

// The player's local profile, "profile.json" in the data folder: the games-service
// identity, achievement progress and the cloud credentials. The file is private to the
// user (mode 0600) because it holds a password, and it is replaced atomically (temporary
// file, fsync, rename, fsync of the folder), so a crash leaves the old or the new file,
// never a mix. Loading costs one small file read.
class LocalProfile {
 public:
  struct Cloud {
    std::string url;       // the store's address without a password
    std::string user;      // the player's database role
    std::string password;  // never logged; see RedactedSummary

    friend bool operator==(const Cloud&, const Cloud&) = default;
  };

  enum class LoadStatus {
    Loaded,   // the file was read
    Missing,  // no file yet: the profile is empty
    Damaged,  // not a profile: moved aside to "profile.json.damaged-<UTC time>"; empty
    Failed,   // could not be read at all (permissions, I/O); left in place; empty
  };

  struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    std::string error;  // for Damaged and Failed, naming the file
  };

  static constexpr const char* kFileName = "profile.json";
  // A profile is a few hundred bytes; anything far larger is not one.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

  std::string playerId;
  std::string displayName;
  std::string email;
  bool underAge = false;
  std::map<std::string, int> achievements;  // achievement id → progress, 0..100 %
  Cloud cloud;

  // Replaces this profile by the one in `dataFolder` (or an empty one). A damaged file is
  // moved aside and the error is logged; a file readable by others is made private.
  LoadResult Load(const std::filesystem::path& dataFolder);
  // Writes the profile; false with `error` set on failure (the old file then stays).
  bool Save(const std::filesystem::path& dataFolder, std::string* error) const;

  // "player <id>, cloud <url> as <user>" with no password: what may be logged.
  std::string RedactedSummary() const;

  friend bool operator==(const LocalProfile&, const LocalProfile&) = default;
};

}  // namespace engine
