/*
 * Reads a list of named sounds from component data, gives each its own audio source, and plays,
 * stops or adjusts them by name. OnCreate builds the sources from the list, so the list must be
 * filled before it runs. One manager holds the static instance and persists; a later copy destroys
 * its object before making any sources.
 */
#include "flow/audio_manager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "data/play_info.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"

namespace {

// Keys left out keep the defaults of Sound. An unknown key or a wrong type rejects the whole
// sound, with the reason in `error`.
bool ReadSound(const nlohmann::json& j, Sound& sound, std::string& error) {
  if (!j.is_object()) {
    error = "a sound is {\"name\", \"clip\", \"volume\", \"pitch\", \"loop\"}";
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    // Key and type are tested together, so a known key with the wrong type falls through to the
    // error branch.
    if (key == "name" && value.is_string()) {
      sound.name = value.get<std::string>();
    } else if (key == "clip" && value.is_string()) {
      sound.clip = value.get<std::string>();
    } else if (key == "volume" && value.is_number()) {
      sound.volume = value.get<float>();
    } else if (key == "pitch" && value.is_number()) {
      sound.pitch = value.get<float>();
    } else if (key == "loop" && value.is_boolean()) {
      sound.loop = value.get<bool>();
    } else {
      error = "sound key \"" + key + "\" is unknown or has the wrong type";
      return false;
    }
  }
  // The name is what lookups go by, so a missing or empty one is refused.
  if (sound.name.empty()) {
    error = "a sound needs a \"name\"";
    return false;
  }
  return true;
}

void LogNotFound(std::string_view name) { engine::Log::Error("Sound : " + std::string(name) + " not found"); }

}  // namespace

// The list in the data replaces the current one. Reading stops at the first bad sound, whose
// zero-based index is put before the message; the sounds read before it stay in the list.
ENGINE_REGISTER_COMPONENT(AudioManager,
                          CustomField<AudioManager>("sounds", "list of sounds",
                                                    [](AudioManager& manager, const nlohmann::json& j,
                                                       FieldContext&, std::string& error) {
                                                      if (!j.is_array()) {
                                                        error = "expected a list of sounds";
                                                        return false;
                                                      }
                                                      manager.sounds.clear();
                                                      for (std::size_t i = 0; i < j.size(); ++i) {
                                                        Sound sound;
                                                        if (!ReadSound(j[i], sound, error)) {
                                                          error = "sound " + std::to_string(i) + ": " + error;
                                                          return false;
                                                        }
                                                        manager.sounds.push_back(std::move(sound));
                                                      }
                                                      return true;
                                                    }),
                          Field("bgmName", &AudioManager::bgmName));

void AudioManager::OnCreate() {
  // 1. The first manager is the one; later copies go with their object.
  if (instance != nullptr && instance != this) {
    gameObject().Destroy();
    return;
  }
  instance = this;
  engine().MarkPersistent(gameObject());

  // 2. One silent-until-played source per sound, in list order.
  for (Sound& sound : sounds) {
    auto* source = gameObject().AddComponent<engine::AudioSource>();
    source->clip = sound.clip;
    source->volume = sound.volume;
    source->pitch = sound.pitch;
    source->loop = sound.loop;
    // Play, Stop and the other calls reach the source through this pointer, and treat a null one
    // like an unknown name.
    sound.source = source;
  }
}

void AudioManager::OnDestroy() {
  // A rejected copy is destroyed too, and must not clear the pointer to the manager in use.
  if (instance == this) instance = nullptr;
}

// With duplicate names the first in the list wins. The result points into `sounds`, so changing
// the list can invalidate it.
Sound* AudioManager::FindSound(std::string_view name) {
  for (Sound& sound : sounds) {
    if (sound.name == name) return &sound;
  }
  return nullptr;
}

void AudioManager::Play(std::string_view name, bool isBGM) {
  if (name.empty()) return;
  // `isBGM` only bypasses the sound-effects setting. With effects off, other calls end here,
  // before the lookup, so even an unknown name isn't logged.
  if (!isBGM && !PlayInfo::GetSFX()) return;
  Sound* sound = FindSound(name);
  if (sound == nullptr || sound->source == nullptr) {
    LogNotFound(name);
    return;
  }
  sound->source->Play();
}

// Does nothing for an unknown name, without logging it.
void AudioManager::Preload(std::string_view name) {
  Sound* sound = FindSound(name);
  if (sound != nullptr && sound->source != nullptr) sound->source->Preload();
}

// Doesn't consult the effects setting, so a sound started before effects were turned off can still
// be stopped.
void AudioManager::Stop(std::string_view name) {
  if (name.empty()) return;
  Sound* sound = FindSound(name);
  if (sound == nullptr || sound->source == nullptr) {
    LogNotFound(name);
    return;
  }
  sound->source->Stop();
}

void AudioManager::Volume(std::string_view name, float vol) {
  if (name.empty()) return;
  Sound* sound = FindSound(name);
  if (sound == nullptr || sound->source == nullptr) return;
  // Changes the source alone; the sound's own `volume` keeps its configured value. ApplySettings
  // follows so that the source takes up the new field.
  sound->source->volume = vol;
  sound->source->ApplySettings();
}
