/*
 * Plays the title intro as a chain of phases, blinks the play label and fades to the stage list on
 * a click. OnStart moves the figures to their starting places and records them, then starts two
 * timed sequences, one for the label and one that sets isStart. OnPhysicsStep does the moving: it
 * tests the flags and positions from the top on every step, and goes on to a later phase once the
 * earlier one is complete. The play button depends on none of these flags.
 */
#include "screens/title.h"

#include <string>

#include "data/player_settings.h"
#include "engine/animation/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/scene_changer.h"

namespace {

constexpr const char* kNextScene = "StageList";
constexpr const char* kSceneChangerName = "SceneChanger";  // the one made here
constexpr const char* kSceneChangerTemplate = "Prefabs/SceneChanger";
constexpr const char* kCatTreeJumpTrigger = "CatTreeJump";
constexpr float kShownAlpha = 1.0f;
constexpr float kHiddenAlpha = 0.0f;

// A missing object reads as the origin, and Move below ignores it, so the callers need no null
// checks.
engine::Vec2 PositionOf(engine::GameObject* object) {
  return object != nullptr && object->rect() != nullptr ? object->rect()->anchoredPosition() : engine::Vec2{};
}

void Move(engine::GameObject* object, engine::Vec2 delta) {
  if (object == nullptr || object->rect() == nullptr) return;
  object->rect()->SetAnchoredPosition(object->rect()->anchoredPosition() + delta);
}

}  // namespace

// The distances are registered and can be tuned; the phase flags and recorded positions are
// running state and are not.
ENGINE_REGISTER_COMPONENT(Title, Field("title", &Title::title), Field("sceneChanger", &Title::sceneChanger),
                          Field("girl", &Title::girl), Field("bear", &Title::bear), Field("cat", &Title::cat),
                          Field("catTreeAnimator", &Title::catTreeAnimator), Field("btnText", &Title::btnText),
                          Field("version", &Title::version), Field("playButton", &Title::playButton),
                          Field("girlSurprise", &Title::girlSurprise), Field("bearDamage", &Title::bearDamage),
                          Field("girlMoveX", &Title::girlMoveX), Field("girlMoveY", &Title::girlMoveY),
                          Field("catMoveY", &Title::catMoveY));

// A shorter version is used whole, since substr stops at the end: "1.02.3" gives "V.1.02" and
// "1.0" gives "V.1.0".
std::string Title::VersionText(std::string_view version) { return "V." + std::string(version.substr(0, kVersionLength)); }

void Title::OnCreate() { engine().time().SetTargetFrameRate(kTargetFrameRate); }

void Title::OnStart() {
  engine::Scene& current = scene();

  // 1.
  if (version != nullptr) version->text = VersionText(engine().application().version());

  // 2.
  if (sceneChanger == nullptr) {
    sceneChanger = current.Instantiate(kSceneChangerTemplate);
    if (sceneChanger != nullptr) sceneChanger->SetName(kSceneChangerName);
  }

  // 3. The girl and the bear start below their places, the cat high above.
  Move(girl, {0.0f, -static_cast<float>(girlMoveY)});
  Move(bear, {0.0f, -static_cast<float>(girlMoveY)});
  Move(cat, {0.0f, -static_cast<float>(catMoveY)});
  // Recorded after the shifts, because OnPhysicsStep measures each distance from the starting
  // place. Taken earlier, the rise would end 25 units too high.
  girlPosX = PositionOf(girl).x;
  girlPosY = PositionOf(girl).y;
  catPosY = PositionOf(cat).y;

  // 4.
  SetPlayLabelAlpha(kHiddenAlpha);
  if (title != nullptr) title->SetActive(false);

  // 5.
  if (playButton != nullptr) playButton->AddListener([this] { StartGame(); });

  // 6.
  StartSequence(DisplayButton());
  StartSequence(WaitForStart());
}

