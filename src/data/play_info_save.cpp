// The save file of the progress store: its path, and writing and reading it.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/play_data_nrbf.h"
#include "data/play_info.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"

namespace {

constexpr char kSaveFolder[] = "/Datas";
constexpr char kFilePrefix[] = "/Datas/PlayData_";
constexpr char kFileExtension[] = ".ec";
constexpr char kBrokenSuffix[] = ".broken-";
// A full save is about 10 KB; anything far larger is not one of ours.
constexpr std::size_t kMaxSaveFileBytes = 1024 * 1024;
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

// A save that exists but does not load is kept under another name, so the first-run
// progress written next does not destroy what the player had.
void KeepUnreadableFile(const std::string& path) {
  std::string error;
  const std::string kept = engine::AtomicFile::MoveAside(path, kBrokenSuffix + Timestamp(), error);
  if (kept.empty()) {
    engine::Log::Error(error);
  } else {
    engine::Log::Error("Unreadable save file kept as " + kept);
  }
}

}  // namespace

std::string PlayInfo::GetDataPath() {
  return kFilePrefix + EncodePart(GetPlatform()) + "_" + EncodePart(GetUserId()) + kFileExtension;
}

void PlayInfo::SaveData() {
  const std::string folder = engine::DataFolder::Path() + kSaveFolder;
  const std::string path = FullPath();
  try {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      engine::Log::Error("cannot create " + folder + ": " + error.message());
      return;
    }
    const std::string failure = engine::AtomicFile::Write(path, PlayDataToNrbf(GetPlayData()));
    if (!failure.empty()) {
      engine::Log::Error(failure);
      return;
    }
    engine::Log::Info("Data Save Complete...");
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("cannot save ") + path + ": " + error.what());
  }
}

void PlayInfo::LoadData() {
  const std::string path = FullPath();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    engine::Log::Error("Save file not found in " + path);
    return;
  }
  const engine::AtomicFile::ReadResult file = engine::AtomicFile::Read(path, kMaxSaveFileBytes);
  std::string failure = file.error;
  std::shared_ptr<PlayData> data;
  if (failure.empty()) {
    PlayDataNrbfResult result = PlayDataFromNrbf(file.bytes);
    failure = std::move(result.error);
    data = std::move(result.data);
  }
  if (!data) {
    engine::Log::Error(failure);
    engine::Log::Error("Load file error... " + path);
    KeepUnreadableFile(path);
    return;
  }
  SetPlayData(*data);
}
