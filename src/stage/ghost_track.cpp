/*
 * Converts a recorded run to the bytes of a ghost file and back, and ranks two runs. Save encodes
 * the track and hands the bytes to an atomic write; Load reads a file of limited size and passes
 * it to Decode, which checks the header before using its lengths and gives up at the first
 * mismatch. Encode appends fields in order while Decode reads them at fixed offsets, so a layout
 * change has to be made in both, together with kVersion.
 */
#include "stage/ghost_track.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>

#include "data/play_info.h"
#include "engine/core/log.h"
#include "platform/atomic_file.h"
#include "platform/data_folder.h"

namespace {

// Put and Get copy raw bytes without swapping them, so a big-endian build has to stop here.
static_assert(std::endian::native == std::endian::little, "ghost files are written as the machine lays them out");

// Callers spell out T because it decides how many bytes are written: a plain 0 would be deduced as
// int and take four bytes instead of one.
template <typename T>
void Put(std::vector<std::uint8_t>& out, T value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Does no bounds check, so Decode compares sizes first. The copy also allows unaligned offsets: a
// 21-byte sheet path puts the first float at offset 45.
template <typename T>
T Get(const std::vector<std::uint8_t>& in, std::size_t offset) {
  T value;
  std::memcpy(&value, in.data() + offset, sizeof(T));
  return value;
}

}  // namespace

bool GhostTrack::IsBetterThan(const GhostTrack& other) const {
  if (stars != other.stars) return stars > other.stars;
  if (coins != other.coins) return coins > other.coins;
  // Strictly fewer steps, so of two equal runs neither is better than the other.
  return samples.size() < other.samples.size();
}

// Saved files hold this index, CatJumpUp being 2, so reordering kStates would change what old
// ghosts show.
std::uint8_t GhostTrack::StateIndex(std::string_view stateName) {
  for (std::size_t i = 0; i < std::size(kStates); ++i) {
    if (kStates[i] == stateName) return static_cast<std::uint8_t>(i);
  }
  return kUnknownState;
}

std::vector<std::uint8_t> GhostTrack::Encode() const {
  std::vector<std::uint8_t> out;
  // The cut lengths go into the header as well as the body; writing the full ones would make
  // Decode refuse the file.
  const std::size_t sheetBytes = std::min(sheet.size(), kMaxSheetBytes);
  const std::size_t steps = std::min<std::size_t>(samples.size(), kMaxSteps);
  out.reserve(kHeaderBytes + sheetBytes + steps * kSampleBytes);
  out.insert(out.end(), kMagic, kMagic + sizeof kMagic);
  Put<std::uint16_t>(out, kVersion);
  Put<std::uint16_t>(out, static_cast<std::uint16_t>(stageNumber));
  Put<std::uint8_t>(out, static_cast<std::uint8_t>(stars));
  // The reserved byte keeps the sheet length at offset 14, where Decode reads it.
  Put<std::uint8_t>(out, 0);
  Put<std::uint16_t>(out, static_cast<std::uint16_t>(sheetBytes));
  // A negative count would wrap to a huge unsigned number.
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(std::max(coins, 0)));
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(steps));
  out.insert(out.end(), sheet.begin(), sheet.begin() + static_cast<std::ptrdiff_t>(sheetBytes));
  for (std::size_t i = 0; i < steps; ++i) {
    const Sample& s = samples[i];
    Put<float>(out, s.x);
    Put<float>(out, s.y);
    Put<std::int8_t>(out, s.facing);
    Put<std::uint8_t>(out, s.state);
    Put<std::uint8_t>(out, s.frame);
    Put<std::uint8_t>(out, s.flags);
  }
  return out;
}

