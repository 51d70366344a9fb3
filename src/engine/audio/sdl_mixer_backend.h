#pragma once

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/audio/audio_backend.h"
#include "engine/audio/silent_audio_backend.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL2_mixer. Every voice gets its own mixer channel (kChannels of them;
// when all are busy the oldest voice is cut), so a source that plays again restarts only
// itself. Looping clips (music) loop on their channel.
//
// Pitch: SDL_mixer has no per-channel rate, so a clip played at pitch p ≠ 1 is resampled
// once when first needed (linear interpolation) and that copy is cached per (clip, p);
// changing the pitch of a voice that is already playing is noted in the log and takes
// effect at its next Play. The game pitches only a few short effects, so the memory
// stays small.
//
// Without an audio device (no sound card, --headless) Create gives a backend that is
// muted: it keeps the voices' state as SilentAudioBackend does, so the game behaves the
// same, and logs once.
class SdlMixerBackend : public AudioBackend {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kFrequency = 44100;  // Hz
  static constexpr int kChunkSize = 1024;   // sample frames per mixer callback

  // Opens the default device; muted (see above) when that fails.
  static std::unique_ptr<SdlMixerBackend> Create();
  ~SdlMixerBackend() override;

  bool muted() const { return muted_; }

  // Decodes the clip on a thread of its own; Play waits for it only if it is not done.
  void Preload(const std::filesystem::path& file) override;
  VoiceId Play(const PlayRequest& request) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPitch(VoiceId voice, float pitch) override;
  void Update(float unscaledSeconds) override;

 private:
  explicit SdlMixerBackend(bool muted) : muted_(muted) {}
  Mix_Chunk* Chunk(const std::string& file, float pitch);
  int ChannelOf(VoiceId voice) const;

  bool muted_;
  SilentAudioBackend silent_;  // the muted backend's bookkeeping
  VoiceId nextVoice_ = 1;
  std::map<VoiceId, int> channels_;      // live voice -> channel
  std::map<int, VoiceId> owners_;        // channel -> voice
  std::map<VoiceId, float> pitches_;
  std::map<std::string, std::future<Mix_Chunk*>> loading_;  // preloads not yet collected
  std::shared_ptr<std::mutex> loadOrder_ = std::make_shared<std::mutex>();
  std::map<std::pair<std::string, int>, Mix_Chunk*> chunks_;  // (file, pitch ‰) -> chunk
};

}  // namespace engine
