// The save file of the progress store: its path, and writing and reading it.
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/play_data_nrbf.h"
#include "data/play_info.h"
#include "data/save_backups.h"
#include "data/save_record_rules.h"
#include "engine/core/log.h"
#include "platform/atomic_file.h"
#include "platform/data_folder.h"

namespace {

constexpr char kSaveFolder[] = "/Datas";
constexpr char kFilePrefix[] = "/Datas/PlayData_";
constexpr char kFileExtension[] = ".ec";
constexpr char kBrokenSuffix[] = ".broken-";
// Identity parts longer than this (encoded) are cut and get a hash, which keeps the file
// name, its temporary and its ".broken-…" name under the 255-byte limit of file systems.
constexpr std::size_t kMaxEncodedPartBytes = 80;
constexpr std::size_t kTruncatedPartBytes = 64;
constexpr char kTruncationMark = '~';  // never produced by the encoding itself

bool IsPlainByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

std::uint64_t Fnv1a64(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// One identity part as a file-name fragment: letters, digits, '_', '-' and '.' stay (so
// ordinary ids keep their names); every other byte, '%' included, becomes %XX, as does
// a leading '.', so no part can be "..", hidden, a path or a control character.
std::string EncodePart(const NullableString& part) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string_view raw = part ? std::string_view(*part) : std::string_view();
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (IsPlainByte(c) && !(i == 0 && c == '.')) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  if (out.size() > kMaxEncodedPartBytes) {
    std::size_t cut = kTruncatedPartBytes;
    // Do not split an escape: back up to before a '%' that starts within the last two bytes.
    if (out[cut - 1] == '%') {
      cut -= 1;
    } else if (out[cut - 2] == '%') {
      cut -= 2;
    }
    const std::uint64_t hash = Fnv1a64(raw);
    out.resize(cut);
    out.push_back(kTruncationMark);
    for (int shift = 60; shift >= 0; shift -= 4) out.push_back(kHex[(hash >> shift) & 0x0F]);
  }
  return out;
}

// The inverse of EncodePart; none for a shortened part (its end is a hash) or a name
// EncodePart would not have made.
std::optional<std::string> DecodePart(std::string_view encoded) {
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == kTruncationMark) return std::nullopt;
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    unsigned value = 0;
    if (i + 2 >= encoded.size()) return std::nullopt;
    const auto [end, error] = std::from_chars(encoded.data() + i + 1, encoded.data() + i + 3, value, 16);
    if (error != std::errc() || end != encoded.data() + i + 3) return std::nullopt;
    out.push_back(static_cast<char>(value));
    i += 2;
  }
  return out;
}

std::string FullPath() { return engine::DataFolder::Path() + PlayInfo::GetDataPath(); }

// "20261222-231500", local time: readable next to the file and sorts by date.
std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// A save that was read but does not load is kept under another name, so the first-run
// progress written next does not destroy what the player had.
void KeepDamagedFile(const std::string& path) {
  std::string error;
  const std::string kept = engine::AtomicFile::MoveAside(path, kBrokenSuffix + Timestamp(), error);
  if (kept.empty()) {
    engine::Log::Error(error);
  } else {
    engine::Log::Error("Unreadable save file kept as " + engine::Log::Escaped(kept));
  }
}

}  // namespace

std::string PlayInfo::GetDataPath() { return kFilePrefix + GetPlayerFileKey() + kFileExtension; }

std::string PlayInfo::GetPlayerFileKey() { return EncodePart(GetPlatform()) + "_" + EncodePart(GetUserId()); }

std::vector<std::string> PlayInfo::SavedUserIds(std::string_view platform) {
  const std::string prefix = std::string("PlayData_") + EncodePart(std::string(platform)) + "_";
  std::vector<std::string> ids;
  std::error_code error;
  for (std::filesystem::directory_iterator it(engine::DataFolder::Path() + kSaveFolder, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + std::strlen(kFileExtension) || !name.starts_with(prefix) ||
        !name.ends_with(kFileExtension)) {
      continue;
    }
    const std::string_view part =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - std::strlen(kFileExtension));
    if (std::optional<std::string> id = DecodePart(part)) ids.push_back(std::move(*id));
  }
  return ids;
}

void PlayInfo::SaveData(SaveKind kind) {
  const std::string folder = engine::DataFolder::Path() + kSaveFolder;
  const std::string path = FullPath();
  // The file the player had could not be read: whatever we hold is not their progress,
  // so it must not replace it.
  if (!unreadableSavePath.empty() && path == unreadableSavePath) {
    engine::Log::Error("Data not saved: " + engine::Log::Escaped(path) +
                       " could not be read at start-up and is kept as it is");
    return;
  }
  const auto failed = [](const std::string& why) {
    engine::Log::Error(why);
    saveHealth = SaveHealth::Failing;
  };
  try {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      failed("cannot create " + engine::Log::Escaped(folder) + ": " + error.message());
      return;
    }
    const std::vector<std::uint8_t> bytes = PlayDataToNrbf(GetPlayData());
    if (bytes.size() > kMaxSaveFileBytes) {
      failed("Data not saved: the record needs " + std::to_string(bytes.size()) + " bytes, more than the " +
             std::to_string(kMaxSaveFileBytes) + " a save file may have");
      return;
    }
    if (kind == SaveKind::KeepBackup) {
      if (const std::string kept = SaveBackups::Keep(path); !kept.empty()) engine::Log::Error(kept);
    }
    const std::string failure = engine::AtomicFile::Write(path, bytes);
    if (!failure.empty()) {
      failed(failure);
      return;
    }
    saveHealth = SaveHealth::Working;
    engine::Log::Info("Data Save Complete...");
  } catch (const std::exception& error) {
    failed(std::string("cannot save ") + engine::Log::Escaped(path) + ": " + error.what());
  }
}

PlayInfo::LoadOutcome PlayInfo::LoadData() {
  const std::string path = FullPath();
  const std::string shownPath = engine::Log::Escaped(path);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    engine::Log::Error("Save file not found in " + shownPath);
    return LoadOutcome::Missing;
  }
  const engine::AtomicFile::ReadResult file = engine::AtomicFile::Read(path, kMaxSaveFileBytes);
  using Problem = engine::AtomicFile::Problem;
  if (file.problem == Problem::Missing) {  // gone since the look above
    engine::Log::Error("Save file not found in " + shownPath);
    return LoadOutcome::Missing;
  }
  if (file.problem == Problem::CannotRead) {
    // Nothing was read, so nothing says the file is bad: it stays untouched, and this
    // process writes nothing over it (the next start tries again).
    engine::Log::Error(file.error);
    engine::Log::Error("Load file error... " + shownPath);
    engine::Log::Error("The save file is kept as it is; progress is not saved until it can be read");
    unreadableSavePath = path;
    saveHealth = SaveHealth::Blocked;
    return LoadOutcome::Unreadable;
  }
  std::string failure = file.error;
  std::shared_ptr<PlayData> data;
  if (failure.empty()) {
    PlayDataNrbfResult result = PlayDataFromNrbf(file.bytes);
    failure = std::move(result.error);
    data = std::move(result.data);
    // Decoded, but no progress the store could hold (the cloud load refuses it too).
    if (data) {
      failure = SaveRecordProblem(*data);
      if (!failure.empty()) data.reset();
    }
  }
  if (!data) {
    engine::Log::Error(failure);
    engine::Log::Error("Load file error... " + shownPath);
    KeepDamagedFile(path);
    return LoadOutcome::Damaged;
  }
  SetPlayData(*data);
  return LoadOutcome::Loaded;
}
