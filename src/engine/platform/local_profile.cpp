/*
 * Reads and writes the player's profile as JSON and tells apart a missing, a damaged and an
 * unreadable file. Load tightens the file mode, reads the bytes, parses them into a temporary
 * profile and takes that over only when each field was accepted. Save writes the same keys back,
 * so a key renamed in one of them must be renamed in the other.
 */
#include "engine/platform/local_profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/cloud/cloud_url.h"

namespace engine {
namespace {

constexpr mode_t kPrivateFileMode = 0600;  // the file holds the cloud password
// A file of mode 0644 leaves 0044 under this mask, which is not zero, so Load narrows it to 0600.
constexpr mode_t kGroupOtherBits = 0077;

// Used as a file name suffix, so it has no colons or spaces. Resolution is one second.
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// An absent or null key keeps the field's default, so profiles without newer keys still load. A
// value of the wrong type makes get throw, which Load reports as a damaged profile.
template <typename T>
void Take(const nlohmann::json& object, const char* key, T& field) {
  auto it = object.find(key);
  if (it != object.end() && !it->is_null()) field = it->get<T>();
}

}  // namespace

std::string LocalProfile::RedactedSummary() const {
  std::string text = "player " + playerId;
  // The user is named only along with a URL; without one the summary is just the player id.
  if (!cloud.url.empty()) {
    text += ", cloud " + CloudUrl::Redacted(cloud.url);
    if (!cloud.user.empty()) text += " as " + cloud.user;
  }
  return text;
}

LocalProfile::LoadResult LocalProfile::Load(const std::filesystem::path& dataFolder) {
  *this = LocalProfile();
  const auto file = dataFolder / kFileName;
  LoadResult result;
  struct stat info{};
  if (::stat(file.c_str(), &info) != 0) {
    // A missing file is no error: the status is still Missing and nothing is logged.
    if (errno == ENOENT) return result;
    result.status = LoadStatus::Failed;
    result.error = "Profile not readable: " + file.string() + ": " + std::strerror(errno);
    Log::Error(result.error);
    return result;
  }
  // An older or hand-made file readable by others still holds the password.
  if ((info.st_mode & kGroupOtherBits) != 0) ::chmod(file.c_str(), kPrivateFileMode);

  auto read = AtomicFile::Read(file.string(), kMaxFileBytes);
  // An error with no bytes on a file within the size limit counts as Failed and the file stays
  // put. An error on a larger file, say 2 MiB against the 1 MiB limit, goes on to the damaged
  // branch and is moved aside.
  std::string problem = read.error;
  if (problem.empty()) {
    try {
      auto json = nlohmann::json::parse(read.bytes.begin(), read.bytes.end());
      if (!json.is_object()) throw std::runtime_error("not a JSON object");
      // Filled apart from this object, so an exception halfway leaves the empty profile set at the
      // start, not a mix.
      LocalProfile loaded;
      Take(json, "playerId", loaded.playerId);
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
      *this = std::move(loaded);
      result.status = LoadStatus::Loaded;
      return result;
    } catch (const std::exception& e) {
      problem = e.what();
    }
  } else if (read.bytes.empty() && info.st_size <= static_cast<off_t>(kMaxFileBytes)) {
    // Not a damaged profile but an unreadable file: leave it where it is.
    result.status = LoadStatus::Failed;
    result.error = "Profile not readable: " + problem;
    Log::Error(result.error);
    return result;
  }
  std::string moveError;
  const std::string aside = AtomicFile::MoveAside(file.string(), ".damaged-" + UtcStamp(), moveError);
  result.status = LoadStatus::Damaged;
  result.error = "Profile damaged: " + file.string() + " (" + problem + ")" +
                 (aside.empty() ? "; could not move it aside: " + moveError : "; kept as " + aside);
  Log::Error(result.error);
  return result;
}

bool LocalProfile::Save(const std::filesystem::path& dataFolder, std::string* error) const {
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
  // With the replace handler, invalid UTF-8 in a name becomes a replacement character; the default
  // handler would throw out of Save.
  const std::string text =
      json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // AtomicFile writes a private (0600) temporary, syncs it, renames it and syncs the
  // folder, so the password is never readable by others and a crash keeps a whole file.
  const std::string failure = AtomicFile::Write(
      (dataFolder / kFileName).string(),
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (!failure.empty()) {
    if (error) *error = failure;
    return false;
  }
  return true;
}

}  // namespace engine
