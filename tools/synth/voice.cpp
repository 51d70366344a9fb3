/*
 * Synthesizes one note and mixes it into a shared buffer. Construction settles the hold time and
 * the number of samples; the mixing pass then works sample by sample: pitch, sum of oscillators,
 * low-pass, high-pass, envelope, gain. Oscillator phases and filter memories are local to that
 * pass, so the voice itself is never changed by it.
 */
#include "voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "random.h"

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Band-limited step correction; keeps square and saw soft instead of buzzy.
double Blep(double phase, double step) {
  // Just after the wrap the correction climbs from -1 to 0 over one step. With step 0.1 and phase
  // 0.05, x is 0.5 and the result -0.25, which lifts a saw from -0.9 to -0.65.
  if (phase < step) {
    const double x = phase / step;
    return x + x - x * x - 1.0;
  }
  // Just before the wrap it climbs from 0 towards 1, so both sides of a saw's jump meet near 0.
  if (phase > 1.0 - step) {
    const double x = (phase - 1.0) / step;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

double Smooth(double x) {  // 1 -> 0 with zero slope at the end, so nothing clicks
  const double y = 1.0 - x;
  return y * y * y;
}

struct OscState {
  double phase = 0;
  double modPhase = 0;
  double gain = 1;
  double gainStep = 1;
  double fmIndex = 0;
  double fmStep = 1;
  double held = 0;
  double holdPhase = 1;  // noise: >= 1 means take a new value
};

}  // namespace

// The instrument is kept by reference and must outlive the voice. A hold shorter than the attack
// is raised to it, so the attack completes. length_ is computed from hold_, which must stay
// declared before it. Hold 0.005 and release 0.05 at 44100 give 2425.5, so 2427 samples.
Voice::Voice(const Instrument& instrument, double pitch, double velocity, double hold, int sampleRate,
             std::uint64_t seed)
    : instrument_(instrument),
      pitch_(pitch),
      velocity_(velocity),
      hold_(std::max(hold, instrument.attack)),
      sampleRate_(sampleRate),
      seed_(seed),
      length_(static_cast<std::size_t>(std::ceil((hold_ + instrument.release) * sampleRate)) + 1) {}

// The release scales whatever level the key-up moment had, so letting go during the decay causes
// no jump. With sustain 0.5 and release halfway through the decay, it starts from 0.5 + 0.5 *
// 0.125 = 0.5625.
double Voice::Envelope(const Instrument& in, double t, double hold) {
  auto held = [&](double time) {
    if (time < in.attack) return time / in.attack;
    const double d = time - in.attack;
    if (in.decay <= 0 || d >= in.decay) return in.sustain;
    return in.sustain + (1.0 - in.sustain) * Smooth(d / in.decay);
  };
  if (t < hold) return held(t);
  if (in.release <= 0) return 0.0;
  const double r = (t - hold) / in.release;
  return r >= 1.0 ? 0.0 : held(hold) * Smooth(r);
}

void Voice::AddTo(std::vector<double>& out, std::size_t offset) const {
  const Instrument& in = instrument_;
  const double rate = sampleRate_;
  std::vector<OscState> states(in.oscillators.size());
  for (std::size_t i = 0; i < states.size(); ++i) {
    const Oscillator& osc = in.oscillators[i];
    // A constant factor per sample replaces an exp call in the loop; after decay * rate samples
    // the product is 1/e.
    if (osc.decay > 0) states[i].gainStep = std::exp(-1.0 / (osc.decay * rate));
    if (osc.fmDecay > 0) states[i].fmStep = std::exp(-1.0 / (osc.fmDecay * rate));
    states[i].fmIndex = osc.fm;
  }
  // One generator serves all noise oscillators in turn, so their order affects which values each
  // receives.
  Random random(seed_);
  const bool moving = in.vibratoDepth != 0 || in.slideSemis != 0;
  double frequency = 440.0 * std::exp2((pitch_ - 69.0) / 12.0);
  std::vector<double> ratio(in.oscillators.size());
  for (std::size_t i = 0; i < ratio.size(); ++i) {
    ratio[i] = std::exp2((in.oscillators[i].semi + in.oscillators[i].cents / 100.0) / 12.0);
  }

  // Low-pass: a state-variable filter (stable for any cutoff), coefficients refreshed every 16 samples.
  const bool filtered = in.cutoffStart > 0;
  double a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
  const double k = 1.0 / in.resonance;
  auto setCutoff = [&](double hz) {
    // tan grows without bound at half the sample rate, so the cutoff stops short of it: 19845 Hz
    // at 44100.
    hz = std::clamp(hz, 10.0, rate * 0.45);
    const double g = std::tan(std::numbers::pi * hz / rate);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  };
  const double hpCoefficient = in.highpass > 0 ? std::exp(-kTwoPi * in.highpass / rate) : 0.0;
  double hpIn = 0, hpOut = 0;

  const double gain = velocity_ * in.volume;
  for (std::size_t n = 0; n < length_; ++n) {
    const double t = static_cast<double>(n) / rate;
    if (moving) {
      double semis = pitch_ - 69.0;
      if (in.slideSemis != 0) semis += in.slideSemis * std::min(t / in.slideTime, 1.0);
      if (in.vibratoDepth != 0 && t > in.vibratoDelay) {
        // Vibrato depth grows over 0.15 seconds after the delay, reaching half at 0.075, so the
        // pitch does not lurch.
        const double fade = std::min((t - in.vibratoDelay) / 0.15, 1.0);
        semis += in.vibratoDepth * fade * std::sin(kTwoPi * in.vibratoRate * (t - in.vibratoDelay));
      }
      frequency = 440.0 * std::exp2(semis / 12.0);
    }
    // Sample 0 qualifies too, which sets the coefficients before the filter first uses them.
    if (filtered && n % 16 == 0) {
      double hz = in.cutoffStart;
      if (in.cutoffTime > 0 && in.cutoffEnd != in.cutoffStart) {
        // The sweep is even in octaves, not hertz: from 8000 to 500 it passes 2000 at the halfway
        // time.
        hz *= std::pow(in.cutoffEnd / in.cutoffStart, std::min(t / in.cutoffTime, 1.0));
      }
      setCutoff(hz);
    }
    double sample = 0;
    for (std::size_t i = 0; i < states.size(); ++i) {
      const Oscillator& osc = in.oscillators[i];
      OscState& s = states[i];
      const double f = frequency * ratio[i];
      const double step = std::min(f / rate, 0.5);
      double value = 0;
      double phase = s.phase;
      if (s.fmIndex != 0) {
        // The index is in radians, hence the division into cycles. Only the local copy is shifted;
        // s.phase keeps advancing at the carrier's pace.
        phase += s.fmIndex * std::sin(kTwoPi * s.modPhase) / kTwoPi;
        phase -= std::floor(phase);
        s.modPhase += step * osc.fmRatio;
        s.modPhase -= std::floor(s.modPhase);
        s.fmIndex *= s.fmStep;
      }
      switch (osc.wave) {
        case Wave::Sine:
          value = std::sin(kTwoPi * phase);
          break;
        case Wave::Triangle:
          value = 4.0 * std::abs(phase - 0.5) - 1.0;
          break;
        case Wave::Saw:
          value = 2.0 * phase - 1.0 - Blep(phase, step);
          break;
        case Wave::Square: {
          value = phase < osc.duty ? 1.0 : -1.0;
          value += Blep(phase, step);
          // Moves the falling edge at duty to phase 0, so the same correction can be subtracted
          // there.
          double shifted = phase + 1.0 - osc.duty;
          shifted -= std::floor(shifted);
          value -= Blep(shifted, step);
          // A duty of 0.25 averages -0.5; removing that leaves levels of 1.5 and -0.5, which
          // average zero.
          value -= 2.0 * osc.duty - 1.0;  // no DC for narrow pulses
          break;
        }
        case Wave::Noise:
          // Sample-and-hold: higher notes give brighter noise.
          s.holdPhase += std::min(f * 16.0 / rate, 1.0);
          // At 440 Hz and 44100 samples a second the counter gains about 0.16 each time, holding a
          // value for six or seven samples.
          if (s.holdPhase >= 1.0) {
            s.holdPhase -= std::floor(s.holdPhase);
            s.held = random.Next();
          }
          value = s.held;
          break;
      }
      s.phase += step;
      s.phase -= std::floor(s.phase);
      sample += value * osc.level * s.gain;
      s.gain *= s.gainStep;
    }
    if (filtered) {
      const double v3 = sample - ic2;
      const double v1 = a1 * ic1 + a2 * v3;
      const double v2 = ic2 + a2 * ic1 + a3 * v3;
      // Both outputs are computed from the old states, so these updates must come after them. v2
      // is the low-pass output.
      ic1 = 2.0 * v1 - ic1;
      ic2 = 2.0 * v2 - ic2;
      sample = v2;
    }
    if (hpCoefficient > 0) {
      hpOut = hpCoefficient * (hpOut + sample - hpIn);
      // Must store the input before sample is replaced by the output; a constant input then fades
      // away.
      hpIn = sample;
      sample = hpOut;
    }
    // The envelope follows the filters, so their ringing fades with the note as well.
    out[offset + n] += sample * Envelope(in, t, hold_) * gain;
  }
}

}  // namespace synth
