#pragma once

#include <cstdint>

// Where the cat is, decided anew on every physics step from the ground test and the height
// of the previous airborne step. Dying ends the steps for good.
enum class CatMotion : std::uint8_t {
  kGrounded,  // isGrounded
  kJumping,   // airborne, the top of the arc not passed yet (also the first step off an edge)
  kFalling,   // isJumpDown: airborne after the top
  kDying,     // isDie: pushed off, growing and spinning
};

// How the cat holds itself. Crouching wins over hiding, so the two never hold together;
// both are independent of the ground (a crouch held in the air slows the cat there too).
enum class CatPosture : std::uint8_t {
  kStanding,
  kCrouching,  // isCrouch
  kHiding,     // isHide
};
