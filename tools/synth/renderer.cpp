/*
 * Renders a Song to interleaved samples. Render first measures every note to size one mono bus per
 * instrument, then adds each note's Voice into its bus. Each bus gets its echo, is panned and is
 * mixed into the output, which is then scaled to the wanted level. A loop keeps its exact length
 * and wraps its tails to the start, while other sounds are trimmed and faded at the end.
 */
#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "voice.h"

namespace synth {
namespace {

// Amplitude, not power, hence 20: -6 dB gives about 0.5.
double Db(double db) { return std::pow(10.0, db / 20.0); }

std::size_t EchoTail(const Instrument& in, int rate) {
  if (in.echoDelay <= 0 || in.echoMix <= 0) return 0;
  // Enough repeats for the echo to fall below -80 dB.
  const double repeats = in.echoFeedback > 0 ? std::ceil(std::log(1e-4) / std::log(in.echoFeedback)) + 1 : 1;
  // With feedback 0.5 it takes 14 + 1 = 15 repeats; at a delay of 0.25 s and 44100 Hz that is 3.75
  // s, or 165375 frames.
  return static_cast<std::size_t>(std::ceil(in.echoDelay * repeats * rate));
}

void ApplyEcho(const Instrument& in, std::vector<double>& bus, int rate) {
  const auto delay = static_cast<std::size_t>(std::lround(in.echoDelay * rate));
  // A delay under half a frame rounds to 0, and echo[n - delay] would then be the very sample
  // being computed.
  if (delay == 0 || in.echoMix <= 0) return;
  // Each repeat is a little darker, like a real tape or room.
  const double damp = std::exp(-2.0 * std::numbers::pi * 4500.0 / rate);
  std::vector<double> echo(bus.size(), 0.0);
  double state = 0;
  for (std::size_t n = delay; n < bus.size(); ++n) {
    // Feeds back the already filtered echo, so every repeat passes the low-pass once more.
    const double input = bus[n - delay] + in.echoFeedback * echo[n - delay];
    state = input + damp * (state - input);
    echo[n] = state;
  }
  for (std::size_t n = 0; n < bus.size(); ++n) bus[n] += in.echoMix * echo[n];
}

}  // namespace

std::size_t Renderer::BeatToFrame(const Song& song, double beat) {
  // Rounds from the absolute beat, so rounding errors do not add up along the song.
  return static_cast<std::size_t>(std::llround(beat * song.SecondsPerBeat() * song.sampleRate));
}

Audio Renderer::Render(const Song& song) {
  const int rate = song.sampleRate;
  const double secondsPerBeat = song.SecondsPerBeat();
  const std::size_t instruments = song.instruments.size();

  std::vector<std::size_t> busLength(instruments, 0);
  for (const Note& note : song.notes) {
    const Instrument& in = song.instruments[note.instrument];
    const double hold = note.length * secondsPerBeat * in.gate;
    // Built only for its length, so the seed is a plain 0. The hold must be worked out as in the
    // second pass, or the bus would not fit the voice.
    const Voice voice(in, note.pitch, note.velocity, hold, rate, 0);
    busLength[note.instrument] = std::max(busLength[note.instrument], BeatToFrame(song, note.start) + voice.Length());
  }
  std::vector<std::vector<double>> buses(instruments);
  for (std::size_t i = 0; i < instruments; ++i) {
    // An instrument without notes keeps an empty bus, which the echo and the mix pass over.
    if (busLength[i] > 0) buses[i].assign(busLength[i] + EchoTail(song.instruments[i], rate), 0.0);
  }
  for (std::size_t index = 0; index < song.notes.size(); ++index) {
    const Note& note = song.notes[index];
    const Instrument& in = song.instruments[note.instrument];
    const double hold = note.length * secondsPerBeat * in.gate;
    // The note's index gives each note its own noise, yet the same song renders the same every
    // time.
    const std::uint64_t seed = (static_cast<std::uint64_t>(song.seed) << 32) ^ (index * 2654435761ULL);
    const Voice voice(in, note.pitch, note.velocity, hold, rate, seed);
    voice.AddTo(buses[note.instrument], BeatToFrame(song, note.start));
  }

  std::size_t frames = 0;
  for (std::size_t i = 0; i < instruments; ++i) {
    ApplyEcho(song.instruments[i], buses[i], rate);
    frames = std::max(frames, buses[i].size());
  }
  const std::size_t loopFrames = BeatToFrame(song, song.length);
  // At least one frame, because the mix takes n modulo this number.
  const std::size_t outFrames = song.loop ? std::max<std::size_t>(loopFrames, 1) : frames;
  const auto channels = static_cast<std::size_t>(song.channels);

  Audio audio;
  audio.sampleRate = rate;
  audio.channels = song.channels;
  audio.samples.assign(outFrames * channels, 0.0);
  for (std::size_t i = 0; i < instruments; ++i) {
    // Maps -1..1 to a quarter circle for constant power. The factor of root 2 makes the centre 1
    // on both sides; hard left gives 1.41 and 0. Mono ignores pan.
    const double pan = (song.instruments[i].pan + 1.0) * std::numbers::pi / 4.0;
    const double left = channels == 2 ? std::cos(pan) * std::numbers::sqrt2 : 1.0;
    const double right = std::sin(pan) * std::numbers::sqrt2;
    const std::vector<double>& bus = buses[i];
    for (std::size_t n = 0; n < bus.size(); ++n) {
      // A loop's tail (release, echo) wraps to its start: what the next pass would hear.
      std::size_t frame = n;
      if (song.loop) {
        // In a loop of 1000 frames, bus frame 1200 is added to frame 200.
        frame = n % outFrames;
      } else if (n >= outFrames) {
        break;
      }
      audio.samples[frame * channels] += bus[n] * left;
      if (channels == 2) audio.samples[frame * channels + 1] += bus[n] * right;
    }
  }

  double peak = 0, power = 0;
  for (double s : audio.samples) {
    peak = std::max(peak, std::abs(s));
    power += s * s;
  }
  // Silence has no level to scale, and both gains below would divide by zero.
  if (peak <= 0) return audio;
  const double ceiling = Db(song.peakDb);
  if (song.rmsDb) {
    // Level by loudness, then round the few loud peaks off softly under the ceiling.
    const double rms = std::sqrt(power / static_cast<double>(audio.samples.size()));
    const double gain = Db(*song.rmsDb) / rms;
    const double knee = ceiling * 0.6;
    for (double& s : audio.samples) {
      const double x = std::abs(s * gain);
      // Unchanged up to the knee, then bent towards the ceiling without passing it: with ceiling 1
      // and knee 0.6, an input of 1.0 becomes 0.6 + 0.4 * tanh(1), about 0.90.
      const double y = x <= knee ? x : knee + (ceiling - knee) * std::tanh((x - knee) / (ceiling - knee));
      s = std::copysign(y, s);
    }
  } else {
    const double gain = ceiling / peak;
    for (double& s : audio.samples) s *= gain;
  }

  if (!song.loop) {
    // Drop the inaudible end and close with a short fade.
    const double floor = Db(-72);
    std::size_t last = audio.Frames();
    while (last > 0) {
      bool quiet = true;
      // A frame is dropped only when all its channels are below the floor, which keeps the
      // channels aligned.
      for (std::size_t c = 0; c < channels; ++c) quiet = quiet && std::abs(audio.samples[(last - 1) * channels + c]) < floor;
      if (!quiet) break;
      --last;
    }
    audio.samples.resize(std::max<std::size_t>(last, 1) * channels);
    // 5 ms, or 220 frames at 44100 Hz, and less when the sound itself is shorter.
    const std::size_t fade = std::min<std::size_t>(audio.Frames(), static_cast<std::size_t>(rate / 200));
    for (std::size_t i = 0; i < fade; ++i) {
      // i counts back from the end, so the very last frame gets gain 0 and the sound closes
      // without a click.
      const double g = static_cast<double>(i) / static_cast<double>(fade);
      const std::size_t frame = audio.Frames() - 1 - i;
      for (std::size_t c = 0; c < channels; ++c) audio.samples[frame * channels + c] *= g;
    }
  }
  return audio;
}

}  // namespace synth
