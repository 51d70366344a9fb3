#include "engine/audio/silent_audio_backend.h"

#include <cstring>
#include <fstream>

namespace engine {

namespace {
// Below this pitch a voice is treated as frozen rather than dividing by ~0.
constexpr float kMinPitch = 1e-3f;

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

std::optional<double> SilentAudioBackend::WavLengthSeconds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[12];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return std::nullopt;
  uint32_t byteRate = 0;
  // Walk the chunks: "fmt " gives the byte rate, "data" the length.
  for (int guard = 0; guard < 64; ++guard) {
    unsigned char chunk[8];
    if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) return std::nullopt;
    const uint32_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return std::nullopt;
      byteRate = Le32(fmt + 8);
      in.seekg(static_cast<std::streamoff>(size - sizeof fmt + (size & 1u)), std::ios::cur);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (byteRate == 0) return std::nullopt;
      return static_cast<double>(size) / byteRate;
    } else {
      in.seekg(static_cast<std::streamoff>(size + (size & 1u)), std::ios::cur);
    }
  }
  return std::nullopt;
}

AudioBackend::VoiceId SilentAudioBackend::Play(const PlayRequest& request) {
  Voice voice;
  voice.request = request;
  auto known = clipLengths_.find(request.file);
  if (known == clipLengths_.end()) known = clipLengths_.emplace(request.file, WavLengthSeconds(request.file)).first;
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
      const float pitch = v.request.pitch > kMinPitch ? v.request.pitch : 0.0f;
      v.playedSeconds += static_cast<double>(unscaledSeconds) * pitch;
    }
    if (!v.request.loop && v.lengthSeconds && v.playedSeconds >= *v.lengthSeconds) {
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

const SilentAudioBackend::Voice* SilentAudioBackend::FindVoice(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() ? &it->second : nullptr;
}

}  // namespace engine
