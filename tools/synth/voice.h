// One sounding note of an instrument: oscillators, pitch motion, envelope and filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "song.h"

namespace synth {

class Voice {
 public:
  // hold: seconds the key is down; the release follows it.
  Voice(const Instrument& instrument, double pitch, double velocity, double hold, int sampleRate,
        std::uint64_t seed);

  std::size_t Length() const { return length_; }
  // Adds the voice into out[offset ...]; out must be long enough.
  void AddTo(std::vector<double>& out, std::size_t offset) const;

  // The envelope level at time t (seconds), for a key held `hold` seconds.
  static double Envelope(const Instrument& instrument, double t, double hold);

 private:
  const Instrument& instrument_;
  double pitch_;
  double velocity_;
  double hold_;
  int sampleRate_;
  std::uint64_t seed_;
  std::size_t length_;
};

}  // namespace synth
