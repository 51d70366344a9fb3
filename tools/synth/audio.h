// Rendered sound: interleaved samples in -1..1.
#pragma once

#include <cstddef>
#include <vector>

namespace synth {

struct Audio {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<double> samples;  // interleaved

  std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

}  // namespace synth
