/*
 * Runs the box shown before a stage starts: it tracks a provisional choice of two paid items and
 * commits it only when the stage starts. OnCreate wires the buttons and remembers label keys, and
 * OpenReadyBox relabels, shows and resets the box. Both toggles pass through ToggleItem, which
 * keeps the chosen flags and tempItemPrice in step. From there CloseReadyBox discards the choice,
 * while StartStage hands the flags to PlayInfo, charges, saves and fades, in that order.
 */
#include "screens/ready.h"

#include <algorithm>
#include <string>

#include "data/common.h"
#include "data/define.h"
#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/sprite_sheet.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/audio_manager.h"
#include "flow/history_manager.h"
#include "flow/scene_changer.h"
#include "screens/stage_list.h"

ENGINE_REGISTER_COMPONENT(Ready, Field("stage", &Ready::stage), Field("readyBox", &Ready::readyBox),
                          Field("stageText", &Ready::stageText), Field("shieldButton", &Ready::shieldButton),
                          Field("clawButton", &Ready::clawButton), Field("startButton", &Ready::startButton),
                          Field("closeButton", &Ready::closeButton));

namespace {

constexpr const char* kStageScene = "Stage";
constexpr const char* kTextTag = "Text";

// Appends a pointer-down reaction to the button's trigger list (made when missing).
void OnPointerDown(engine::GameObject* button, std::function<void()> action) {
  if (button == nullptr) return;
  auto* trigger = button->GetComponent<engine::EventTrigger>();
  if (trigger == nullptr) trigger = button->AddComponent<engine::EventTrigger>();
  trigger->AddListener(engine::PointerEventType::PointerDown,
                       [action = std::move(action)](engine::PointerEventData&) { action(); });
}

}  // namespace

void Ready::OnCreate() {
  // 1. The box and the item looks.
  if (readyBox == nullptr) {
    engine::Log::Error("Ready: the scene has no \"Panel_Ready\"");
    // Nothing is wired without the box, and OpenReadyBox tests the same pointer and returns, so
    // the screen simply has no ready box.
    return;
  }
  // If the sheet does not load, itemSprites stays as it was; ShowSprite ignores indexes beyond its
  // end, so choosing items still works without the looks.
  if (const engine::SpriteSheetPtr sheet = engine().resources().LoadSpriteSheet(kItemSheet)) {
    itemSprites = sheet->frames;
  }

  // 2. The box's buttons.
  OnPointerDown(shieldButton, [this] { ToggleShield(); });
  OnPointerDown(clawButton, [this] { ToggleClaw(); });
  OnPointerDown(startButton, [this] { StartStage(); });
  OnPointerDown(closeButton, [this] { CloseReadyBox(); });

  // The fixed labels keep their keys for each opening.
  boxLabels_.clear();
  for (engine::GameObject* obj : scene().AllObjects(true)) {
    if (!obj->CompareTag(kTextTag) || !obj->IsChildOf(*readyBox)) continue;
    if (auto* label = obj->GetComponent<engine::Text>()) {
      // The key has to be read here, because the first opening overwrites the label's text with
      // its translation and the key could not be recovered from that.
      const std::string key = Common::TrimText(label->text);
      if (!key.empty()) boxLabels_.emplace_back(label, key);
    }
  }

  // 3.
  readyBox->SetActive(false);
}

void Ready::OpenReadyBox() {
  if (readyBox == nullptr) return;
  // 1.-3.
  AudioManager::PlayEffect("Button1");
  // The back key is held off until the box is filled in; the last line of this method releases it.
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(CloseAction());
  readyBox->SetActive(true);
  if (stage != nullptr) stage->DisplayAssetInfo(true);
  // 4. "STAGE 12"
  for (auto& [label, key] : boxLabels_) label->text = Common::GetLocalizedText(key);
  const auto current = PlayInfo::GetCurrentStage();
  auto* title = stageText != nullptr ? stageText->GetComponent<engine::Text>() : nullptr;
  if (title != nullptr) {
    // Written after the label loop, so the stage number stays even if the title is itself among
    // the fixed labels. With no current stage the number is 0.
    title->text = Common::GetLocalizedText("STAGE") + " " + std::to_string(current != nullptr ? current->stageNumber : 0);
  }
  // 5.-6.
  ResetReadyBox();
  HistoryManager::isBackDisable = false;
}

