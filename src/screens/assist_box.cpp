/*
 * Runs a box with three player settings: ghost, game speed and reduced flashing. OnStart connects
 * the buttons and hides the box; Open and Close also add and remove a menu history entry. Each
 * setting button changes PlayerSettings::Current(), saves at once and calls Refresh, which
 * rewrites the texts. The box keeps no copy of the values, so what it shows comes from the
 * settings themselves.
 */
#include "screens/assist_box.h"

#include <string>
#include <utility>

#include "data/common.h"
#include "data/player_settings.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "flow/history_manager.h"
#include "screens/box_controls.h"

namespace {

constexpr std::string_view kOwner = "AssistBox";

using box_controls::PlaySound;
using box_controls::SetText;
using box_controls::Show;

std::string OnOff(bool on) {
  return Common::GetLocalizedText(on ? AssistBox::kOnKey : AssistBox::kOffKey);
}

}  // namespace

// The row fields go through two member pointers, the row and then its part, so content can set
// them by one flat name.
ENGINE_REGISTER_COMPONENT(AssistBox, Field("box", &AssistBox::box), Field("title", &AssistBox::title),
                          Field("closeButton", &AssistBox::closeButton), Field("openButton", &AssistBox::openButton),
                          Field("ghostButton", &AssistBox::ghost, &AssistBox::Row::button),
                          Field("ghostLabel", &AssistBox::ghost, &AssistBox::Row::label),
                          Field("ghostValue", &AssistBox::ghost, &AssistBox::Row::value),
                          Field("speedButton", &AssistBox::speed, &AssistBox::Row::button),
                          Field("speedLabel", &AssistBox::speed, &AssistBox::Row::label),
                          Field("speedValue", &AssistBox::speed, &AssistBox::Row::value),
                          Field("flashingButton", &AssistBox::flashing, &AssistBox::Row::button),
                          Field("flashingLabel", &AssistBox::flashing, &AssistBox::Row::label),
                          Field("flashingValue", &AssistBox::flashing, &AssistBox::Row::value));

void AssistBox::OnStart() {
  box_controls::OnClick(openButton, kOwner, "Button_Assist", [this] { Open(); });
  box_controls::OnClick(closeButton, kOwner, "Button_Close", [this] { Close(); });
  box_controls::OnClick(ghost.button, kOwner, "Button_Ghost", [this] { ToggleGhost(); });
  box_controls::OnClick(speed.button, kOwner, "Button_Speed", [this] { NextSpeed(); });
  box_controls::OnClick(flashing.button, kOwner, "Button_Flashing", [this] { ToggleFlashing(); });
  // Hides the box whatever state the content gave it.
  Show(box, false);
}

void AssistBox::Open() {
  PlaySound("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(CloseAction());
  // The texts are rewritten before the box appears, so it never opens with old values.
  Refresh();
  Show(box, true);
  HistoryManager::isBackDisable = false;
}

void AssistBox::Close() {
  PlaySound("Button2");
  Show(box, false);
  // The action must match the one Open added, or the entry would stay in the history.
  HistoryManager::RemoveMenuHistory(CloseAction());
}

void AssistBox::ToggleGhost() {
  // This has to be a reference: a change to a copy would not reach the current settings.
  PlayerSettings& settings = PlayerSettings::Current();
  settings.ghost = !settings.ghost;
  // Read after the flip, so switching on plays Button1 and switching off Button2.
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
  // True means less flashing, so "on" stands for the reduction and not for the flashes.
  settings.reducedFlashing = !settings.reducedFlashing;
  PlaySound(settings.reducedFlashing ? "Button1" : "Button2");
  PlayerSettings::Save();
  Refresh();
}

void AssistBox::Refresh() {
  // Without a box only the display is skipped; the buttons' handlers have already saved the
  // setting.
  if (box == nullptr) return;
  const PlayerSettings& settings = PlayerSettings::Current();
  SetText(title, Common::GetLocalizedText(kTitleKey));
  SetText(ghost.label, Common::GetLocalizedText(kGhostKey));
  SetText(ghost.value, OnOff(settings.ghost));
  SetText(speed.label, Common::GetLocalizedText(kSpeedKey));
  SetText(speed.value, std::to_string(settings.gameSpeed) + "%");
  SetText(flashing.label, Common::GetLocalizedText(kFlashingKey));
  SetText(flashing.value, OnOff(settings.reducedFlashing));
}
