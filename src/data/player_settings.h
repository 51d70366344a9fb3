#pragma once

#include <string>

// The player's assist and display choices, kept in a small file of their own beside the
// save ("Datas/Settings_<platform>_<id>.json") so the save record keeps its fields:
//   {"ghost": true, "gameSpeed": 100, "reducedFlashing": false}
// Read when first asked for the signed-in player (again after the player changes), written
// atomically by Save. A missing file gives the defaults; a damaged one is logged and gives
// the defaults too (it is replaced at the next Save). Main thread only.
struct PlayerSettings {
  static constexpr int kSpeeds[] = {100, 85, 70};  // game speed choices, percent

  bool ghost = true;             // draw the best run's ghost in a stage
  int gameSpeed = 100;           // percent of normal time; one of kSpeeds
  bool reducedFlashing = false;  // no blinking cat, no screen flashes, calmer effects

  // The signed-in player's settings (loaded on first use).
  static PlayerSettings& Current();
  // Writes Current() to the player's file; logs and answers false on failure.
  static bool Save();
  // "<data folder>/Datas/Settings_<platform>_<id>.json" of the signed-in player.
  static std::string Path();
  // The engine's time scale for play: gameSpeed / 100.
  float TimeScale() const { return static_cast<float>(gameSpeed) / 100.0f; }
  // The next speed in kSpeeds after `percent` (100 -> 85 -> 70 -> 100).
  static int NextSpeed(int percent);
  // Forgets what was loaded (tests, a change of player).
  static void Forget();
};
