/*
 * Keeps dated copies of a save file in a folder beside it, lists them and puts one back. A copy's
 * name carries the save's stem, the time the save was last modified and, when needed, a counter;
 * sorting, pruning and the way back to the save path all work from these names, without an index.
 * Keep and Restore pass files through Load first, so bytes are copied only when they decode and
 * meet the record rules. Keep, List and Restore catch standard exceptions and turn them into a
 * returned text or a log line.
 */
#include "data/save_backups.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

#include "data/play_data_nrbf.h"
#include "data/save_record_rules.h"
#include "engine/core/log.h"
#include "platform/atomic_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".ec";
constexpr std::size_t kDateLength = 15;  // "YYYYMMDD-HHMMSS"
constexpr int kMaxSameSecond = 1000;

// Gives no trailing slash except for the root: "a/b.ec" gives "a", "/b.ec" gives "/", and a bare
// name gives ".".
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "PlayData_g_123" of "…/PlayData_g_123.ec".
std::string StemOf(const std::string& savePath) {
  std::string name = NamePart(savePath);
  if (name.ends_with(kExtension)) name.resize(name.size() - kExtension.size());
  return name;
}

// Empty text is refused, so a name ending in "-" with no count after it is no backup name.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The parts of a backup name: stem, date ("YYYYMMDD-HHMMSS") and the same-second count
// (1 for none). None for any other name.
struct BackupName {
  std::string stem;
  std::string date;
  int sequence = 1;
};
// Works from the end of the name: "PlayData_g_1.20261225-190812-2.ec" gives stem "PlayData_g_1",
// date "20261225-190812" and sequence 2.
std::optional<BackupName> ParseName(std::string_view name) {
  if (!name.ends_with(kExtension)) return std::nullopt;
  name.remove_suffix(kExtension.size());
  // The last dot is the separator, because a player id may contain dots itself.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string_view when = name.substr(dot + 1);
  BackupName parsed;
  parsed.stem = std::string(name.substr(0, dot));
  if (when.size() > kDateLength) {
    if (when[kDateLength] != '-' || !AllDigits(when.substr(kDateLength + 1))) return std::nullopt;
    const std::string_view count = when.substr(kDateLength + 1);
    // A count too large for an int fails here, and the name is refused.
    if (std::from_chars(count.data(), count.data() + count.size(), parsed.sequence).ec != std::errc()) {
      return std::nullopt;
    }
    when = when.substr(0, kDateLength);
  }
  // The length is tested first, which keeps the index and both substr calls within the text.
  if (when.size() != kDateLength || when[8] != '-' || !AllDigits(when.substr(0, 8)) ||
      !AllDigits(when.substr(9))) {
    return std::nullopt;
  }
  parsed.date = std::string(when);
  return parsed;
}

// "20261225-190812" -> "2026-12-25 19:08:12".
std::string Readable(const std::string& date) {
  // Needs the 15-character form ParseName accepts; substr would throw on a much shorter text.
  return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + " " + date.substr(9, 2) + ":" +
         date.substr(11, 2) + ":" + date.substr(13, 2);
}

// Local modification time of the file, or the current time when stat fails, in the form ParseName
// reads back.
std::string FileDate(const std::string& path) {
  struct stat info {};
  std::time_t when = std::time(nullptr);
  if (::stat(path.c_str(), &info) == 0) when = info.st_mtime;
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

struct Found {
  fs::path path;
  BackupName name;
};

// The backups of one save file, oldest first.
std::vector<Found> BackupsOf(const std::string& savePath) {
  const std::string stem = StemOf(savePath);
  std::vector<Found> found;
  std::error_code error;
  // A folder that does not exist sets the error, so the loop never runs and the list is empty.
  for (fs::directory_iterator it(SaveBackups::FolderOf(savePath), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::optional<BackupName> name = ParseName(it->path().filename().string());
    // The whole stem must match, so player "1" does not pick up the backups of player "12".
    if (name && name->stem == stem) found.push_back({it->path(), std::move(*name)});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    // Fixed-width dates sort correctly as text; the counter is compared as a number, so 10 comes
    // after 9.
    return a.name.date != b.name.date ? a.name.date < b.name.date : a.name.sequence < b.name.sequence;
  });
  return found;
}

// The file as the game would load it at start-up: the bytes, and why not.
struct Loaded {
  std::vector<std::uint8_t> bytes;
  // Set only on success, together with bytes; callers test this pointer to learn whether the file
  // loads.
  std::shared_ptr<PlayInfo::PlayData> data;
  std::string error;
  engine::AtomicFile::Problem problem = engine::AtomicFile::Problem::None;
};
Loaded Load(const std::string& path) {
  Loaded loaded;
  engine::AtomicFile::ReadResult file = engine::AtomicFile::Read(path, kMaxSaveFileBytes);
  // Holds only what the read reported. A file that was read but refused by the decoder or the
  // rules shows as null data with an error text.
  loaded.problem = file.problem;
  if (!file.error.empty()) {
    loaded.error = file.error;
    return loaded;
  }
  PlayDataNrbfResult result = PlayDataFromNrbf(file.bytes);
  if (!result.data) {
    loaded.error = path + ": " + result.error;
    return loaded;
  }
  if (std::string problem = SaveRecordProblem(*result.data); !problem.empty()) {
    loaded.error = path + ": " + problem;
    return loaded;
  }
  loaded.bytes = std::move(file.bytes);
  loaded.data = std::move(result.data);
  return loaded;
}

// Returns "" on success. Must run while the save being kept is still at savePath, since the
// backup's date is taken from that file.
std::string WriteBackup(const std::string& savePath, const std::vector<std::uint8_t>& bytes) {
  const std::string folder = SaveBackups::FolderOf(savePath);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return "cannot create " + engine::Log::Escaped(folder) + ": " + error.message();
  const std::string base = folder + "/" + StemOf(savePath) + "." + FileDate(savePath);
  std::string target;
  // The first backup of a second has no counter and the next ones get "-2", "-3" and so on,
  // matching the default sequence of 1 in ParseName.
  for (int count = 1; count <= kMaxSameSecond && target.empty(); ++count) {
    const std::string candidate = base + (count == 1 ? "" : "-" + std::to_string(count)) + std::string(kExtension);
    if (!fs::exists(candidate, error)) target = candidate;
  }
  if (target.empty()) return "no free backup name for " + engine::Log::Escaped(base);
  if (std::string failure = engine::AtomicFile::Write(target, bytes); !failure.empty()) return failure;
  // The newest kKeep stay.
  std::vector<Found> all = BackupsOf(savePath);
  // Written as a sum because all.size() - kKeep would wrap around when fewer backups exist. With
  // kKeep + 2 backups, indexes 0 and 1, the oldest, go. A failed removal is ignored and does not
  // fail the backup.
  for (std::size_t i = 0; i + SaveBackups::kKeep < all.size(); ++i) fs::remove(all[i].path, error);
  return "";
}

}  // namespace

