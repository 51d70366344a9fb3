#pragma once

#include <string>

namespace engine {
class AudioSource;
}

// One named sound of the AudioManager, set in content; fields in their declared order.
struct Sound {
  std::string name;     // the name it is played by ("Jump", "StageList"); exact match
  std::string clip;     // resource path of the recording ("Sounds/Jump")
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate, > 0
  bool loop = false;    // set for music
  // Made for this sound when the manager is created; owned by the manager's object.
  engine::AudioSource* source = nullptr;
};
