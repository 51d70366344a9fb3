// 16-bit PCM RIFF/WAVE output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio.h"

namespace synth {

class WavWriter {
 public:
  static std::vector<std::uint8_t> Encode(const Audio& audio);
  // Throws std::runtime_error when the file cannot be written.
  static void Write(const Audio& audio, const std::string& path);
};

}  // namespace synth
