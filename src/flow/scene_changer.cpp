#include "flow/scene_changer.h"

#include "data/play_info.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/runtime/engine.h"
#include "flow/audio_manager.h"
#include "flow/history_manager.h"

namespace {

constexpr std::string_view kTitleScene = "Title";
constexpr std::string_view kStageScene = "Stage";
constexpr const char* kBossMusic = "StageBoss";
constexpr const char* kFadeOutTrigger = "FadeOut";
constexpr const char* kAudioManagerObject = "AudioManager";
constexpr const char* kSceneChangerObject = "SceneChanger";
constexpr float kMusicFullVolume = 1.0f;

}  // namespace

ENGINE_REGISTER_COMPONENT(SceneChanger);

std::string SceneChanger::MusicName(std::string_view sceneName, int stageNumber) {
  if (sceneName == kStageScene && stageNumber % kBossStageInterval == 0) return kBossMusic;
  return std::string(sceneName);
}

void SceneChanger::PreloadMusic(std::string_view sceneName) {
  if (!PlayInfo::GetBGM() || AudioManager::instance == nullptr) return;
  const auto stage = PlayInfo::GetCurrentStage();
  AudioManager::instance->Preload(MusicName(sceneName, stage != nullptr ? stage->stageNumber : 0));
}

void SceneChanger::OnStart() {
  // The title plays its own intro; elsewhere the scene opens with the fade-in, and its
  // music, played when that ends, is read meanwhile.
  if (scene().name() == kTitleScene) {
    gameObject().SetActive(false);
    return;
  }
  PreloadMusic(scene().name());
  StartSequence(FadeIn());
}

engine::Sequence SceneChanger::FadeIn() {
  // 1. The fade-in animation plays while the object is shown.
  co_await engine::Wait(kFadeSeconds);

  // 2.
  gameObject().SetActive(false);

  // 3. The scene's music, when the player has music on.
  AudioManager* audio = AudioManager::instance;
  if (!PlayInfo::GetBGM() || audio == nullptr) co_return;
  const auto stage = PlayInfo::GetCurrentStage();
  audio->bgmName = MusicName(scene().name(), stage != nullptr ? stage->stageNumber : 0);
  audio->Volume(audio->bgmName, kMusicFullVolume);
  audio->Play(audio->bgmName, true);
}

bool SceneChanger::IsLeaving(const engine::Scene& scene) {
  const engine::GameObject* changer = scene.Find(kSceneChangerObject);
  const auto* component = changer != nullptr ? changer->GetComponent<SceneChanger>() : nullptr;
  return component != nullptr && component->isLeaving();
}

void SceneChanger::FadeTo(std::string_view scene) {
  isLeaving_ = true;
  HistoryManager::RemoveAllMenuHistory();
  gameObject().SetActive(true);
  // The next scene's pictures are made while this one fades out.
  engine().PrepareScene(scene);
  PreloadMusic(scene);
  StartSequence(FadeOut(std::string(scene)));
}

engine::Sequence SceneChanger::FadeOut(std::string scene) {
  // 1. Fade graphics out, music volume from the reference source down to silence.
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger(kFadeOutTrigger);
  engine::GameObject* audioObject = this->scene().Find(kAudioManagerObject);
  const float duration = kFadeSeconds;
  float counter = 0.0f;

  // 2. One volume step per physics step.
  while (counter < duration) {
    counter += time().deltaTime();
    AudioManager* audio = AudioManager::instance;
    auto* reference = audioObject != nullptr ? audioObject->GetComponent<engine::AudioSource>() : nullptr;
    if (audio != nullptr && reference != nullptr) {
      audio->Volume(audio->bgmName, engine::Lerp(reference->volume, 0.0f, counter / duration));
    }
    co_await engine::NextPhysicsStep();
  }

  // 3. Silence and the next scene.
  if (AudioManager::instance != nullptr) AudioManager::instance->Stop(AudioManager::instance->bgmName);
  engine().LoadScene(scene);
}
