#pragma once

// Helpers for fuzz targets whose parser reads files: a scratch folder of this process.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace fuzz {

// Made once per process and emptied by nobody else; the fuzzers write their inputs here.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    engine::Log::SetEchoToConsole(false);
    auto path = std::filesystem::temp_directory_path() / ("catdash_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
