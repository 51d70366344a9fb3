/*
 * Turns a clip path and its settings into one backend voice, remembered by id in voice_. Play
 * finds the file and stores the id, the other controls pass it on, and 0 means there is nothing to
 * control. Creation may start the voice; disabling and destroying both stop it.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"

namespace engine {

namespace {
constexpr float kMinPitch = 0.01f;  // playback rate floor; 0 would stall the voice forever
}  // namespace

void AudioSource::Preload() {
  if (clip.empty()) return;
  if (auto file = scene().resources().LocateAudioClip(clip)) scene().audio().Preload(*file);
}

void AudioSource::Play() {
  // Stopping comes first, so an empty or missing clip also silences the old voice and leaves
  // voice_ at 0.
  Stop();
  if (clip.empty()) return;
  auto file = scene().resources().LocateAudioClip(clip);
  if (!file) {
    Log::Error("Sound clip not found: " + clip);
    return;
  }
  AudioBackend::PlayRequest request;
  request.file = *file;
  request.volume = Clamp01(volume);
  // A pitch of 0, below 0 or NaN fails the comparison and becomes 0.01.
  request.pitch = pitch > kMinPitch ? pitch : kMinPitch;
  request.loop = loop;
  voice_ = scene().audio().Play(request);
}

void AudioSource::Stop() {
  if (voice_ != 0) scene().audio().Stop(voice_);
  voice_ = 0;
}

void AudioSource::Pause() {
  if (voice_ != 0) scene().audio().Pause(voice_);
}

void AudioSource::UnPause() {
  if (voice_ != 0) scene().audio().Resume(voice_);
}

bool AudioSource::IsPlaying() const { return voice_ != 0 && scene().audio().IsPlaying(voice_); }

bool AudioSource::IsPaused() const { return voice_ != 0 && scene().audio().IsPaused(voice_); }

// `loop` is not sent, so a change to it waits for the next Play.
void AudioSource::ApplySettings() {
  if (voice_ == 0) return;
  scene().audio().SetVolume(voice_, Clamp01(volume));
  scene().audio().SetPitch(voice_, pitch > kMinPitch ? pitch : kMinPitch);
}

void AudioSource::OnCreate() {
  if (playOnCreate) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

ENGINE_REGISTER_COMPONENT(AudioSource, Field("clip", &AudioSource::clip), Field("volume", &AudioSource::volume),
                          Field("pitch", &AudioSource::pitch), Field("loop", &AudioSource::loop),
                          Field("playOnCreate", &AudioSource::playOnCreate));

}  // namespace engine
