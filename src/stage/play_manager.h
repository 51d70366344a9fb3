#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/define.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "stage/stage_effect_pools.h"
#include "stage/stage_flow.h"
#include "stage/stage_hint.h"
#include "stage/stage_score.h"
#include "stage/stage_screen.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class Boss;
class CameraController;
class ClearScreen;
class Enemy;
class Player;
class StageGhost;
class StageRecap;

// The controller of one played stage. It lives on the object "PlayManager" of the scene
// "Stage"; every actor of the stage finds it by that name and reports to it.
//
// It builds the stage when the scene starts (layout, goal, cat, boss, hearts, pre-stage
// items, control buttons, effect pools) and asks the advert manager for an interstitial,
// counts down 3, 2, 1, "GO", and on every physics step checks for a fall out of the world
// (a fall during play is reported to the cloud database under "errors"/stage name),
// drives the camera zoom, starts the clear or fail sequence when asked and moves the
// flying coin images to the coin counter. Leaving (restart, list, next stage) shows the
// prepared interstitial when the advert rules allow. The first clear of a stage (its
// record missing or not cleared yet) logs the analytics event "stage_clear" and reports
// the stage's rank.
//
// Actors never change the flow themselves: they set the one-step requests isClear /
// isFail (DoClearStage, DoFailStage) that the next physics step consumes.
//
// Content: on "PlayManager" the LocalizationManager comes before this component, so it
// takes the labels of the control buttons and boxes that the set-up hides (a button not
// yet taught, the pause and fail boxes) while they are still active.
//
// Its parts: StageScreen, StageScore and StageEffectPools (named fields it carries as its
// own), StageFlow (set-up and end of play) and StageHint (the open hint).
//
// Files: play_manager.cpp (set-up, physics step, operations), play_manager_controls.cpp
// (button, keyboard and focus events), play_manager_clear.cpp (clear, fail, rewards),
// play_manager_effects.cpp (hints, pause box, dust, warnings, bullets, zoom).
class PlayManager final : public engine::Component,
                    public StageScreen,
                    public StageScore,
                    public StageEffectPools {
 public:
  // ---- tuning -------------------------------------------------------------------------
  static constexpr float kFallLimitY = -100.0f;           // world y below which the cat is lost
  static constexpr float kZoomInSize = 4.0f;              // orthographic size after "GO"
  static constexpr float kZoomOutSize = 3.0f;             // orthographic size at the clear
  static constexpr float kCoinFlightRate = 2.0f;          // share of the gap per second
  static constexpr int kCoinImagePoolSize = 20;
  static constexpr int kDustPoolSize = 5;
  static constexpr int kWarningPoolSize = 15;
  static constexpr const char* kHandTemplate = "Prefabs/Items/Hand";  // the tutorial hint's hand

  // The templates and sheets the set-up instantiates for the current stage (the stage
  // map, the cat and its sheet, the goal, the pools, a boss): the scene "Stage"'s list
  // for Engine::PrepareScene, so they are drawn ready in its first frame.
  static std::vector<std::string> PreparedResources();
  static constexpr float kHeartSpacing = 30.0f;           // canvas units between heart icons
  static constexpr int kFirstPerfectClearEmeralds = 100;

  // A cat and a goal to play with instead of the selected ones, for this process only
  // (`catdash --stage N --cat CatK --goal GoalK`): never owned, selected or saved. A goal
  // the player does not own adds its points to the hearts and bonus coins as if owned.
  // "" = the player's own selection.
  static inline std::string trialCatName;
  static inline std::string trialGoalName;
  // The cat and goal this stage is played with.
  static std::string PlayedCatName();
  static std::string PlayedGoalName();
  // The points the trial goal adds to the owned goals' (0 when owned: counted already).
  static int TrialGoalPoints();

  // ---- fields (content may set them by name) --------------------------------------------
  // Also the screen's objects (StageScreen), the counts (StageScore) and the effect pools
  // (StageEffectPools), under the same names.
  engine::Camera* mainCamera = nullptr;
  engine::GameObject* sceneChanger = nullptr;
  engine::GameObject* player = nullptr;
  engine::GameObject* boss = nullptr;  // null on a stage without a boss
  std::vector<engine::GameObject*> enemies;
  bool isPauseAble = true;             // cleared once the player chooses to leave
  bool isCameraScaleStart = false;
  bool isCameraScaleEnd = false;
  bool isClear = false;                // request for the next physics step
  bool isFail = false;                 // request for the next physics step
  std::shared_ptr<const Define::StageInfo> nextStage;  // null after the last stage
  float scaleLerp = 0.0f;                  // zoom progress 0..1, 0 when idle
  float ScaleDuration = 10.0f;             // s, zoom time constant
  engine::GameObject* goal = nullptr;

  // ---- operations for the actors ------------------------------------------------------
  // All safe after a failed set-up, while the stage list fades in: without a cat the
  // commands do nothing and the queries answer the origin, +1 and "not hidden".
  engine::Vec3 GetPlayerPosition() const;
  // +1 or -1: the cat's horizontal scale.
  int32_t GetPlayerDirection() const;
  bool CheckHide() const;
  void DoDamage(Define::Damage target);
  // Takes one hit point and breaks its icon; returns the new hp (<= 0: the last is gone).
  int32_t BrokenHeart();
  void DoTurn();
  void DoSuperJump(float power);
  void ChangeEnemyDirection();
  void DoBossDamage(int32_t damageAmount);
  void DoBossRunaway();
  void AddCoinPoint();
  void AddBearPoint();
  int32_t GetCoinPoint() const { return coinPoint; }
  int32_t GetBearPoint() const { return bearPoint; }
  int32_t GetStageCoinCount() const { return stageCoinCount; }
  int32_t GetStageBearCount() const { return stageBearCount; }
  // Sends a coin image from the screen point of coinPos to the counter; dropped when
  // every pooled image is in flight (that coin then is not counted).
  void PickupCoin(engine::Vec3 coinPos);
  void DoClearStage();
  // Only while the cat's isPlayStage is set.
  void DoFailStage();
  void DisplayDust(engine::Transform& tf);
  void DoFire(engine::GameObject* bullet, engine::Vec3 targetPos);
  void DisplayWarning(engine::Vec3 bulletPos, float direction);
  // The hint sequence; the hint item runs it on itself.
  engine::Sequence DisplayActionHint(Define::Action name, engine::GameObject* hint);

  void PauseGame();
  void ResumeGame();
  void RestartStage();
  // The time scale of play: the player's game speed (100, 85 or 70 %). Physics keeps its
  // fixed step, so a slower game runs the same steps over more real time.
  static float PlayTimeScale();
  void GoStageList();
  void GoNextStage();

  // ---- timed sequences ----------------------------------------------------------------
  engine::Sequence StartStage();
  engine::Sequence ClearStage();
  engine::Sequence FailStage();
  engine::Sequence DisplayRewardBox();
  engine::Sequence ThrowExtraCoin(engine::GameObject* coin);
  engine::Sequence CameraScaleStart();
  engine::Sequence CameraScaleEnd();
  engine::Sequence DisplayPauseBox(bool isDisplay);
  engine::Sequence DustEffect(engine::Transform& tf);
  engine::Sequence Warining(engine::Vec3 bulletPos, float direction);
  // Uses no state of the controller.
  static engine::Sequence MoveBullet(engine::GameObject* bullet, engine::Vec3 targetPos);

  // Set-up ran to its end / failed (the player is then sent back to the list).
  bool isSetUpDone() const { return flow_.isSetUpDone(); }
  bool isSetUpFailed() const { return flow_.isSetUpFailed(); }
  // The clear screen once the clear sequence has made it, else null.
  const ClearScreen* clearScreen() const { return clearScreen_; }

  // ---- engine hooks -------------------------------------------------------------------
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  // Set-up steps, in order; each throws on a missing object, tag or template.
  void SetUp();
  void SetUpControlButtons();
  // Desktop: the key of each on-screen button on a small key cap, when the content has one.
  void SetUpKeyCaptions();
  void HideUntaughtButtons(int stageNumber);
  void SetUpStageLayout(int stageNumber);
  void SetUpCat();
  void SetUpBoss(int stageNumber);
  void SetUpHearts();
  void SetUpClaw();
  void SetUpScreenButtons();
  void SetUpPopups();
  void SetUpPools();

  // Physics-step parts.
  void CheckFallOutOfWorld();
  // Writes where the cat fell (world position before parking) under "errors"/stage name.
  void ReportFall(engine::Vec3 fallPosition) const;
  void StepCameraZoom();
  void StepFlyingCoins();

  // What the control buttons do to the cat.
  void CrouchDown();
  void HideDown();
  void CrouchEnter();
  void HideEnter();
  void HoldRelease();
  void AttackDown();
  void JumpDown();
  // Hint keys and window focus (the cat reads its control keys itself).
  void PollInputs();
  bool IsPlayPausable() const;

  // Pause, music and leaving.
  void SetMusicPaused(bool paused);
  void LeaveStage(std::string_view targetScene);
  // While play runs, the back key pauses through the history (PauseGame is its entry).
  // The stage's entry at the bottom of the back history, from set-up until the scene
  // ends (OnBackKey).
  void RegisterBackKey(bool on);
  // The back key with no box of the stage open above: it pauses the countdown and the
  // play (never the quit box while a stage is played); once the fail box or the clear
  // screen's buttons are shown it leaves through their list button; while the cat dies
  // or the clear screen builds up, and once the player is leaving, it does nothing.
  void OnBackKey();

  // Lights star n with the stamp of mission `stamp`.
  void LightStar(int n, int stamp);
  void AttachClearButtons();
  // Writes the clear screen's labels in the current language and keeps them following it.
  void LocalizeClearScreen();

  Player* playerComponent() const;
  CameraController* cameraController() const;
  engine::GameObject* FindRequired(const char* name) const;

  Player* player_ = nullptr;
  StageGhost* ghost_ = nullptr;  // the best run's ghost; null when the setting is off
  StageRecap* recap_ = nullptr;  // the strip of the clear and fail boxes
  std::optional<engine::Vec2> lostAt_;  // where the cat was lost (a fall's edge), on a fail
  Boss* boss_ = nullptr;
  CameraController* cameraController_ = nullptr;
  engine::GameObject* clearCanvas_ = nullptr;
  ClearScreen* clearScreen_ = nullptr;
  bool isDragging_ = false;       // one finger sliding between crouch and hide
  bool isPauseBoxOpen_ = false;   // between PauseGame and ResumeGame
  bool isBackKeyRegistered_ = false;
  StageFlow flow_;
  StageHint hint_;  // the open hint, which has frozen the game
};
