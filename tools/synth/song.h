// The parsed form of a sound definition: instruments plus a flat list of notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace synth {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Oscillator {
  Wave wave = Wave::Sine;
  double duty = 0.5;     // square only: fraction of the period that is high
  double level = 1.0;
  double semi = 0.0;     // transpose against the played note
  double cents = 0.0;    // fine detune, for chorus-like layers
  double decay = 0.0;    // seconds to fall to 1/e; 0 keeps the level
  double fm = 0.0;       // phase-modulation index (sine and triangle)
  double fmRatio = 1.0;  // modulator frequency as a multiple of the carrier
  double fmDecay = 0.0;  // seconds for the index to fall to 1/e; 0 keeps it
};

struct Instrument {
  std::string name;
  int line = 0;
  std::vector<Oscillator> oscillators;
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 1.0;
  double release = 0.05;
  double gate = 1.0;  // fraction of the written note length that is held
  double vibratoRate = 0.0;
  double vibratoDepth = 0.0;  // semitones
  double vibratoDelay = 0.0;
  double slideSemis = 0.0;
  double slideTime = 0.0;
  double cutoffStart = 0.0;  // 0: no low-pass
  double cutoffEnd = 0.0;
  double cutoffTime = 0.0;
  double resonance = 0.707;  // filter Q
  double highpass = 0.0;     // Hz; 0: none
  double echoDelay = 0.0;    // seconds; 0: no echo
  double echoFeedback = 0.0;
  double echoMix = 0.0;
  double volume = 1.0;
  double pan = 0.0;     // -1 left .. 1 right
  double hitNote = 60;  // MIDI pitch when the name is played as a drum hit
};

struct Note {
  std::size_t instrument = 0;
  double pitch = 69;  // MIDI note number
  double start = 0;   // beats
  double length = 1;  // beats
  double velocity = 1;
  int line = 0;
};

struct Song {
  int sampleRate = 44100;
  int channels = 1;
  double tempo = 120;  // quarter notes per minute
  double bar = 4;      // beats per bar, for bar-line checks
  double peakDb = -3;
  std::optional<double> rmsDb;  // when set: level by loudness, soft-clip at the peak
  bool loop = false;
  double length = 0;  // beats; for loops this is the loop length
  std::uint32_t seed = 1;
  std::vector<Instrument> instruments;
  std::vector<Note> notes;

  double SecondsPerBeat() const { return 60.0 / tempo; }
};

}  // namespace synth
