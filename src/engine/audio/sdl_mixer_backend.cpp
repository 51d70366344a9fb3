/*
 * Plays clips on mixer channels and hides the channel numbers behind voice ids that count upward.
 * Play gets its samples from Chunk, which looks in the cache, then collects a preload, loads the
 * file or resamples the normal-speed chunk. channels_ and owners_ mirror each other, since a
 * channel passes from one voice to the next, and Update drops voices that have ended. Create has
 * to load the library before anything calls Mixer(). When muted, the voice calls go to silent_
 * instead.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio/sdl_mixer_library.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine {
namespace {

constexpr int kPitchSteps = 1000;  // pitches are cached in thousandths

// Loaded by Create before any backend that plays exists (a muted one never calls it).
const SdlMixerLibrary& Mixer() { return *SdlMixerLibrary::Get(nullptr); }

int VolumeOf(float volume) { return static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)); }

// A copy of `chunk` played `pitch` times faster (16-bit samples, `channels` interleaved).
Mix_Chunk* Resample(const Mix_Chunk* chunk, float pitch, int channels) {
  const auto* in = reinterpret_cast<const Sint16*>(chunk->abuf);
  size_t inFrames = chunk->alen / sizeof(Sint16) / static_cast<size_t>(channels);
  // Pitch 2 turns 44100 frames into 22050. At pitch 1.5, output frame 1 reads position 1.5,
  // halfway between input frames 1 and 2. A clip too short to leave one frame gives null.
  size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) / pitch);
  if (outFrames == 0) return nullptr;
  size_t bytes = outFrames * static_cast<size_t>(channels) * sizeof(Sint16);
  auto* out = static_cast<Sint16*>(SDL_malloc(bytes));
  if (out == nullptr) return nullptr;
  for (size_t f = 0; f < outFrames; ++f) {
    double src = static_cast<double>(f) * pitch;
    size_t i0 = static_cast<size_t>(src);
    size_t i1 = i0 + 1 < inFrames ? i0 + 1 : i0;
    double t = src - static_cast<double>(i0);
    for (int c = 0; c < channels; ++c) {
      double a = in[i0 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      double b = in[i1 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<Sint16>(std::lround(a + (b - a) * t));
    }
  }
  // QuickLoad wraps the buffer without copying it, so `out` must live as long as the chunk.
  return Mixer().Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(bytes));
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Create() {
  std::string missing;
  if (SdlMixerLibrary::Get(&missing) == nullptr) {
    Log::Error("Audio : no sound mixer, sound is muted: " + missing);
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(true));
  }
  bool ok = SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (ok) {
    Mixer().Mix_Init(MIX_INIT_OGG);
    // Resample reads samples as Sint16, which relies on the 16-bit format asked for here.
    ok = Mixer().Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkSize) == 0;
  }
  if (!ok) {
    Log::Error(std::string("Audio : no audio device, sound is muted: ") + SDL_GetError());
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(true));
  }
  Mixer().Mix_AllocateChannels(kChannels);
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(false));
}

SdlMixerBackend::~SdlMixerBackend() {
  if (muted_) return;
  // Playback stops first, so no channel still reads a chunk freed below.
  Mixer().Mix_HaltChannel(-1);
  for (auto& [file, pending] : loading_) {
    // get() waits for a decode still running; its chunk never reached chunks_, so it is freed
    // here.
    if (Mix_Chunk* chunk = pending.get()) Mixer().Mix_FreeChunk(chunk);
  }
  for (auto& [key, chunk] : chunks_) {
    if (chunk == nullptr) continue;
    // Resampled copies were made with QuickLoad: their buffer is ours to free.
    Uint8* buffer = key.second != kPitchSteps ? chunk->abuf : nullptr;
    Mixer().Mix_FreeChunk(chunk);
    if (buffer != nullptr) SDL_free(buffer);
  }
  Mixer().Mix_CloseAudio();
  Mixer().Mix_Quit();
}

// Pitches are rounded to thousandths, so 1.2504 and 1.25 share one entry. Other pitches are built
// from the normal-speed chunk through one recursive call, since 1.0 gives exactly 1000 steps and
// takes the first branch. A null result is cached too, so a clip that failed to load is logged
// once and not tried again.
Mix_Chunk* SdlMixerBackend::Chunk(const std::string& file, float pitch) {
  int steps = static_cast<int>(std::lround(pitch * kPitchSteps));
  auto key = std::make_pair(file, steps);
  auto it = chunks_.find(key);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  if (steps == kPitchSteps) {
    if (auto pending = loading_.find(file); pending != loading_.end()) {
      chunk = pending->second.get();
      loading_.erase(pending);
      // The loading thread's error text stayed on that thread.
      if (chunk == nullptr) Log::Error("Audio : cannot load " + file);
    } else {
      chunk = Mixer().Mix_LoadWAV(file.c_str());
      if (chunk == nullptr) Log::Error("Audio : cannot load " + file + ": " + Mix_GetError());
    }
  } else if (Mix_Chunk* base = Chunk(file, 1.0f)) {
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    // The channel count comes from the mixer instead of assuming the 2 asked for in Create; a
    // wrong count would mix up the interleaved samples.
    Mixer().Mix_QuerySpec(&frequency, &format, &channels);
    chunk = Resample(base, static_cast<float>(steps) / kPitchSteps, channels);
  }
  chunks_.emplace(key, chunk);
  return chunk;
}

// Only the normal-speed chunk is decoded ahead; a pitched copy is still made at its first Play.
// The future has to be kept in loading_: one from std::async blocks in its destructor until the
// task ends, so dropping it would stall the caller.
void SdlMixerBackend::Preload(const std::filesystem::path& file) {
  if (muted_) return;
  const std::string path = file.string();
  if (chunks_.count(std::make_pair(path, kPitchSteps)) != 0 || loading_.count(path) != 0) return;
  // One decode at a time, in the order asked: the machine's other cores stay for the game.
  loading_.emplace(path, std::async(std::launch::async, [path, order = loadOrder_] {
                     std::lock_guard<std::mutex> one(*order);
                     return Mixer().Mix_LoadWAV(path.c_str());
                   }));
}

int SdlMixerBackend::ChannelOf(VoiceId voice) const {
  auto it = channels_.find(voice);
  return it == channels_.end() ? -1 : it->second;
}

AudioBackend::VoiceId SdlMixerBackend::Play(const PlayRequest& request) {
  if (muted_) return silent_.Play(request);
  float pitch = request.pitch > 0 ? request.pitch : 1.0f;
  Mix_Chunk* chunk = Chunk(request.file.string(), pitch);
  if (chunk == nullptr) return 0;
  int channel = Mixer().Mix_PlayChannel(-1, chunk, request.loop ? -1 : 0);
  if (channel < 0) {
    // Every channel busy: cut the oldest voice (the lowest id) and take its channel.
    if (channels_.empty()) return 0;
    int oldest = channels_.begin()->second;
    Mixer().Mix_HaltChannel(oldest);
    channel = Mixer().Mix_PlayChannel(oldest, chunk, request.loop ? -1 : 0);
    if (channel < 0) return 0;
  }
  // The channel may still be listed under a voice that ended since the last Update, or under the
  // one just cut. Dropping that entry keeps the old id from controlling the new sound.
  auto previous = owners_.find(channel);
  if (previous != owners_.end()) channels_.erase(previous->second);
  VoiceId id = nextVoice_++;
  channels_[id] = channel;
  owners_[channel] = id;
  pitches_[id] = pitch;
  // A channel keeps its volume between sounds, so it is set for each new voice.
  Mixer().Mix_Volume(channel, VolumeOf(request.volume));
  return id;
}

void SdlMixerBackend::Stop(VoiceId voice) {
  if (muted_) return silent_.Stop(voice);
  int channel = ChannelOf(voice);
  if (channel < 0) return;
  Mixer().Mix_HaltChannel(channel);
  channels_.erase(voice);
  owners_.erase(channel);
  pitches_.erase(voice);
}

void SdlMixerBackend::Pause(VoiceId voice) {
  if (muted_) return silent_.Pause(voice);
  int channel = ChannelOf(voice);
  if (channel >= 0) Mixer().Mix_Pause(channel);
}

void SdlMixerBackend::Resume(VoiceId voice) {
  if (muted_) return silent_.Resume(voice);
  int channel = ChannelOf(voice);
  if (channel >= 0) Mixer().Mix_Resume(channel);
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
  if (muted_) return silent_.IsPlaying(voice);
  int channel = ChannelOf(voice);
  // Mix_Playing also counts paused channels, hence the second test.
  return channel >= 0 && Mixer().Mix_Playing(channel) != 0 && Mixer().Mix_Paused(channel) == 0;
}

bool SdlMixerBackend::IsPaused(VoiceId voice) const {
  if (muted_) return silent_.IsPaused(voice);
  int channel = ChannelOf(voice);
  return channel >= 0 && Mixer().Mix_Playing(channel) != 0 && Mixer().Mix_Paused(channel) != 0;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
  if (muted_) return silent_.SetVolume(voice, volume);
  int channel = ChannelOf(voice);
  if (channel >= 0) Mixer().Mix_Volume(channel, VolumeOf(volume));
}

void SdlMixerBackend::SetPitch(VoiceId voice, float pitch) {
  if (muted_) return silent_.SetPitch(voice, pitch);
  auto it = pitches_.find(voice);
  // Differences under 0.001 are ignored, so passing an unchanged pitch logs nothing. The stored
  // pitch stays as it was at Play.
  if (it == pitches_.end() || std::fabs(it->second - pitch) < 1.0f / kPitchSteps) return;
  Log::Info("Audio : pitch of a playing voice changes at its next play");
}

void SdlMixerBackend::Update(float unscaledSeconds) {
  if (muted_) return silent_.Update(unscaledSeconds);
  // Finished voices free their channel for bookkeeping.
  for (auto it = channels_.begin(); it != channels_.end();) {
    // A paused voice still counts as playing here and keeps its channel.
    if (Mixer().Mix_Playing(it->second) == 0) {
      owners_.erase(it->second);
      pitches_.erase(it->first);
      it = channels_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
