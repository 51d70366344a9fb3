// Turns a parsed Song into samples: voices, per-instrument echo, loop folding and levelling.
#pragma once

#include <cstddef>

#include "audio.h"
#include "song.h"

namespace synth {

class Renderer {
 public:
  static Audio Render(const Song& song);

  // Where a beat falls, in frames; shared so loops and note starts agree to the sample.
  static std::size_t BeatToFrame(const Song& song, double beat);
};

}  // namespace synth
