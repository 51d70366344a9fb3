#include <algorithm>
#include <memory>
#include <string>

#include "data/define.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "flow/history_manager.h"
#include "stage/camera_controller.h"
#include "stage/play_manager.h"

namespace {

constexpr const char* kTutorialSheet = "Sprites/Stage/tutorials";
constexpr float kHintDelaySeconds = 0.1f;  // game time, so it ends before the freeze
constexpr int kHintButtonSiblingIndex = 10;  // above the blocking panel
constexpr float kHandOffsetY = 25.0f;        // canvas units above the button

// How each action's hint is shown and closed.
struct HintRow {
  Define::Action action;
  enum class Target { Jump, Attack, Crouch, Hide, HintButton } target;
  engine::PointerEventType closeEvent;
  float handOffsetX;   // canvas units from the button
  bool isPress;        // the hand shows the pressing-and-holding pose
  const char* inputButton;  // the key that closes the hint as the button does
};

constexpr HintRow kHintRows[] = {
    {Define::Action::JUMP, HintRow::Target::Jump, engine::PointerEventType::PointerClick, -30.0f, false, "Jump"},
    {Define::Action::ATTACK, HintRow::Target::Attack, engine::PointerEventType::PointerClick, -30.0f, false,
     "Attack"},
    {Define::Action::CROUCH, HintRow::Target::Crouch, engine::PointerEventType::PointerDown, 60.0f, true, "Crouch"},
    {Define::Action::BOSS_ATTACK, HintRow::Target::HintButton, engine::PointerEventType::PointerClick, 0.0f, false,
     "Jump"},
    {Define::Action::TURN, HintRow::Target::HintButton, engine::PointerEventType::PointerClick, 0.0f, false, "Jump"},
    {Define::Action::HIDE, HintRow::Target::Hide, engine::PointerEventType::PointerDown, 60.0f, true, "Hide"},
    {Define::Action::SUPER_JUMP, HintRow::Target::HintButton, engine::PointerEventType::PointerClick, 0.0f, false,
     "Jump"},
    {Define::Action::ARROW_SIGN, HintRow::Target::HintButton, engine::PointerEventType::PointerClick, 0.0f, false,
     "Jump"},
};

const HintRow* FindHintRow(Define::Action action) {
  for (const HintRow& row : kHintRows) {
    if (row.action == action) return &row;
  }
  return nullptr;
}

// The closing entry of one open hint. A type of its own, so that the entry can be told
// from the button's normal control entries and removed alone.
struct HintCloser {
  std::shared_ptr<std::function<void()>> close;
  void operator()(engine::PointerEventData&) const {
    // A copy keeps the action alive while it removes the entry that holds it.
    const auto keep = close;
    (*keep)();
  }
};

}  // namespace

// ---- action hints ---------------------------------------------------------------------

engine::Sequence PlayManager::DisplayActionHint(Define::Action name, engine::GameObject* hint) {
  // 1.-2. A moment after the touch; never while the player is leaving.
  co_await engine::Wait(kHintDelaySeconds);
  if (!isPauseAble || !flow_.isSetUpDone()) co_return;
  // A hint on a stage that teaches nothing has no button to close it: show nothing
  // rather than freeze the game for good.
  const HintRow* row = FindHintRow(name);
  if (row == nullptr) co_return;

  // 3. Freeze the game behind the blocking panel.
  if (hint != nullptr) hint->SetActive(false);
  engine().time().SetTimeScale(0.0f);
  buttonBlock->SetActive(true);
  hint_.Open();
  HistoryManager::isBackDisable = true;

  // 4.-5. The hand and the button to press.
  engine::GameObject* hand = scene().Instantiate(kHandTemplate, canvasStage);
  engine::GameObject* targetButton = hintButton;
  switch (row->target) {
    case HintRow::Target::Jump: targetButton = jumpButton; break;
    case HintRow::Target::Attack: targetButton = attackButton; break;
    case HintRow::Target::Crouch: targetButton = crouchButton; break;
    case HintRow::Target::Hide: targetButton = hideButton; break;
    case HintRow::Target::HintButton: targetButton = hintButton; break;
  }
  // The game is frozen while the hint is open, so the controller plays the hand on real
  // time (OnFrame) for as long as the hint is open.
  hint_.SetHand(hand != nullptr ? hand->GetComponentInChildren<engine::Animator>(true) : nullptr);
  if (hint_.hand() != nullptr && row->isPress) hint_.hand()->SetBool("IsPress", true);
  if (row->target == HintRow::Target::HintButton) {
    hintButton->SetActive(true);
    if (hand != nullptr) hand->SetActive(false);
  }

  // 6. The button shows above the blocking panel.
  targetButton->SetActive(true);
  targetButton->SetSiblingIndex(kHintButtonSiblingIndex);

  // 7. Its closing entry, next to its normal control entries (the same press also acts).
  auto* trigger = targetButton->GetComponent<engine::EventTrigger>();
  if (trigger == nullptr) trigger = targetButton->AddComponent<engine::EventTrigger>();
  auto close = std::make_shared<std::function<void()>>();
  const engine::PointerEventType closeEvent = row->closeEvent;
  // The hint's own button closes nothing once its hint is gone, so it leaves with it; a
  // real control button stays, since the player has just learnt it.
  const bool hideTarget = row->target == HintRow::Target::HintButton;
  *close = [this, trigger, hand, hideTarget] {
    engine().time().SetTimeScale(PlayTimeScale());
    std::erase_if(trigger->triggers, [](const engine::EventTrigger::Entry& entry) {
      return entry.callbacks.size() == 1 && entry.callbacks.front().target<HintCloser>() != nullptr;
    });
    tutorialPopup->SetActive(false);
    buttonBlock->SetActive(false);
    if (hand != nullptr) hand->SetActive(false);
    if (hideTarget) hintButton->SetActive(false);
    hint_.Clear();
    HistoryManager::isBackDisable = false;
  };
  trigger->triggers.push_back(engine::EventTrigger::Entry{closeEvent, {HintCloser{close}}});
  hint_.SetCloser([close] { (*close)(); }, row->inputButton);

  // 8. The hand points at the button.
  if (hand != nullptr) {
    const engine::Vec3 at = targetButton->transform().localPosition();
    const engine::Vec2 place{at.x + row->handOffsetX, at.y + kHandOffsetY};
    hand->transform().SetLocalPosition({place.x, place.y, 0.0f});
    // The layout places UI objects by their rect: on the centred stage canvas the anchored
    // position of a centre-anchored object is its local position.
    hand->AddRectTransform().SetAnchoredPosition(place);
  }

  // 9. The picture of the action.
  if (auto sheet = engine().resources().LoadSpriteSheet(kTutorialSheet)) {
    if (auto* image = tutorialBox->GetComponent<engine::Image>()) image->sprite = sheet->Frame(static_cast<int>(name));
  }
  tutorialPopup->SetActive(true);
}

