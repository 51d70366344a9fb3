/*
 * Simulates playback as bookkeeping: Play creates a voice under a fresh id, Update advances its
 * clock and drops it when its clip has run out, and the other calls look it up by id. An id whose
 * voice has ended or been stopped is ignored by the setters, and the queries answer false or null
 * for it.
 */
#include "engine/audio/silent_audio_backend.h"

#include <sndfile.h>

namespace engine {

namespace {
// Below this pitch a voice is treated as frozen rather than dividing by ~0.
constexpr float kMinPitch = 1e-3f;
}  // namespace

std::optional<double> SilentAudioBackend::ClipLengthSeconds(const std::filesystem::path& file) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (sound == nullptr) return std::nullopt;
  sf_close(sound);
  // A zero rate would divide by zero below; 22050 frames at 44100 Hz give 0.5 seconds.
  if (info.samplerate <= 0 || info.frames < 0) return std::nullopt;
  return static_cast<double>(info.frames) / info.samplerate;
}

AudioBackend::VoiceId SilentAudioBackend::Play(const PlayRequest& request) {
  Voice voice;
  voice.request = request;
  auto known = clipLengths_.find(request.file);
  // A failed read is stored as nullopt too, so an unreadable file is tried once, not on every
  // play.
  if (known == clipLengths_.end()) known = clipLengths_.emplace(request.file, ClipLengthSeconds(request.file)).first;
  voice.lengthSeconds = known->second;
  const VoiceId id = nextId_++;
  voices_.emplace(id, std::move(voice));
  if (playLog_.size() >= kPlayLogLimit) playLog_.erase(playLog_.begin());
  playLog_.push_back(request.file.stem().string());
  ++playCount_;
  return id;
}

void SilentAudioBackend::Stop(VoiceId voice) { voices_.erase(voice); }

void SilentAudioBackend::Pause(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void SilentAudioBackend::Resume(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && !it->second.paused;
}

bool SilentAudioBackend::IsPaused(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.paused;
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.request.volume = volume;
}

void SilentAudioBackend::SetPitch(VoiceId voice, float pitch) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.request.pitch = pitch;
}

void SilentAudioBackend::Update(float unscaledSeconds) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!v.paused) {
      // A negative pitch also counts as zero, so the clock never runs backwards; at pitch 2 a step
      // of 0.25 s adds 0.5 s of clip time.
      const float pitch = v.request.pitch > kMinPitch ? v.request.pitch : 0.0f;
      v.playedSeconds += static_cast<double>(unscaledSeconds) * pitch;
    }
    if (!v.request.loop && v.lengthSeconds && v.playedSeconds >= *v.lengthSeconds) {
      // erase returns the next voice, so only the other branch may advance the iterator.
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

// The pointer refers into the map and stays valid until that voice is erased by Stop or Update.
const SilentAudioBackend::Voice* SilentAudioBackend::FindVoice(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() ? &it->second : nullptr;
}

}  // namespace engine
