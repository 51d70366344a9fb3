#include "stage/play_manager.h"

#include <charconv>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "data/common.h"
#include "data/define.h"
#include "data/goods.h"
#include "data/play_info.h"
#include "data/player_settings.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "flow/audio_manager.h"
#include "flow/history_manager.h"
#include "flow/scene_changer.h"
#include "platform/cloud/cloud_database.h"
#include "services/ad_mob_manager.h"
#include "stage/boss.h"
#include "stage/camera_controller.h"
#include "stage/enemy.h"
#include "stage/player.h"
#include "stage/stage_ghost.h"
#include "stage/stage_recap.h"

namespace {

std::vector<engine::FieldBinding> PlayManagerFields() {
  std::vector<engine::FieldBinding> fields{engine::Field("ScaleDuration", &PlayManager::ScaleDuration),
                                           engine::Field("sceneChanger", &PlayManager::sceneChanger)};
  // The screen's objects are members of a part PlayManager derives from.
  for (const StageScreen::ObjectSlot& slot : StageScreen::ObjectSlots()) {
    fields.push_back(engine::Field<PlayManager, engine::GameObject*>(slot.field, slot.member));
  }
  for (const StageScreen::TextSlot& slot : StageScreen::TextSlots()) {
    fields.push_back(engine::Field<PlayManager, engine::Text*>(slot.field, slot.member));
  }
  return fields;
}

const engine::ComponentRegistrar<PlayManager> kPlayManagerRegistrar("PlayManager", PlayManagerFields());

// Every lerp of the stage clamps its factor, and (1 - t) a + t b lands exactly on b at 1,
// so the zoom's "size reached" test cannot miss by a rounding error.
float ClampedLerp(float a, float b, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return (1.0f - t) * a + t * b;
}

engine::Vec3 ClampedLerp(engine::Vec3 a, engine::Vec3 b, float t) {
  return {ClampedLerp(a.x, b.x, t), ClampedLerp(a.y, b.y, t), ClampedLerp(a.z, b.z, t)};
}

constexpr const char* kSceneChangerName = "SceneChanger";
constexpr const char* kSceneChangerTemplate = "Prefabs/SceneChanger";
constexpr const char* kStageTemplatePrefix = "Prefabs/Stages/";
constexpr const char* kGoalTemplatePrefix = "Prefabs/Goals/";
constexpr const char* kCatTemplate = "Prefabs/Cats/Cat";
constexpr const char* kCatSheetPrefix = "Sprites/Cats/";
constexpr const char* kBossTemplatePrefix = "Prefabs/Enemies/Boss";
constexpr const char* kHeartTemplate = "Prefabs/Items/Heart";
constexpr const char* kShieldTemplate = "Prefabs/Items/Shield";
constexpr const char* kClawTemplate = "Prefabs/Effects/Claw";
constexpr const char* kTigerClawTemplate = "Prefabs/Effects/ClawTiger";
constexpr const char* kPickupCoinTemplate = "Prefabs/Items/PickupCoin";
constexpr const char* kDustTemplate = "Prefabs/Effects/Dust";
constexpr const char* kWarningTemplate = "Prefabs/Items/Warning";

constexpr int kBossStageInterval = 10;                    // Boss1 on 10..19, Boss2 on 20..29, ...
constexpr engine::Vec3 kCatStartOffset{-1.0f, 0.0f, 0.0f};  // from the "Start" marker
constexpr engine::Vec3 kCameraStartOffset{3.0f, 1.0f, 0.0f};  // from the cat
constexpr float kCameraStartZ = -1.0f;
constexpr engine::Vec3 kClawLocalPosition{-0.2f, 0.0f, 0.0f};
constexpr engine::Vec3 kPoolParking{0.0f, 100.0f, 0.0f};  // off screen until used
constexpr engine::Vec3 kFallParking{-100.0f, 100.0f, 0.0f};
constexpr float kPickupCoinScreenZ = -1.0f;
constexpr const char* kFallReportsNode = "errors";

// A float as the JSON number that reads back as the same float: 5.3f is written 5.3,
// not 5.300000190734863.
double ShortestDecimal(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double out = static_cast<double>(value);
  std::from_chars(text, written.ptr, out);
  return out;
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------

std::string PlayManager::PlayedCatName() {
  return trialCatName.empty() ? PlayInfo::GetMyCatName() : trialCatName;
}

std::string PlayManager::PlayedGoalName() {
  return trialGoalName.empty() ? PlayInfo::GetMyGoalName() : trialGoalName;
}

int PlayManager::TrialGoalPoints() {
  const std::string& name = PlayManager::trialGoalName;
  if (name.empty()) return 0;
  if (auto owned = PlayInfo::GetMyGoalInfoList()) {
    for (const auto& goal : *owned) {
      if (goal != nullptr && goal->goalName == name) return 0;
    }
  }
  const auto info = Goods::GetGoalInfo(name);
  return info != nullptr && info->goalName == name ? info->extraPoint : 0;
}

void PlayManager::OnStart() {
  // The one guarded block of the game: a stage that cannot be built sends the player
  // back to the list instead of leaving a broken scene.
  try {
    SetUp();
    flow_.SetUpDone();
  } catch (const std::exception& error) {
    flow_.SetUpFailed();
    engine::Log::Error(std::string("Stage set-up failed : ") + error.what());
    engine::Log::Error(std::string("Stage set-up failed in scene \"") + scene().name() + "\", stage " +
                       (PlayInfo::GetCurrentStage() != nullptr ? PlayInfo::GetCurrentStage()->stageName.value_or("")
                                                               : std::string("(none)")) +
                       " : " + error.what());
    GoStageList();
  }
}

engine::GameObject* PlayManager::FindRequired(const char* name) const {
  engine::GameObject* found = scene().Find(name);
  if (found == nullptr) throw std::runtime_error(std::string("scene object not found : ") + name);
  return found;
}

namespace {

// A screen object the scene must set; its name is the object it stands for.
template <typename T>
T* Required(T* object, const char* name) {
  if (object == nullptr) throw std::runtime_error(std::string("scene object not set : ") + name);
  return object;
}

engine::GameObject* InstantiateRequired(engine::Scene& scene, const std::string& path,
                                        engine::GameObject* parent = nullptr) {
  engine::GameObject* made = scene.Instantiate(path, parent);
  if (made == nullptr) throw std::runtime_error("template not loaded : " + path);
  return made;
}

template <typename T>
T* RequireComponent(engine::GameObject* object, const char* what) {
  T* component = object != nullptr ? object->GetComponentInChildren<T>(true) : nullptr;
  if (component == nullptr) {
    throw std::runtime_error(std::string("missing ") + what + " on " +
                             (object != nullptr ? object->name() : std::string("(none)")));
  }
  return component;
}

}  // namespace

void PlayManager::SetUp() {
  auto current = PlayInfo::GetCurrentStage();
  if (current == nullptr) throw std::runtime_error("no current stage");
  const int stageNumber = current->stageNumber;

  // 0. Screen objects removed since the load count as missing.
  engine::GameObject** const own[] = {&sceneChanger};
  ForgetRemoved(scene(), own);

  // 1. Camera; a full-screen advert starts loading for when the player leaves (the
  // advert rules decide whether one is asked for at all).
  mainCamera = engine::Camera::Main(scene());
  if (AdMobManager::instance != nullptr) AdMobManager::instance->RequestInterstitial();
  if (mainCamera == nullptr) throw std::runtime_error("no main camera");

  // 2. Scene changer, made from its template when the scene sets none.
  if (sceneChanger == nullptr) {
    sceneChanger = InstantiateRequired(scene(), kSceneChangerTemplate);
    sceneChanger->SetName(kSceneChangerName);
  }

  // 3. Buttons.
  Required(pauseButton, "Button_Pause")->SetActive(false);
  pickupCoins.clear();
  Required(crouchButton, "Button_Crouch");
  Required(hideButton, "Button_Hide");
  Required(attackButton, "Button_Attack");
  Required(jumpButton, "Button_Jump");
  Required(hintButton, "Button_Hint");
  Required(buttonBlock, "Panel_Block");
  hintButton->SetActive(false);
  buttonBlock->SetActive(false);

  // 4.-5. Control events, and the buttons not taught yet.
  SetUpControlButtons();
  SetUpKeyCaptions();
  HideUntaughtButtons(stageNumber);

  // 6. Target of the flying coins. UI positions are screen pixels once laid out, so lay
  // the canvases out now rather than wait for the first drawn frame.
  engine::UiLayout::LayoutScene(scene(), engine().screenSize());
  coinCountPos = Required(coinIcon, "Image_Coin")->transform().position();

  // 7.-8. Layout and the stage after it.
  SetUpStageLayout(stageNumber);
  nextStage = Define::GetStageInfo(stageNumber + 1);

  // 9. Goal in place of its placeholder.
  engine::GameObject* goalMarker = scene().FindWithTag("Goal");
  if (goalMarker == nullptr) throw std::runtime_error("no object tagged Goal");
  goal = InstantiateRequired(scene(), kGoalTemplatePrefix + PlayedGoalName());
  goal->transform().SetPosition(goalMarker->transform().position());
  goalMarker->Destroy();

  // 10. Goal points.
  const int trialPoints = TrialGoalPoints();
  hp = hp + PlayInfo::GetExtraHeart(trialPoints);
  extraCoin = extraCoin + PlayInfo::GetExtraCoin(trialPoints);

  // 11.-13. Cat, boss, enemies.
  SetUpCat();
  engine().time().SetTimeScale(PlayTimeScale());
  if (PlayerSettings::Current().ghost) {
    ghost_ = scene().CreateObject("Ghost").AddComponent<StageGhost>();
  }
  recap_ = scene().CreateObject("Recap").AddComponent<StageRecap>();
  SetUpBoss(stageNumber);
  enemies = scene().FindObjectsWithTag("Enemy");

  // 14. Start position; the camera follows from here.
  engine::GameObject* start = FindRequired("Start");
  const engine::Vec3 startPos = start->transform().position();
  player->transform().SetPosition({startPos.x + kCatStartOffset.x, startPos.y + kCatStartOffset.y, 0.0f});
  const engine::Vec3 catPos = player->transform().position();
  cameraController_ = RequireComponent<CameraController>(&mainCamera->gameObject(), "CameraController");
  // Framed from the first frame as the follow will frame it.
  mainCamera->transform().SetPosition({catPos.x + kCameraStartOffset.x,
                                       catPos.y + kCameraStartOffset.y + cameraController_->followOffset.y,
                                       kCameraStartZ});
  cameraController_->isCameraFollow = true;

  // 15.-17. Hearts, shield, claw.
  SetUpHearts();
  SetUpClaw();

  // 18.-19. Screen buttons, then the pop-ups (found before they are hidden).
  SetUpScreenButtons();
  SetUpPopups();

  // 20.-21. Totals and the coin counter.
  stageCoinCount = static_cast<int32_t>(scene().FindObjectsWithTag("Coin").size());
  stageBearCount = static_cast<int32_t>(scene().FindObjectsWithTag("Bear").size());
  Required(canvasStage, "Canvas_Stage");
  Required(coinCounter, "Text_Coin");
  Required(totalCoinText, "Text_Total_Coin")->text = "/ " + std::to_string(stageCoinCount);

  // 22.-24. Effect pools.
  SetUpPools();

  // 25. Countdown. From here on the back key belongs to the stage.
  RegisterBackKey(true);
  StartSequence(StartStage());
}

void PlayManager::HideUntaughtButtons(int stageNumber) {
  // On the stage that teaches an action its button stays hidden until the hint shows it.
  const struct {
    Define::ActionStage lastHidden;
    engine::GameObject* button;
  } kButtons[] = {
      {Define::ActionStage::JUMP, jumpButton},
      {Define::ActionStage::ATTACK, attackButton},
      {Define::ActionStage::CROUCH, crouchButton},
      {Define::ActionStage::HIDE, hideButton},
  };
  for (const auto& entry : kButtons) {
    if (stageNumber <= static_cast<int>(entry.lastHidden)) entry.button->SetActive(false);
  }
}

void PlayManager::SetUpStageLayout(int stageNumber) {
  // A layout already placed in the scene (tests, the level editor) is used as it is.
  if (scene().FindWithTag("Stage") != nullptr) return;
  auto info = Define::GetStageInfo(stageNumber);
  if (info == nullptr || !info->stageName) throw std::runtime_error("no stage " + std::to_string(stageNumber));
  InstantiateRequired(scene(), kStageTemplatePrefix + *info->stageName);
}

void PlayManager::SetUpCat() {
  player = scene().Find("Player");
  if (player == nullptr) {
    // One shared cat template; the selected cat only swaps the sprite sheet.
    player = InstantiateRequired(scene(), kCatTemplate);
    player->SetName("Player");
    auto* renderer = RequireComponent<engine::SpriteRenderer>(player, "SpriteRenderer");
    const std::string sheet = kCatSheetPrefix + PlayedCatName() + "/cat";
    if (!renderer->SetTexture(engine::SpriteRenderer::kSpriteSheet, sheet)) {
      throw std::runtime_error("cat sprite sheet not loaded : " + sheet);
    }
    renderer->sortingLayer = "Player";
    renderer->sortingOrder = 0;
  }
  player_ = RequireComponent<Player>(player, "Player");
}

void PlayManager::SetUpBoss(int stageNumber) {
  engine::GameObject* marker = scene().FindWithTag("Boss");
  if (marker == nullptr) return;
  boss = InstantiateRequired(scene(), kBossTemplatePrefix + std::to_string(stageNumber / kBossStageInterval));
  boss->transform().SetPosition(marker->transform().position());
  marker->Destroy();
  boss_ = RequireComponent<Boss>(boss, "Boss");
}

void PlayManager::SetUpHearts() {
  Required(heartBox, "Panel_Heart");
  auto placeIcon = [this](const char* path, int slot) {
    engine::GameObject* icon = InstantiateRequired(scene(), path, heartBox);
    engine::RectTransform& rect = icon->AddRectTransform();
    const engine::Vec2 base = rect.anchoredPosition();
    rect.SetAnchoredPosition({base.x + static_cast<float>(slot) * kHeartSpacing, base.y});
  };
  for (int k = 0; k < hp; ++k) placeIcon(kHeartTemplate, k);

  // The shield is one more hit point, drawn last so that it breaks first.
  if (PlayInfo::GetShield()) {
    PlayInfo::SetShield(false);
    placeIcon(kShieldTemplate, hp);
    hp = hp + 1;
  }
}

void PlayManager::SetUpClaw() {
  // Both pre-stage items are used up by one play, whatever its outcome.
  const bool tiger = PlayInfo::GetClaw();
  if (tiger) PlayInfo::SetClaw(false);
  attackEffect = InstantiateRequired(scene(), tiger ? kTigerClawTemplate : kClawTemplate);
  attackEffect->SetParent(player, false);
  attackEffect->transform().SetLocalPosition(kClawLocalPosition);
  attackEffect->SetActive(false);
}

void PlayManager::SetUpPopups() {
  Required(failBox, "Panel_Fail_Box");
  Required(failPopup, "Panel_Fail")->SetActive(false);
  Required(pauseBox, "Panel_Pause_Box");
  Required(pausePopup, "Panel_Pause")->SetActive(false);
  Required(tutorialBox, "Image_Tutorial");
  Required(tutorialPopup, "Panel_Tutorial")->SetActive(false);
  Required(rewardBox, "Panel_Reward")->SetActive(false);
}

void PlayManager::SetUpPools() {
  pickupCoinImages.clear();
  // Flying coins belong to the play, not to the boxes: they go in just above the HUD
  // counters and under the countdown, the buttons, the hints and every panel.
  engine::GameObject* firstPanel = countdownPanel;
  int coinIndex = firstPanel != nullptr && firstPanel->parent() == canvasStage ? firstPanel->GetSiblingIndex() : 0;
  for (int i = 0; i < kCoinImagePoolSize; ++i) {
    engine::GameObject* coin = InstantiateRequired(scene(), kPickupCoinTemplate, canvasStage);
    coin->SetSiblingIndex(coinIndex++);
    coin->transform().SetLocalPosition(kPoolParking);
    auto* image = RequireComponent<engine::Image>(coin, "Image");
    image->SetEnabled(false);
    pickupCoinImages.push_back(image);
  }
  auto fillPool = [this](std::vector<engine::GameObject*>& pool, int size, const char* path) {
    pool.clear();
    for (int i = 0; i < size; ++i) {
      engine::GameObject* effect = InstantiateRequired(scene(), path);
      effect->transform().SetLocalPosition(kPoolParking);
      effect->SetActive(false);
      pool.push_back(effect);
    }
  };
  fillPool(landEffects, kDustPoolSize, kDustTemplate);
  fillPool(warningEffects, kWarningPoolSize, kWarningTemplate);
}

// ---- each physics step ----------------------------------------------------------------

void PlayManager::OnPhysicsStep() {
  if (!flow_.isSetUpDone()) return;
  CheckFallOutOfWorld();
  StepCameraZoom();
  if (isClear) {
    isClear = false;
    StartSequence(ClearStage());
  }
  if (isFail) {
    isFail = false;
    StartSequence(FailStage());
  }
  StepFlyingCoins();
  coinCounter->text = std::to_string(coinPoint);
}

void PlayManager::CheckFallOutOfWorld() {
  const engine::Vec3 fallPosition = player->transform().position();
  if (fallPosition.y >= kFallLimitY) return;
  if (!lostAt_) lostAt_ = engine::Vec2{fallPosition.x, fallPosition.y};
  // Parked out of the way so the fall is met only once.
  player->transform().SetPosition(kFallParking);
  if (auto* body = player->GetComponent<engine::Rigidbody2D>()) body->SetBodyType(engine::RigidbodyType2D::Static);
  if (player_->isPlayStage) {
    DoFailStage();
    ReportFall(fallPosition);
  }
}

std::vector<std::string> PlayManager::PreparedResources() {
  std::vector<std::string> paths{kCatTemplate,         kCatSheetPrefix + PlayInfo::GetMyCatName() + "/cat",
                                 kGoalTemplatePrefix + PlayInfo::GetMyGoalName(),
                                 kHeartTemplate,       kShieldTemplate,
                                 kClawTemplate,        kTigerClawTemplate,
                                 kPickupCoinTemplate,  kDustTemplate,
                                 kWarningTemplate,     kSceneChangerTemplate,
                                 kHandTemplate};
  const auto current = PlayInfo::GetCurrentStage();
  if (current != nullptr && current->stageName) {
    paths.push_back(kStageTemplatePrefix + *current->stageName);
    if (current->stageNumber % kBossStageInterval == 0) {
      paths.push_back(kBossTemplatePrefix + std::to_string(current->stageNumber / kBossStageInterval));
    }
  }
  return paths;
}

void PlayManager::ReportFall(engine::Vec3 fallPosition) const {
  const auto current = PlayInfo::GetCurrentStage();
  if (current == nullptr || !current->stageName) return;
  engine::CloudDatabase* database = Common::GetDatabaseInstance();  // logs when it cannot open
  if (database == nullptr) return;
  const nlohmann::json where = {{"x", ShortestDecimal(fallPosition.x)},
                                {"y", ShortestDecimal(fallPosition.y)},
                                {"z", ShortestDecimal(fallPosition.z)}};
  // Sent and forgotten: a failed report changes nothing in the game.
  database->GetRootReference().Child(kFallReportsNode).Child(*current->stageName).SetRawJsonValue(where.dump(),
                                                                                                  std::nullopt);
}

void PlayManager::StepCameraZoom() {
  const float step = time().fixedDeltaTime() / ScaleDuration;
  if (isCameraScaleStart) {
    scaleLerp += step;
    mainCamera->orthographicSize = ClampedLerp(mainCamera->orthographicSize, kZoomInSize, scaleLerp);
    if (mainCamera->orthographicSize >= kZoomInSize) {
      scaleLerp = 0.0f;
      isCameraScaleStart = false;
    }
  }
  if (isCameraScaleEnd) {
    scaleLerp += step;
    mainCamera->orthographicSize = ClampedLerp(mainCamera->orthographicSize, kZoomOutSize, scaleLerp);
    if (mainCamera->orthographicSize <= kZoomOutSize) {
      scaleLerp = 0.0f;
      isCameraScaleEnd = false;
    }
  }
}

void PlayManager::StepFlyingCoins() {
  // Backwards, so that removing an arrived image keeps the indices of those left to do.
  for (std::size_t i = pickupCoins.size(); i-- > 0;) {
    engine::Image* image = pickupCoins[i];
    if (!image->enabled()) {
      pickupCoins.erase(pickupCoins.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    engine::Transform& tf = image->transform();
    tf.SetPosition(ClampedLerp(tf.position(), coinCountPos, kCoinFlightRate * time().fixedDeltaTime()));
  }
}

// ---- operations for the actors ----------------------------------------------------------

// A set-up that failed has no cat, yet the actors keep calling in until the stage list
// has faded in: without a cat these are no-ops and the queries answer "at the origin,
// facing +x, not hidden".

engine::Vec3 PlayManager::GetPlayerPosition() const {
  return player != nullptr ? player->transform().position() : engine::Vec3{};
}

int32_t PlayManager::GetPlayerDirection() const {
  return player != nullptr ? static_cast<int32_t>(player->transform().localScale().x) : 1;
}

bool PlayManager::CheckHide() const { return player_ != nullptr && player_->isHide(); }

void PlayManager::DoDamage(Define::Damage target) {
  if (player_ != nullptr) player_->DoDamage(target);
}

int32_t PlayManager::BrokenHeart() {
  hp = hp - 1;
  if (hp < 0) return hp;
  // Child k stands for hit point k + 1: the last intact icon (a shield first) breaks.
  if (heartBox != nullptr && static_cast<std::size_t>(hp) < heartBox->childCount()) {
    if (auto* animator = heartBox->GetChild(static_cast<std::size_t>(hp))->GetComponent<engine::Animator>()) {
      animator->SetTrigger("HeartBroken");
    }
  }
  return hp;
}

void PlayManager::DoTurn() {
  if (player_ != nullptr) player_->DoTurn();
}

void PlayManager::DoSuperJump(float power) {
  if (player_ != nullptr) player_->DoForceJump(power);
}

void PlayManager::ChangeEnemyDirection() {
  for (engine::GameObject* enemy : enemies) {
    if (auto* component = enemy->GetComponent<Enemy>()) component->CheckPlayerDirection();
  }
}

void PlayManager::DoBossDamage(int32_t damageAmount) {
  if (boss_ != nullptr) boss_->DoDamage(damageAmount);
}

void PlayManager::DoBossRunaway() {
  if (boss_ != nullptr) StartSequence(boss_->DoRunaway());
}

void PlayManager::AddCoinPoint() { coinPoint = coinPoint + 1; }

void PlayManager::AddBearPoint() { bearPoint = bearPoint + 1; }

void PlayManager::PickupCoin(engine::Vec3 coinPos) {
  if (mainCamera == nullptr) return;
  for (engine::Image* image : pickupCoinImages) {
    if (image->enabled()) continue;
    image->SetEnabled(true);
    const engine::Vec3 screen = mainCamera->WorldToScreen({coinPos.x, coinPos.y, kPickupCoinScreenZ});
    image->transform().SetPosition({screen.x, screen.y, 0.0f});
    pickupCoins.push_back(image);
    return;
  }
  // Every image is in flight: this coin shows nothing and, counted on arrival, is lost.
}

void PlayManager::DoClearStage() { isClear = true; }

void PlayManager::DoFailStage() {
  if (player_ != nullptr && player_->isPlayStage) isFail = true;
}

void PlayManager::DisplayDust(engine::Transform& tf) { StartSequence(DustEffect(tf)); }

void PlayManager::DoFire(engine::GameObject* bullet, engine::Vec3 targetPos) {
  StartSequence(MoveBullet(bullet, targetPos));
}

void PlayManager::DisplayWarning(engine::Vec3 bulletPos, float direction) {
  StartSequence(Warining(bulletPos, direction));
}

// ---- countdown ------------------------------------------------------------------------

engine::Sequence PlayManager::StartStage() {
  constexpr float kIntroSeconds = 1.0f;
  constexpr float kCountSeconds = 1.0f;
  constexpr float kGoSeconds = 0.5f;
  constexpr engine::Vec3 kIntroCameraScale{0.75f, 0.75f, 1.0f};
  auto setLabel = [](engine::Text* label, const std::string& text) {
    if (label != nullptr) label->text = text;
  };
  const int stageNumber = PlayInfo::GetCurrentStage()->stageNumber;
  // The title shows whole from the first frame of the fade-in.
  setLabel(stageTitleShadow, "STAGE " + std::to_string(stageNumber));
  setLabel(stageTitle, "STAGE " + std::to_string(stageNumber));

  // 1. Intro.
  mainCamera->transform().SetLocalScale(kIntroCameraScale);
  co_await engine::Wait(kIntroSeconds);

  // 2. Enemies face the cat.
  ChangeEnemyDirection();

  // 3. 3, 2, 1.
  for (int i = 3; i >= 1; --i) {
    setLabel(countdownText, std::to_string(i));
    co_await engine::Wait(kCountSeconds);
  }

  // 4. GO: the cat starts running towards +x.
  StartSequence(CameraScaleStart());
  setLabel(countdownText, "GO");
  player_->runSpeed = Define::CatRunSpeed;
  player_->isPlayStage = true;
  player_->directionValue = -1;
  co_await engine::Wait(kGoSeconds);

  // 5. Controls of the running play.
  if (countdownPanel != nullptr) countdownPanel->SetActive(false);
  pauseButton->SetActive(true);
  if (boss_ != nullptr) boss_->DoPrepare();
}

// ---- pause and leaving ----------------------------------------------------------------

void PlayManager::PauseGame() {
  // Without a finished set-up there is no pause box to open.
  if (isPauseBoxOpen_ || !flow_.isSetUpDone()) return;
  isPauseBoxOpen_ = true;
  AudioManager::PlayEffect("Pause");
  StartSequence(DisplayPauseBox(true));
  SetMusicPaused(true);
  HistoryManager::AddMenuHistory(MenuAction::Bind(this, &PlayManager::ResumeGame, "ResumeGame"));
}

void PlayManager::ResumeGame() {
  if (!isPauseBoxOpen_) return;
  isPauseBoxOpen_ = false;
  AudioManager::PlayEffect("Resume");
  StartSequence(DisplayPauseBox(false));
  SetMusicPaused(false);
  HistoryManager::RemoveMenuHistory(MenuAction::Bind(this, &PlayManager::ResumeGame, "ResumeGame"));
}

void PlayManager::SetMusicPaused(bool paused) {
  // The music has its own source on the audio manager; the manager's first source is
  // only the clip-less volume reference, so pausing that one would not stop the music.
  if (AudioManager::instance == nullptr) return;
  Sound* music = AudioManager::instance->FindSound(AudioManager::instance->bgmName);
  if (music == nullptr || music->source == nullptr) return;
  if (paused) {
    music->source->Pause();
  } else {
    music->source->UnPause();
  }
}

void PlayManager::LeaveStage(std::string_view targetScene) {
  isPauseAble = false;
  RegisterBackKey(false);
  auto* changer = sceneChanger != nullptr ? sceneChanger->GetComponent<SceneChanger>() : nullptr;
  if (changer != nullptr) {
    changer->FadeTo(targetScene);
  } else {
    // Set-up may have failed before the fader was found; leave without the fade.
    engine().LoadScene(std::string(targetScene));
  }
  // The advert prepared at set-up, if the advert rules allow one now.
  if (AdMobManager::instance != nullptr) AdMobManager::instance->ShowRandomAd();
}

float PlayManager::PlayTimeScale() { return PlayerSettings::Current().TimeScale(); }

void PlayManager::RestartStage() {
  engine().time().SetTimeScale(1.0f);
  AudioManager::PlayEffect("Button1");
  LeaveStage(scene().name());
}

void PlayManager::GoStageList() {
  engine().time().SetTimeScale(1.0f);
  AudioManager::PlayEffect("Button1");
  LeaveStage("StageList");
}

void PlayManager::GoNextStage() {
  if (nextStage == nullptr) return;
  AudioManager::PlayEffect("Button1");
  PlayInfo::SetCurrentStage(nextStage->stageName);
  LeaveStage(scene().name());
}

void PlayManager::RegisterBackKey(bool on) {
  const MenuAction back = MenuAction::Bind(this, &PlayManager::OnBackKey, "StageBack");
  if (on == isBackKeyRegistered_) return;
  isBackKeyRegistered_ = on;
  if (on) {
    HistoryManager::AddMenuHistory(back);
  } else {
    HistoryManager::RemoveMenuHistory(back);
  }
}

void PlayManager::OnBackKey() {
  if (!flow_.isSetUpDone() || !isPauseAble || hint_.isOpen() || isPauseBoxOpen_) return;
  if ((failPopup != nullptr && failPopup->activeSelf()) || flow_.isClearButtonsShown()) {
    GoStageList();
    return;
  }
  if (flow_.isPlayOver()) return;
  PauseGame();
}

void PlayManager::OnDestroy() {
  // No close action may outlive the stage that owns it.
  std::erase_if(HistoryManager::menuHistory, [this](const MenuAction& action) { return action.owner() == this; });
}
