#pragma once

#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace engine {

// One sound on an object: a clip by resource path ("Sounds/Jump" -> Sounds/Jump.wav or
// .ogg) played through the engine's AudioBackend. Audio runs on real time, unaffected
// by the time scale. Deactivating or destroying the object stops it.
class AudioSource : public Component {
 public:
  std::string clip;      // resource path without extension; "" = nothing to play
  float volume = 1.0f;   // 0..1 (clamped when applied)
  float pitch = 1.0f;    // playback rate, > 0
  bool loop = false;
  bool playOnCreate = false;  // starts when the component is created (background music)

  // Starts the clip from the beginning (stopping a voice already playing). Logs
  // "Sound clip not found: <path>" and does nothing when no file matches.
  // Starts reading the clip in the background (for music, so its first Play does not
  // stall a frame).
  void Preload();
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool IsPlaying() const;
  bool IsPaused() const;
  // Applies changed volume / pitch fields to the playing voice.
  void ApplySettings();

  AudioBackend::VoiceId voice() const { return voice_; }

  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioBackend::VoiceId voice_ = 0;
};

}  // namespace engine
