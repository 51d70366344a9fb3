/*
 * Loads, saves and recovers the player's profile as a JSON file. Load replaces the object with the
 * file's contents and tells apart a file that is absent, one that cannot be read, which stays in
 * place, and one that is damaged, which is moved aside. Save writes the profile first and then a
 * small copy of the id, which RecoverPlayerId reads back when the profile is lost. An id from the
 * file, its copy or the caller's list is accepted only if IsValidPlayerId passes it.
 */
#include "platform/local_profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "platform/atomic_file.h"
#include "platform/cloud/cloud_url.h"

namespace engine {
namespace {

constexpr mode_t kPrivateFileMode = 0600;  // the file holds the cloud password
// A bit left after this mask means group or others have some access: mode 0644 leaves 0044, 0600
// leaves 0.
constexpr mode_t kGroupOtherBits = 0077;

// Year to second in UTC with no colons or spaces, so it can end a file name; 16 characters, well
// inside the buffer.
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// A missing or null key leaves the field at its default. A value of the wrong type makes get
// throw, which Load catches and treats as a damaged profile.
template <typename T>
void Take(const nlohmann::json& object, const char* key, T& field) {
  auto it = object.find(key);
  if (it != object.end() && !it->is_null()) field = it->get<T>();
}

}  // namespace

std::string LocalProfile::RedactedSummary() const {
  std::string text = "player " + Log::Escaped(playerId);
  if (!cloud.url.empty()) {
    // The url goes through Redacted in case it carries a password of its own. The user is named
    // only along with a url.
    text += ", cloud " + Log::Escaped(CloudUrl::Redacted(cloud.url));
    if (!cloud.user.empty()) text += " as " + Log::Escaped(cloud.user);
  }
  return text;
}

bool LocalProfile::IsValidPlayerId(std::string_view id) {
  if (id.empty() || id.size() > kMaxPlayerIdLength) return false;
  // Plain ASCII ranges instead of isalnum, so the locale has no say and a non-ASCII byte is
  // refused.
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
           c == '.';
  });
}

std::string LocalProfile::RecoverPlayerId(const std::filesystem::path& dataFolder,
                                          const std::vector<std::string>& savedIds, std::string* source) {
  const auto copyFile = dataFolder / kIdFileName;
  // Room for the longest id and a two-byte line end: 64 + 2 = 66 bytes.
  const AtomicFile::ReadResult copy = AtomicFile::Read(copyFile.string(), kMaxPlayerIdLength + 2);
  if (copy.error.empty()) {
    std::string id(copy.bytes.begin(), copy.bytes.end());
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    if (IsValidPlayerId(id)) {
      if (source) *source = Log::Escaped(copyFile.string());
      return id;
    }
  }
  // Repeats are dropped before counting, so one player listed twice is still one: "a", "a" gives
  // "a", while "a", "b" is ambiguous and gives "".
  std::vector<std::string> valid;
  for (const std::string& id : savedIds) {
    if (IsValidPlayerId(id) && std::find(valid.begin(), valid.end(), id) == valid.end()) valid.push_back(id);
  }
  if (valid.size() == 1) {
    if (source) *source = "the one save file in " + Log::Escaped((dataFolder / "Datas").string());
    return valid.front();
  }
  return "";
}

