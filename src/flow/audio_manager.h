#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "flow/sound.h"

// Plays every sound of the game by name. One manager lives for the whole run: the
// first one created becomes `instance` and survives scene changes; a copy met in a
// later scene destroys its own object. Each sound gets one audio source, so playing a
// sound again restarts it instead of overlapping.
//
// Content: an object named "AudioManager" (the fader and the stage find it by that
// name) whose FIRST audio source is a clip-less reference source at the music's full
// volume (the fade-out starts from it), followed by this component:
//   {"type": "AudioManager", "sounds": [{"name": "Jump", "clip": "Sounds/Jump",
//     "volume": 0.8, "pitch": 1, "loop": false}, ...]}
class AudioManager : public engine::Component {
 public:
  // The live manager; null before the first one is created and after it is destroyed.
  static inline AudioManager* instance = nullptr;

  std::vector<Sound> sounds;
  // The sound currently used as music; set by the scene fader.
  std::string bgmName;

  // Restarts the named sound. Effects (isBGM false) are silent while the player's
  // sound-effects setting is off; music is the caller's decision. An unknown name logs
  // "Sound : <name> not found"; an empty one is ignored.
  void Play(std::string_view name, bool isBGM);
  // An effect on the live manager, if there is one.
  static void PlayEffect(std::string_view name) {
    if (instance != nullptr) instance->Play(name, false);
  }
  // Starts reading the named sound in the background (music is decoded whole when it
  // loads, so its first play would stall a frame); unknown names are ignored.
  void Preload(std::string_view name);
  // Stops the named sound; unknown names log like Play.
  void Stop(std::string_view name);
  // Sets the named sound's volume (0..1); unknown or empty names are ignored.
  void Volume(std::string_view name, float vol);

  // The first sound with that exact name, or null.
  Sound* FindSound(std::string_view name);

  void OnCreate() override;
  void OnDestroy() override;
};
