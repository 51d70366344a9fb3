#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
    Damaged,  // not a profile: moved aside to "profile.json.damaged-<UTC time>"; empty.
              // A profile whose only fault is a player id IsValidPlayerId refuses is
              // moved aside too, but keeps its other fields (the id is empty).
    Failed,   // could not be read at all (permissions, I/O); left in place; empty
  };

  struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    std::string error;  // for Damaged and Failed, naming the file
  };

  static constexpr const char* kFileName = "profile.json";
  // A second copy of the player id, beside the profile, written by Save: the id survives
  // a damaged profile, so the player's saves are found again.
  static constexpr const char* kIdFileName = "profile-id.txt";
  // Longest player id; ids are file-name and database-key parts.
  static constexpr std::size_t kMaxPlayerIdLength = 64;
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
  // Writes the profile, and the id copy when it differs; false with `error` set on
  // failure (the old file then stays).
  bool Save(const std::filesystem::path& dataFolder, std::string* error) const;

  // "player <id>, cloud <url> as <user>" with no password: what may be logged.
  std::string RedactedSummary() const;

  // 1 to kMaxPlayerIdLength letters, digits, '-', '_' or '.': the only ids used, whether
  // they come from --user, the profile or its copy.
  static bool IsValidPlayerId(std::string_view id);

  // The id of the player whose profile was lost: the copy kept in kIdFileName when it is
  // valid, else the one valid id of `savedIds` (the players with a save file in the data
  // folder) when there is exactly one; "" when neither tells. `source` (if given) says
  // where the id came from, for the log.
  static std::string RecoverPlayerId(const std::filesystem::path& dataFolder,
                                     const std::vector<std::string>& savedIds, std::string* source);

  friend bool operator==(const LocalProfile&, const LocalProfile&) = default;
};

}  // namespace engine
