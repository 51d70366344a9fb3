#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

// Plays nothing but tracks what would be heard, for headless runs and tests. A voice of
// a WAV or Ogg clip ends after the clip's length (read once per file, scaled by pitch)
// unless it loops; clips of unknown length play until stopped. Its memory stays
// bounded however long a run plays: the voices alive, one length per clip file, and the
// last kPlayLogLimit plays.
class SilentAudioBackend : public AudioBackend {
 public:
  static constexpr std::size_t kPlayLogLimit = 256;  // entries kept in playLog()

  struct Voice {
    PlayRequest request;
    bool paused = false;
    double playedSeconds = 0.0;
    std::optional<double> lengthSeconds;  // none when unknown
  };

  VoiceId Play(const PlayRequest& request) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPitch(VoiceId voice, float pitch) override;
  void Update(float unscaledSeconds) override;

  // Voices still alive (playing or paused).
  const std::map<VoiceId, Voice>& voices() const { return voices_; }
  const Voice* FindVoice(VoiceId voice) const;
  // File stems of the last kPlayLogLimit Play calls, oldest first ("Jump" for
  // ".../Sounds/Jump.wav").
  const std::vector<std::string>& playLog() const { return playLog_; }
  // Play calls since the start (or the last ClearPlayLog), the forgotten ones included.
  std::uint64_t playCount() const { return playCount_; }
  void ClearPlayLog() {
    playLog_.clear();
    playCount_ = 0;
  }

  // Length of a sound file (WAV, Ogg Vorbis, ...) in seconds, by libsndfile; none if
  // it is not a sound file libsndfile reads.
  static std::optional<double> ClipLengthSeconds(const std::filesystem::path& file);

 private:
  std::map<VoiceId, Voice> voices_;
  std::vector<std::string> playLog_;
  std::uint64_t playCount_ = 0;
  std::map<std::filesystem::path, std::optional<double>> clipLengths_;  // per clip file
  VoiceId nextId_ = 1;
};

}  // namespace engine