// ---- pause box ------------------------------------------------------------------------

engine::Sequence PlayManager::DisplayPauseBox(bool isDisplay) {
  constexpr float kOpenSeconds = 0.2f;  // real time: the game is stopped meanwhile

  // 1. Stop the game.
  if (isDisplay) engine().time().SetTimeScale(0.0f);

  // 2. Grow open or shrink closed.
  float elapsed = 0.0f;
  while (elapsed < kOpenSeconds) {
    co_await engine::NextFrame();
    elapsed += time().unscaledDeltaTime();
    const float open = std::min(elapsed / kOpenSeconds, 1.0f);
    pauseBox->transform().SetLocalScale({1.0f, isDisplay ? open : 1.0f - open, 1.0f});
    if (isDisplay && !pausePopup->activeSelf()) pausePopup->SetActive(true);
  }

  // 3. Closed: the game goes on.
  if (!isDisplay) {
    pausePopup->SetActive(false);
    engine().time().SetTimeScale(PlayTimeScale());
  }
}

// ---- camera zoom ----------------------------------------------------------------------

engine::Sequence PlayManager::CameraScaleStart() {
  isCameraScaleStart = true;
  co_await engine::NextFrame();
}

engine::Sequence PlayManager::CameraScaleEnd() {
  isCameraScaleEnd = true;
  cameraController_->isCameraFollow = false;
  co_await engine::NextFrame();
}

// ---- dust, warnings, bullets ----------------------------------------------------------

engine::Sequence PlayManager::DustEffect(engine::Transform& tf) {
  constexpr float kDustSeconds = 0.5f;

  // 1. A free puff, or none.
  auto free = std::find_if(landEffects.begin(), landEffects.end(),
                           [](engine::GameObject* effect) { return !effect->activeSelf(); });
  if (free == landEffects.end()) co_return;
  engine::GameObject* dust = *free;

  // 2. Where the object landed, facing its way.
  dust->transform().SetPosition(tf.position());
  dust->transform().SetLocalScale(tf.lossyScale());
  dust->SetActive(true);

  // 3. Gone again.
  co_await engine::Wait(kDustSeconds);
  dust->SetActive(false);
}

engine::Sequence PlayManager::Warining(engine::Vec3 bulletPos, float direction) {
  constexpr float kDurationSeconds = 0.5f;
  constexpr float kEdgeInset = 0.5f;  // units inside the screen edge

  // 1. A free sign, or none.
  auto free = std::find_if(warningEffects.begin(), warningEffects.end(),
                           [](engine::GameObject* effect) { return !effect->activeSelf(); });
  if (free == warningEffects.end()) co_return;
  engine::GameObject* sign = *free;
  sign->SetActive(true);

  // 2. Kept at the screen edge on every step while the camera moves.
  float progress = 0.0f;
  while (progress <= kDurationSeconds) {
    progress += time().fixedDeltaTime();
    const engine::Vec2 screen = engine().screenSize();
    const float edgeX = direction > 0.0f
                            ? mainCamera->ScreenToWorld({screen.x, screen.y, 0.0f}).x - kEdgeInset
                            : mainCamera->ScreenToWorld({0.0f, screen.y, 0.0f}).x + kEdgeInset;
    sign->transform().SetPosition({edgeX, bulletPos.y, 0.0f});
    sign->transform().SetLocalScale({direction, 1.0f, 1.0f});
    co_await engine::NextPhysicsStep();
  }

  // 3. Free again.
  sign->SetActive(false);
}

engine::Sequence PlayManager::MoveBullet(engine::GameObject* bullet, engine::Vec3 targetPos) {
  constexpr float kFlightSeconds = 2.0f;  // whatever the distance
  const engine::Vec3 start = bullet->transform().position();
  const float step = engine::Time::kFixedDeltaTime;

  float progress = 0.0f;
  while (progress <= kFlightSeconds) {
    progress += step;
    const float t = std::min(progress / kFlightSeconds, 1.0f);
    bullet->transform().SetPosition(start + (targetPos - start) * t);
    co_await engine::NextPhysicsStep();
  }
  bullet->SetActive(false);
}
