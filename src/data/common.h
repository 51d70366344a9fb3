#pragma once

// Class-wide helpers shared by the screens: start-up, scene helpers, localized texts,
// cloud helpers. A plain struct of statics, called as Common::Initialize().
struct Common {
  // True once Initialize has run in this process.
  static inline bool isInitComplete = false;

  // One-time start-up, run when the stage list is created: loads the signed-in player's
  // save file or, when there is none (or it does not load), writes the first-run
  // progress and saves it. Later calls do nothing.
  static void Initialize();
};
