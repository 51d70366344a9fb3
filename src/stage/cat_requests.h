#pragma once

// What the controls have asked of the cat since its last physics step. The operations on
// Player set these; the physics step consumes them (a jump request lives one step, holds
// last until released, the die request for good).
struct CatRequests {
  bool turn = false;        // isReturn: turn on the next grounded step
  bool crouch = false;      // doCrouch: crouch held
  bool hide = false;        // doHide: hide held
  bool attack = false;      // doAttack: kept until play begins
  bool jump = false;        // doJump
  bool forceJump = false;   // isForceJump: a mushroom's jump, which works in the air too
  bool die = false;         // doDie
  float extraJumpPower = 0.0f;  // added to the next jump, reset by every jump
};