std::optional<GhostTrack> GhostTrack::Decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
  // The size test comes first, since the comparison and the header reads below reach up to byte
  // 23.
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a ghost file";
    return std::nullopt;
  }
  if (const auto version = Get<std::uint16_t>(bytes, 8); version != kVersion) {
    error = "ghost file version " + std::to_string(version) + " is not " + std::to_string(kVersion);
    return std::nullopt;
  }
  GhostTrack track;
  track.stageNumber = Get<std::uint16_t>(bytes, 10);
  track.stars = Get<std::uint8_t>(bytes, 12);
  const std::size_t sheetBytes = Get<std::uint16_t>(bytes, 14);
  // Limited while still unsigned, because a large value could turn negative as an int.
  track.coins = static_cast<int>(std::min<std::uint32_t>(Get<std::uint32_t>(bytes, 16), 1'000'000));
  const std::uint32_t steps = Get<std::uint32_t>(bytes, 20);
  if (sheetBytes > kMaxSheetBytes || steps > kMaxSteps) {
    error = "ghost file header out of range";
    return std::nullopt;
  }
  // The size must match exactly: a 21-byte path and 1000 steps need 24 + 21 + 12000 = 12045 bytes.
  // This is what keeps the reads in the loop inside the buffer.
  if (bytes.size() != kHeaderBytes + sheetBytes + std::size_t{steps} * kSampleBytes) {
    error = "ghost file has " + std::to_string(bytes.size()) + " bytes, its header says " +
            std::to_string(kHeaderBytes + sheetBytes + std::size_t{steps} * kSampleBytes);
    return std::nullopt;
  }
  track.sheet.assign(reinterpret_cast<const char*>(bytes.data()) + kHeaderBytes, sheetBytes);
  track.samples.reserve(steps);
  std::size_t at = kHeaderBytes + sheetBytes;
  for (std::uint32_t i = 0; i < steps; ++i, at += kSampleBytes) {
    Sample s;
    s.x = Get<float>(bytes, at);
    s.y = Get<float>(bytes, at + 4);
    // Reduces any stored value to a sign; 0 counts as 1.
    s.facing = Get<std::int8_t>(bytes, at + 8) < 0 ? -1 : 1;
    s.state = Get<std::uint8_t>(bytes, at + 9);
    s.frame = Get<std::uint8_t>(bytes, at + 10);
    s.flags = Get<std::uint8_t>(bytes, at + 11);
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) {
      error = "ghost file step " + std::to_string(i) + " has no position";
      return std::nullopt;
    }
    track.samples.push_back(s);
  }
  return track;
}

std::string GhostTrack::PathFor(int stageNumber) {
  return engine::DataFolder::Path() + "/Datas/Ghosts/" + PlayInfo::GetPlayerFileKey() + "/Stage" +
         std::to_string(stageNumber) + ".ghost";
}

std::optional<GhostTrack> GhostTrack::Load(const std::string& path) {
  // The largest file Encode can produce: 24 + 256 + 360000 = 360280 bytes.
  const std::size_t maxBytes = kHeaderBytes + kMaxSheetBytes + std::size_t{kMaxSteps} * kSampleBytes;
  const engine::AtomicFile::ReadResult file = engine::AtomicFile::Read(path, maxBytes);
  // Having no ghost yet is normal, so it returns without a log line.
  if (file.problem == engine::AtomicFile::Problem::Missing) return std::nullopt;
  if (!file.error.empty()) {
    engine::Log::Error("Ghost not read: " + file.error);
    return std::nullopt;
  }
  std::string error;
  std::optional<GhostTrack> track = Decode(file.bytes, error);
  if (!track) engine::Log::Error("Ghost not read: " + engine::Log::Escaped(path) + ": " + error);
  return track;
}

bool GhostTrack::Save(const std::string& path) const {
  // The error code covers only the folder creation; building the path or the byte buffer can still
  // throw, and callers are promised false.
  try {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // An existing folder also makes create_directories return false, so the error code is tested
    // instead of the result.
    if (error) {
      engine::Log::Error("Ghost not saved: cannot create the folder of " + engine::Log::Escaped(path) + ": " +
                         error.message());
      return false;
    }
    if (const std::string failure = engine::AtomicFile::Write(path, Encode()); !failure.empty()) {
      engine::Log::Error("Ghost not saved: " + failure);
      return false;
    }
    return true;
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Ghost not saved: ") + error.what());
    return false;
  }
}