std::string SaveBackups::FolderOf(const std::string& savePath) {
  return FolderPart(savePath) + "/" + kFolderName;
}

// Undoes the naming in WriteBackup without touching the disk:
// "D/Backups/PlayData_g_1.20261225-190812.ec" gives "D/PlayData_g_1.ec". Any other name or folder
// gives "".
std::string SaveBackups::SaveFileOf(const std::string& backupPath) {
  const std::optional<BackupName> name = ParseName(NamePart(backupPath));
  if (!name) return "";
  const std::string folder = FolderPart(backupPath);
  if (NamePart(folder) != kFolderName) return "";
  return FolderPart(folder) + "/" + name->stem + std::string(kExtension);
}

std::string SaveBackups::Keep(const std::string& savePath) {
  try {
    const Loaded old = Load(savePath);
    // No save yet means nothing to keep, which counts as success.
    if (old.problem == engine::AtomicFile::Problem::Missing) return "";
    // A save that does not load is not copied, so it cannot push a good backup out of the newest
    // kKeep.
    if (!old.data) return "not kept as a backup: " + old.error;
    return WriteBackup(savePath, old.bytes);
  } catch (const std::exception& error) {
    return std::string("cannot keep a backup: ") + error.what();
  }
}

std::vector<SaveBackups::Entry> SaveBackups::List(const std::string& savePath) {
  std::vector<Entry> entries;
  try {
    std::vector<Found> all = BackupsOf(savePath);
    // BackupsOf sorts oldest first, so walking backwards lists the newest first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      const Loaded backup = Load(it->path.string());
      // Entries that would not load are left out, at the cost of reading and decoding every backup
      // on each call.
      if (!backup.data) continue;
      Entry entry{it->path.string(), Readable(it->name.date), 0, backup.data->diamond, backup.data->emerald};
      if (backup.data->stageClearInfoList) {
        for (const auto& stage : *backup.data->stageClearInfoList) {
          if (stage) entry.stars += stage->stars;
        }
      }
      entries.push_back(std::move(entry));
    }
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("cannot list backups: ") + error.what());
  }
  return entries;
}

// Changes files only: the store in memory keeps its progress until LoadData, and a SaveData before
// that would replace the restored record.
std::string SaveBackups::Restore(const std::string& backupPath) {
  try {
    const std::string savePath = SaveFileOf(backupPath);
    if (savePath.empty()) {
      return backupPath + ": not a backup (expected Datas/Backups/PlayData_<platform>_<id>.<date>.ec)";
    }
    // Read first: keeping the current save may drop the oldest backup, this one perhaps.
    const Loaded backup = Load(backupPath);
    if (!backup.data) return "not restored: " + backup.error;
    const Loaded current = Load(savePath);
    // An unreadable save may still hold good progress, so the restore stops instead of replacing
    // it.
    if (current.problem == engine::AtomicFile::Problem::CannotRead) {
      return "not restored: the current save cannot be read (" + current.error + ")";
    }
    if (current.data) {
      if (std::string failure = WriteBackup(savePath, current.bytes); !failure.empty()) {
        return "not restored: the current save could not be kept (" + failure + ")";
      }
    } else if (current.problem != engine::AtomicFile::Problem::Missing) {
      // Not a save record, yet maybe worth something to someone: moved aside, not lost.
      std::string error;
      // An empty result means the move failed. The new name does not end in ".ec", so ParseName
      // never takes it for a backup.
      if (engine::AtomicFile::MoveAside(savePath, ".broken-" + FileDate(savePath), error).empty()) {
        return "not restored: " + error;
      }
    }
    if (std::string failure = engine::AtomicFile::Write(savePath, backup.bytes); !failure.empty()) {
      return "not restored: " + failure;
    }
    return "";
  } catch (const std::exception& error) {
    return std::string("not restored: ") + error.what();
  }
}
