/*
 * Keeps one player's settings in a process-wide cache tagged with the path of the file they came
 * from, and moves them to and from JSON. Current compares that path with the one for the present
 * identity and reads again when they differ, so signing in as someone else needs no call here.
 * Callers change the returned object in place and then call Save; changes not saved before the
 * identity changes are dropped with the old entry.
 */
#include "data/player_settings.h"

#include <exception>
#include <filesystem>
#include <span>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "data/play_info.h"
#include "engine/core/log.h"
#include "platform/atomic_file.h"
#include "platform/data_folder.h"

namespace {

constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

struct Loaded {
  std::string path;
  PlayerSettings settings;
};
// Empty until the first Current and again after Forget, which ends the life of references Current
// gave out earlier.
std::optional<Loaded>& Cache() {
  static std::optional<Loaded> cache;
  return cache;
}

bool IsSpeed(int percent) {
  for (int speed : PlayerSettings::kSpeeds) {
    if (speed == percent) return true;
  }
  return false;
}

PlayerSettings Read(const std::string& path) {
  PlayerSettings settings;
  const engine::AtomicFile::ReadResult file = engine::AtomicFile::Read(path, kMaxSettingsBytes);
  // Tested before the error text, so a first run gets the defaults without a log line.
  if (file.problem == engine::AtomicFile::Problem::Missing) return settings;
  if (!file.error.empty()) {
    engine::Log::Error("Settings not read: " + file.error);
    return settings;
  }
  const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
  // The false turns parse exceptions off: malformed text gives a discarded value, which the object
  // test below rejects.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_object()) {
    engine::Log::Error("Settings not read: " + engine::Log::Escaped(path) + " is not a JSON object");
    return settings;
  }
  // Each value on its own: one bad entry does not cost the others.
  if (const auto it = document.find("ghost"); it != document.end() && it->is_boolean()) settings.ghost = *it;
  if (const auto it = document.find("gameSpeed"); it != document.end() && it->is_number_integer()) {
    // A value such as 75 is logged and the default 100 stays.
    if (IsSpeed(it->get<int>())) {
      settings.gameSpeed = it->get<int>();
    } else {
      engine::Log::Error("Settings: game speed " + it->dump() + " is not one of 100, 85, 70; 100 is used");
    }
  }
  if (const auto it = document.find("reducedFlashing"); it != document.end() && it->is_boolean()) {
    settings.reducedFlashing = *it;
  }
  return settings;
}

}  // namespace

std::string PlayerSettings::Path() {
  return engine::DataFolder::Path() + "/Datas/Settings_" + PlayInfo::GetPlayerFileKey() + ".json";
}

PlayerSettings& PlayerSettings::Current() {
  const std::string path = Path();
  std::optional<Loaded>& cache = Cache();
  if (!cache || cache->path != path) cache = Loaded{path, Read(path)};
  return cache->settings;
}

bool PlayerSettings::Save() {
  // With nothing cached for this player, this reads the file first, so Save then writes back the
  // values found there, or the defaults.
  const PlayerSettings& settings = Current();
  // The ordered variant keeps the keys in the order written here.
  const nlohmann::ordered_json document = {
      {"ghost", settings.ghost}, {"gameSpeed", settings.gameSpeed}, {"reducedFlashing", settings.reducedFlashing}};
  const std::string text = document.dump(2) + "\n";
  try {
    std::error_code error;
    std::filesystem::create_directories(engine::DataFolder::Path() + "/Datas", error);
    const std::string failure = engine::AtomicFile::Write(
        Path(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!failure.empty()) {
      engine::Log::Error("Settings not saved: " + failure);
      return false;
    }
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Settings not saved: ") + error.what());
    return false;
  }
  return true;
}

int PlayerSettings::NextSpeed(int percent) {
  // At index 2, (2 + 1) % 3 = 0 leads from 70 back to 100; a percent outside the list also gives
  // 100.
  constexpr int count = sizeof(kSpeeds) / sizeof(kSpeeds[0]);
  for (int i = 0; i < count; ++i) {
    if (kSpeeds[i] == percent) return kSpeeds[(i + 1) % count];
  }
  return kSpeeds[0];
}

void PlayerSettings::Forget() { Cache().reset(); }