// Without a fader the error is logged and the screen simply stays.
void Title::StartGame() {
  auto* fader = sceneChanger != nullptr ? sceneChanger->GetComponent<SceneChanger>() : nullptr;
  if (fader == nullptr) {
    engine::Log::Error("Title: there is no SceneChanger to fade with");
    return;
  }
  fader->FadeTo(kNextScene);
}

engine::Sequence Title::WaitForStart() {
  co_await engine::Wait(kStartDelaySeconds);
  isStart = true;
}

// Started by the tree jump in OnPhysicsStep, so the delay counts from the jump and not from the
// start of the scene.
engine::Sequence Title::WaitForCatAttack() {
  co_await engine::Wait(kCatAttackDelaySeconds);
  isCatAttack = true;
}

engine::Sequence Title::DisplayButton() {
  co_await engine::Wait(kButtonDelaySeconds);
  // Reduced flashing: the label simply shows.
  if (PlayerSettings::Current().reducedFlashing) {
    isTextDisplay = true;
    SetPlayLabelAlpha(kShownAlpha);
    co_return;
  }
  while (true) {
    // isTextDisplay starts false, so the first pass shows the label. A full cycle is two waits, 1
    // s, and the loop has no end of its own.
    isTextDisplay = !isTextDisplay;
    SetPlayLabelAlpha(isTextDisplay ? kShownAlpha : kHiddenAlpha);
    co_await engine::Wait(kBlinkSeconds);
  }
}

void Title::SetPlayLabelAlpha(float alpha) {
  if (btnText == nullptr) return;
  // The plate is set to white as well, while the words below keep their own colour and change in
  // alpha alone.
  btnText->color = engine::Color{1.0f, 1.0f, 1.0f, alpha};
  // The label's words sit on the plate as its children; they blink with it.
  for (engine::Text* words : btnText->GetComponentsInChildren<engine::Text>(true)) words->color.a = alpha;
}

// Looks at direct children only; a null `shown` hides them all.
void Title::ShowOnlyChild(engine::GameObject* parent, const engine::GameObject* shown) {
  if (parent == nullptr) return;
  for (const auto& child : parent->children()) child->SetActive(child.get() == shown);
}

void Title::OnPhysicsStep() {
  if (!isStart || isEnd) return;
  const float dt = time().deltaTime();

  // 1. Rising.
  if (PositionOf(girl).y <= girlPosY + static_cast<float>(girlMoveY)) {
    Move(girl, {0.0f, kRiseSpeed * dt});
    Move(bear, {0.0f, kRiseSpeed * dt});
    return;
  }

  // 2.1 The cat leaves the tree.
  if (!isCatJump) {
    // Set at once, or every step of the wait would trigger the jump and start another timer.
    isCatJump = true;
    if (catTreeAnimator != nullptr) catTreeAnimator->SetTrigger(kCatTreeJumpTrigger);
    StartSequence(WaitForCatAttack());
  }
  // 2.2
  if (!isCatAttack) return;

  // 2.3 The drop.
  const float catY = PositionOf(cat).y;
  // With catMoveY at -320 the cat falls until it is 288 units below its start, but the hit already
  // counts at 256. The stop has to lie beyond the hit, or the check below would hold the intro for
  // good.
  if (catY >= catPosY + kCatFallStop * static_cast<float>(catMoveY)) Move(cat, {0.0f, -kCatFallSpeed * dt});
  // 2.4
  if (PositionOf(cat).y > catPosY + kCatHitShare * static_cast<float>(catMoveY)) return;

  // 2.5 The hit, once.
  if (!isDamage) {
    // The steps of the run pass here again, so the flag keeps the pictures from being set anew
    // each time.
    isDamage = true;
    ShowOnlyChild(girl, girlSurprise);
    ShowOnlyChild(bear, bearDamage);
  }

  // 2.6 The girl runs off one way, the bear flies the other.
  if (PositionOf(girl).x > girlPosX + static_cast<float>(girlMoveX)) {
    Move(girl, {-kRunSpeed * dt, 0.0f});
    Move(bear, {kRunSpeed * dt, 0.0f});
    return;
  }

  // 2.7
  isEnd = true;
  if (title != nullptr) title->SetActive(true);
}
