#pragma once

#include "engine/core/component.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

// The title screen (scene "Title"): a short intro — the girl and the bear rise, the cat
// leaps off the cat tree, drops on the bear, the girl runs left and the bear flies right —
// then the logo. From kButtonDelaySeconds on the play label blinks; the play button fades
// to "StageList" at any time, also during the intro.
//
// Positions are anchored positions of UI objects in canvas units; speeds are canvas units
// per second, applied per physics step.
//
// Scene objects, set in the scene: "Version" (Text), "Girl", "Bear", "Cat" (UI objects),
// "Image_CatTree" (Animator with the trigger "CatTreeJump"), "Text_Play" (Image, with its
// label as children), "Button_Play" (Button), the girl's child "Image_Girl_Surprise" and
// the bear's child "Image_Bear_Damage" beside their normal pictures, and `title`. Without
// a `sceneChanger` one is made from "Prefabs/SceneChanger".
class Title : public engine::Component {
 public:
  static constexpr int kTargetFrameRate = 60;  // frames per second, application-wide
  static constexpr float kStartDelaySeconds = 1.0f;      // s before the intro moves
  static constexpr float kCatAttackDelaySeconds = 2.5f;  // s from the tree jump to the drop
  static constexpr float kButtonDelaySeconds = 5.0f;     // s before the play label shows
  static constexpr float kBlinkSeconds = 0.5f;           // s per blink phase
  static constexpr float kRiseSpeed = 40.0f;             // units/s, girl and bear
  static constexpr float kCatFallSpeed = 1600.0f;        // units/s
  static constexpr float kRunSpeed = 800.0f;             // units/s, girl left and bear right
  static constexpr float kCatFallStop = 0.9f;            // of catMoveY: where the drop stops
  static constexpr float kCatHitShare = 0.8f;            // of catMoveY: where the cat hits
  static constexpr int kVersionLength = 4;               // characters of the version shown

  // Fields in their declared order.
  engine::GameObject* title = nullptr;
  engine::GameObject* sceneChanger = nullptr;
  engine::GameObject* girl = nullptr;
  engine::GameObject* bear = nullptr;
  engine::GameObject* cat = nullptr;
  engine::Animator* catTreeAnimator = nullptr;
  engine::Image* btnText = nullptr;
  engine::Text* version = nullptr;
  engine::Button* playButton = nullptr;
  engine::GameObject* girlSurprise = nullptr;  // shown alone among the girl's pictures on the hit
  engine::GameObject* bearDamage = nullptr;    // the same for the bear
  bool isStart = false;
  bool isEnd = false;
  bool isCatJump = false;
  bool isCatAttack = false;
  bool isDamage = false;
  bool isTextDisplay = false;
  float girlPosX = 0.0f;
  float girlPosY = 0.0f;
  float catPosY = 0.0f;
  int girlMoveX = -90;
  int girlMoveY = 25;
  int catMoveY = -320;

  // The play button: fades to the stage list (no sound).
  void StartGame();

  engine::Sequence WaitForStart();
  engine::Sequence WaitForCatAttack();
  engine::Sequence DisplayButton();

  // "V." and the first kVersionLength characters of `version`.
  static std::string VersionText(std::string_view version);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  void SetPlayLabelAlpha(float alpha);
  static void ShowOnlyChild(engine::GameObject* parent, const engine::GameObject* shown);
};
