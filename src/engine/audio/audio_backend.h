#pragma once

#include <cstdint>
#include <filesystem>

namespace engine {

// Plays clip files. The engine owns one; AudioSource talks to it. Voice ids are > 0;
// 0 means "none" and every call ignores ids it does not know (finished voices too).
class AudioBackend {
 public:
  using VoiceId = uint32_t;

  struct PlayRequest {
    std::filesystem::path file;  // resolved clip file (.wav / .ogg)
    float volume = 1.0f;         // 0..1
    float pitch = 1.0f;          // playback rate, > 0
    bool loop = false;
  };

  virtual ~AudioBackend() = default;

  // Starts reading the clip in the background, so its first Play does not stall a
  // frame (music is decoded whole when it is loaded). The default does nothing.
  virtual void Preload(const std::filesystem::path& /*file*/) {}
  // Starts a voice from the beginning. Returns 0 when the clip cannot be played.
  virtual VoiceId Play(const PlayRequest& request) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  // True while the voice is audible: started, not paused, stopped or finished.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual bool IsPaused(VoiceId voice) const = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void SetPitch(VoiceId voice, float pitch) = 0;
  // Called once per frame with real seconds, so backends that simulate time can end
  // voices; the default does nothing.
  virtual void Update(float /*unscaledSeconds*/) {}
};

}  // namespace engine
