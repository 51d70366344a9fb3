#include "screens/assist_box.h"

#include <string>
#include <utility>

#include "data/common.h"
#include "data/player_settings.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "screens/box_controls.h"
#include "flow/history_manager.h"

namespace {

constexpr std::string_view kOwner = "AssistBox";

using box_controls::PlaySound;
using box_controls::SetText;
using box_controls::Show;

std::string OnOff(bool on) {
  return Common::GetLocalizedText(on ? AssistBox::kOnKey : AssistBox::kOffKey);
}

}  // namespace

ENGINE_REGISTER_COMPONENT(AssistBox);

void AssistBox::OnStart() {
  box_ = gameObject().FindDescendant("Panel_Assist");
  box_controls::OnClick(box_controls::FindAnywhere(scene(), "Button_Assist"), kOwner, "Button_Assist",
                        [this] { Open(); });
  engine::GameObject* frame = box_;
  const auto inside = [frame](std::string_view name) { return frame != nullptr ? frame->FindDescendant(name) : nullptr; };
  box_controls::OnClick(inside("Button_Close"), kOwner, "Button_Close", [this] { Close(); });
  box_controls::OnClick(inside("Button_Ghost"), kOwner, "Button_Ghost", [this] { ToggleGhost(); });
  box_controls::OnClick(inside("Button_Speed"), kOwner, "Button_Speed", [this] { NextSpeed(); });
  box_controls::OnClick(inside("Button_Flashing"), kOwner, "Button_Flashing", [this] { ToggleFlashing(); });
  Show(box_, false);
}

void AssistBox::Open() {
  PlaySound("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(CloseAction());
  Refresh();
  Show(box_, true);
  HistoryManager::isBackDisable = false;
}

void AssistBox::Close() {
  PlaySound("Button2");
  Show(box_, false);
  HistoryManager::RemoveMenuHistory(CloseAction());
}

void AssistBox::ToggleGhost() {
  PlayerSettings& settings = PlayerSettings::Current();
  settings.ghost = !settings.ghost;
  PlaySound(settings.ghost ? "Button1" : "Button2");
  PlayerSettings::Save();
  Refresh();
}

void AssistBox::NextSpeed() {
  PlayerSettings& settings = PlayerSettings::Current();
  settings.gameSpeed = PlayerSettings::NextSpeed(settings.gameSpeed);
  PlaySound("Button1");
  PlayerSettings::Save();
  Refresh();
}

void AssistBox::ToggleFlashing() {
  PlayerSettings& settings = PlayerSettings::Current();
  settings.reducedFlashing = !settings.reducedFlashing;
  PlaySound(settings.reducedFlashing ? "Button1" : "Button2");
  PlayerSettings::Save();
  Refresh();
}

void AssistBox::Refresh() {
  if (box_ == nullptr) return;
  const PlayerSettings& settings = PlayerSettings::Current();
  SetText(box_, "Text_Title", Common::GetLocalizedText(kTitleKey));
  engine::GameObject* ghost = box_->FindDescendant("Button_Ghost");
  SetText(ghost, "Text_Label", Common::GetLocalizedText(kGhostKey));
  SetText(ghost, "Text_Value", OnOff(settings.ghost));
  engine::GameObject* speed = box_->FindDescendant("Button_Speed");
  SetText(speed, "Text_Label", Common::GetLocalizedText(kSpeedKey));
  SetText(speed, "Text_Value", std::to_string(settings.gameSpeed) + "%");
  engine::GameObject* flashing = box_->FindDescendant("Button_Flashing");
  SetText(flashing, "Text_Label", Common::GetLocalizedText(kFlashingKey));
  SetText(flashing, "Text_Value", OnOff(settings.reducedFlashing));
}
