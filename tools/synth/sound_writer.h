// Sound files by libsndfile: effects as 16-bit PCM WAV, music as Ogg Vorbis (a tenth
// of the size, and the mixer decodes it at load like a WAV).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio.h"

namespace synth {

enum class SoundFormat { Wav, OggVorbis };

class SoundWriter {
 public:
  // Vorbis quality, 0..1: 0.4 is about 128 kbit/s for stereo.
  static constexpr double kVorbisQuality = 0.4;

  // ".ogg" asks for Ogg Vorbis, any other name for WAV.
  static SoundFormat FormatOf(const std::string& path);
  // The whole file in memory. Throws std::runtime_error when libsndfile refuses.
  static std::vector<std::uint8_t> Encode(const Audio& audio, SoundFormat format);
  // Throws std::runtime_error when the file cannot be written.
  static void Write(const Audio& audio, const std::string& path);
};

}  // namespace synth
