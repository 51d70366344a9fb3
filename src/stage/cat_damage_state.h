#pragma once

#include <cstdint>

#include "engine/core/sequence.h"

// The cat's hit sequence: which part of it runs and the two sequences it owns. isDamage
// and isSuper are views of the phase, so they cannot contradict it.
struct CatDamageState {
  enum class Phase : std::uint8_t {
    kNone,          // running normally
    kHit,           // isDamage: struck, not yet invulnerable (a fall's wait, a failing blow)
    kKnockBack,     // isDamage and isSuper: pushed back over kKnockBackSeconds
    kInvulnerable,  // isSuper after the knock-back: blinking, no heart lost
    kRecovering,    // speeding back up to the run speed
  };

  static constexpr float kHitRunSpeed = 1.0f;           // run speed right after a hit
  static constexpr float kHitPushForce = 700.0f;        // upward force of a hit
  static constexpr float kKnockBackSeconds = 0.8f;      // s
  static constexpr float kInvulnerableSeconds = 0.5f;   // s after the knock-back
  static constexpr float kRecoverSeconds = 1.0f;        // s back to the run speed
  static constexpr float kFallBreakWaitSeconds = 0.08f; // s after a fall broke every heart
  static constexpr float kBlinkSeconds = 0.1f;          // s per blink half-period
  static constexpr int kBlinkCount = 100;
  static constexpr float kKnockBackGridOffset = 0.075f; // units off the whole-unit grid
  static constexpr float kTrapProbeWidth = 0.5f;        // units, knock-back trap probe
  static constexpr float kTrapProbeHeight = 2.0f;       // units

  Phase phase = Phase::kNone;
  engine::SequenceHandle damageSequence;  // running CatDamage
  engine::SequenceHandle superSequence;   // running CatSuper (the blink)

  bool isDamage() const { return phase == Phase::kHit || phase == Phase::kKnockBack; }
  bool isSuper() const { return phase == Phase::kKnockBack || phase == Phase::kInvulnerable; }

  // A new blow: knocked back again, still invulnerable if it was.
  void Strike() { phase = isSuper() ? Phase::kKnockBack : Phase::kHit; }
};