void Ready::ResetReadyBox() {
  tempItemPrice = 0;
  isUseShield = false;
  isUseClaw = false;
  ShowSprite(shieldButton, kShieldOff);
  ShowSprite(clawButton, kClawOff);
}

void Ready::CloseReadyBox() {
  ResetReadyBox();
  AudioManager::PlayEffect("Button2");
  if (readyBox != nullptr) readyBox->SetActive(false);
  if (stage != nullptr) stage->DisplayAssetInfo(false);
  // The same binding that OpenReadyBox added, so the back key does not keep an entry for a closed
  // box.
  HistoryManager::RemoveMenuHistory(CloseAction());
}

void Ready::ToggleShield() { ToggleItem(isUseShield, shieldButton, kShieldOff, kShieldOn); }

void Ready::ToggleClaw() { ToggleItem(isUseClaw, clawButton, kClawOff, kClawOn); }

// `isUse` refers to isUseShield or isUseClaw itself, so the change is stored directly. At 100
// emeralds an item and a balance of 150, choosing the shield reserves 100; choosing the claw then
// needs 200, so the claw is undone, the reservation returns to 100 and the shop is offered.
void Ready::ToggleItem(bool& isUse, engine::GameObject* button, int offSprite, int onSprite) {
  AudioManager::PlayEffect("Button1");
  // 2. Unchoosing gives the reservation back at once.
  if (isUse) {
    isUse = false;
    tempItemPrice -= Define::StageItemPrice;
    ShowSprite(button, offSprite);
    return;
  }
  // 3. Choosing needs the emeralds for everything reserved; short of them, the shop.
  isUse = true;
  tempItemPrice += Define::StageItemPrice;
  // The balance is compared with the whole reservation, not one item's price, because nothing is
  // deducted before StartStage.
  if (PlayInfo::GetEmerald() < tempItemPrice) {
    isUse = false;
    tempItemPrice -= Define::StageItemPrice;
    ShowSprite(button, offSprite);
    OpenAssetShop();
    return;
  }
  ShowSprite(button, onSprite);
}

void Ready::OpenAssetShop() {
  // The reason first: a shop that opens unasked reads as a mistake.
  if (stage != nullptr) {
    stage->DisplayMessage(kNotEnoughEmeraldsKey, [this] {
      if (openAssetShopBox) openAssetShopBox();
    });
  } else if (openAssetShopBox) {
    openAssetShopBox();
  }
}

void Ready::StartStage() {
  // 1.
  HistoryManager::RemoveMenuHistory(CloseAction());
  if (readyBox != nullptr) readyBox->SetActive(false);
  // 2. The stage controller reads these when it builds the stage.
  PlayInfo::SetShield(isUseShield);
  PlayInfo::SetClaw(isUseClaw);
  // 3. The counters stop: the charge below must not show as a count-down.
  if (stage != nullptr) stage->isUpdate = false;
  // 4.-5.
  const int items = (isUseShield ? 1 : 0) + (isUseClaw ? 1 : 0);
  // Counted from the flags, so both items at 100 each give -200 and no items give 0. The charge
  // comes before SaveData so that the written progress already holds the reduced balance.
  PlayInfo::AddEmerald(-Define::StageItemPrice * items);
  PlayInfo::SaveData(items > 0 ? PlayInfo::SaveKind::KeepBackup : PlayInfo::SaveKind::Plain);
  // 6.
  SceneChanger* fader = stage != nullptr ? stage->GetFader() : nullptr;
  if (fader != nullptr) {
    fader->FadeTo(kStageScene);
  } else {
    engine::Log::Error("Ready: no scene changer to start the stage with");
  }
}

void Ready::ShowSprite(engine::GameObject* button, int index) {
  if (button == nullptr || index >= static_cast<int>(itemSprites.size())) return;
  if (auto* image = button->GetComponent<engine::Image>()) image->overrideSprite = itemSprites[static_cast<std::size_t>(index)];
}

void Ready::OnDestroy() {
  // The history holds actions bound to this object; they must go with it, or the back key could
  // call a destroyed box.
  std::erase_if(HistoryManager::menuHistory, [this](const MenuAction& action) { return action.owner() == this; });
}
