#pragma once

#include <cstdint>

// How far the played stage has come: its set-up, then the end of play. Each only moves
// forward; the back key, the pause and the hints read it.
class StageFlow {
 public:
  enum class SetUp : std::uint8_t { kRunning, kDone, kFailed };
  enum class End : std::uint8_t {
    kPlaying,            // the countdown or play
    kOver,               // the clear or the fail sequence has begun
    kClearButtonsShown,  // the clear screen offers restart, list and next
  };

  bool isSetUpDone() const { return setUp_ == SetUp::kDone; }
  bool isSetUpFailed() const { return setUp_ == SetUp::kFailed; }
  bool isPlayOver() const { return end_ != End::kPlaying; }
  bool isClearButtonsShown() const { return end_ == End::kClearButtonsShown; }

  void SetUpDone() { setUp_ = SetUp::kDone; }
  void SetUpFailed() { setUp_ = SetUp::kFailed; }
  void PlayOver() {
    if (end_ == End::kPlaying) end_ = End::kOver;
  }
  void ClearButtonsShown() { end_ = End::kClearButtonsShown; }

 private:
  SetUp setUp_ = SetUp::kRunning;
  End end_ = End::kPlaying;
};
