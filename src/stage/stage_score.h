#pragma once

#include <cstdint>

// What one play of the stage counts: the cat's hit points and the coins and bears, beside
// what the stage holds. PlayManager carries them under these names.
struct StageScore {
  int32_t hp = 1;              // hit points: one per heart icon, plus a shield
  int32_t extraCoin = 0;       // coins the goal throws back at the clear
  int32_t stageCoinCount = 0;  // objects tagged "Coin" at set-up
  int32_t stageBearCount = 0;  // objects tagged "Bear" at set-up
  int32_t coinPoint = 0;       // coins counted in this play
  int32_t bearPoint = 0;       // bears picked up in this play
};
