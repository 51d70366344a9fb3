#pragma once

#include <functional>

// What a shared box flow needs from the screen that shows the box. The flows sit below
// the screens, so the back history and the audio reach them through these calls; the
// screen binds them to its own close action and sound player.
struct BoxHooks {
  std::function<void(const char* sound)> playSound;
  // Locks the back key while the box opens (HistoryManager::isBackDisable).
  std::function<void(bool locked)> lockBack;
  // Registers / removes the box's close action in the back history.
  std::function<void()> addHistory;
  std::function<void()> removeHistory;

  void Play(const char* sound) const {
    if (playSound) playSound(sound);
  }
  void Lock(bool locked) const {
    if (lockBack) lockBack(locked);
  }
  void Add() const {
    if (addHistory) addHistory();
  }
  void Remove() const {
    if (removeHistory) removeHistory();
  }
};