LocalProfile::LoadResult LocalProfile::Load(const std::filesystem::path& dataFolder) {
  *this = LocalProfile();
  const auto file = dataFolder / kFileName;
  LoadResult result;
  struct stat info{};
  if (::stat(file.c_str(), &info) != 0) {
    // Only ENOENT means there is no profile yet. Any other error is reported as Failed, so the
    // caller does not take an existing file for a missing one.
    if (errno == ENOENT) return result;
    result.status = LoadStatus::Failed;
    result.error = "Profile not readable: " + Log::Escaped(file.string()) + ": " + std::strerror(errno);
    Log::Error(result.error);
    return result;
  }
  // An older or hand-made file readable by others still holds the password.
  if ((info.st_mode & kGroupOtherBits) != 0) ::chmod(file.c_str(), kPrivateFileMode);

  auto read = AtomicFile::Read(file.string(), kMaxFileBytes);
  std::string problem = read.error;
  bool badId = false;
  LocalProfile kept;  // what survives of a damaged profile
  if (problem.empty()) {
    try {
      auto json = nlohmann::json::parse(read.bytes.begin(), read.bytes.end());
      if (!json.is_object()) throw std::runtime_error("not a JSON object");
      // Filled apart from *this, so a throw halfway through leaves both *this and kept empty
      // instead of half read.
      LocalProfile loaded;
      Take(json, "playerId", loaded.playerId);
      // An empty id is not a bad one: a profile without an id still counts as Loaded.
      badId = !loaded.playerId.empty() && !IsValidPlayerId(loaded.playerId);
      Take(json, "displayName", loaded.displayName);
      Take(json, "email", loaded.email);
      Take(json, "underAge", loaded.underAge);
      Take(json, "achievements", loaded.achievements);
      if (auto it = json.find("cloud"); it != json.end() && !it->is_null()) {
        if (!it->is_object()) throw std::runtime_error("'cloud' is not an object");
        Take(*it, "url", loaded.cloud.url);
        Take(*it, "user", loaded.cloud.user);
        Take(*it, "password", loaded.cloud.password);
      }
      if (!badId) {
        *this = std::move(loaded);
        result.status = LoadStatus::Loaded;
        return result;
      }
      // A bad id never travels on into file names and keys; the rest of the profile
      // (cloud settings, achievements) is still the player's.
      problem = "the player id \"" + Log::Escaped(loaded.playerId) + "\" is not valid";
      loaded.playerId.clear();
      kept = std::move(loaded);
    } catch (const std::exception& e) {
      problem = e.what();
    }
  } else if (read.problem != AtomicFile::Problem::TooLarge) {
    // Not a damaged profile but a file we may not read: leave it where it is.
    result.status = read.problem == AtomicFile::Problem::Missing ? LoadStatus::Missing : LoadStatus::Failed;
    // The file vanished between the stat above and this read, which is the same as having none, so
    // no error is set.
    if (result.status == LoadStatus::Missing) return result;
    result.error = "Profile not readable: " + problem;
    Log::Error(result.error);
    return result;
  }
  // Reached by a file that is too large, is not valid JSON, has a field of the wrong type or holds
  // a bad id. If the move fails the status is still Damaged, and the error says why the file
  // stayed.
  std::string moveError;
  const std::string aside = AtomicFile::MoveAside(file.string(), ".damaged-" + UtcStamp(), moveError);
  *this = std::move(kept);
  result.status = LoadStatus::Damaged;
  result.error = "Profile damaged: " + Log::Escaped(file.string()) + " (" + problem + ")" +
                 (aside.empty() ? "; could not move it aside: " + moveError : "; kept as " + Log::Escaped(aside));
  Log::Error(result.error);
  return result;
}

bool LocalProfile::Save(const std::filesystem::path& dataFolder, std::string* error) const {
  // The error_code form reports a failure instead of throwing; a folder that already exists is no
  // error.
  std::error_code ec;
  std::filesystem::create_directories(dataFolder, ec);
  if (ec) {
    if (error) *error = "cannot create " + dataFolder.string() + ": " + ec.message();
    return false;
  }
  nlohmann::json json = {
      {"playerId", playerId},
      {"displayName", displayName},
      {"email", email},
      {"underAge", underAge},
      {"achievements", achievements},
      {"cloud", {{"url", cloud.url}, {"user", cloud.user}, {"password", cloud.password}}},
  };
  // Invalid UTF-8 is replaced, because dump would otherwise throw, while Save reports failure
  // through its return value.
  const std::string text =
      json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // AtomicFile writes a private (0600) temporary, syncs it, renames it and syncs the
  // folder, so the password is never readable by others and a crash keeps a whole file.
  const std::string failure = AtomicFile::Write(
      (dataFolder / kFileName).string(),
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  // Leaving here keeps the id copy as it was: it changes only after the profile itself has been
  // written.
  if (!failure.empty()) {
    if (error) *error = failure;
    return false;
  }
  // The id copy: rewritten only when it changes. Its failure costs only the recovery.
  const auto copyFile = dataFolder / kIdFileName;
  const AtomicFile::ReadResult copy = AtomicFile::Read(copyFile.string(), kMaxPlayerIdLength + 2);
  const std::string wanted = playerId + "\n";
  // An empty id leaves an earlier copy alone, as that copy may be the only way back to the player.
  if (!playerId.empty() && std::string(copy.bytes.begin(), copy.bytes.end()) != wanted) {
    const std::string copyFailure = AtomicFile::Write(
        copyFile.string(), std::span(reinterpret_cast<const std::uint8_t*>(wanted.data()), wanted.size()));
    if (!copyFailure.empty()) Log::Error("Profile: the copy of the player id was not written: " + copyFailure);
  }
  return true;
}

}  // namespace engine
