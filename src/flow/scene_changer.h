#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {
class Scene;
}

// Fades between scenes. Every scene change of the game goes through FadeTo: it empties
// the back history, shows the fader, fires its animator's "FadeOut", fades the music
// out over kFadeSeconds and then loads the scene. When a scene other than "Title"
// starts, the fader shows its fade-in for kFadeSeconds, hides itself and starts the
// scene's music (when the player has music on).
//
// Content: "Prefabs/SceneChanger", a full-screen canvas carrying this component and an
// Animator whose entry state is the fade-in and whose trigger "FadeOut" plays the
// fade-out. Screens find it by the name "SceneChanger" (or instantiate the template and
// give the copy that name).
class SceneChanger : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 1.0f;  // s, both directions
  // Boss stages come every this many stages and have their own music.
  static constexpr int kBossStageInterval = 10;

  // Starts the fade to `scene` (a scene name such as "StageList").
  void FadeTo(std::string_view scene);
  // True from FadeTo until the next scene replaces this one.
  bool isLeaving() const { return isLeaving_; }
  // Whether `scene` is fading out to another one (its "SceneChanger" is leaving).
  static bool IsLeaving(const engine::Scene& scene);

  // The timed sequences behind the scene start and FadeTo.
  engine::Sequence FadeIn();
  engine::Sequence FadeOut(std::string scene);

  // The named sound that is the music of `sceneName`: the scene's own name, or
  // "StageBoss" in "Stage" when stageNumber is a multiple of kBossStageInterval.
  static std::string MusicName(std::string_view sceneName, int stageNumber);

  void OnStart() override;

 private:
  // Starts reading the music `sceneName` plays, when the player has music on.
  static void PreloadMusic(std::string_view sceneName);
  bool isLeaving_ = false;
};
