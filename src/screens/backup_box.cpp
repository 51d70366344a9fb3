#include "screens/backup_box.h"

#include <functional>
#include <string>
#include <utility>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "platform/data_folder.h"
#include "screens/box_controls.h"
#include "flow/history_manager.h"
#include "screens/option.h"
#include "flow/scene_changer.h"
#include "screens/stage_list.h"

namespace {

constexpr const char* kScriptManager = "ScriptManager";
constexpr std::string_view kOwner = "BackupBox";

using box_controls::FindAnywhere;
using box_controls::PlaySound;
using box_controls::SetText;
using box_controls::Show;

void OnClick(engine::GameObject* obj, std::string_view what, std::function<void()> action) {
  box_controls::OnClick(obj, kOwner, what, std::move(action));
}

std::string RowName(int row) { return "Button_Backup" + std::to_string(row + 1); }

std::string SavePath() { return engine::DataFolder::Path() + PlayInfo::GetDataPath(); }

}  // namespace

ENGINE_REGISTER_COMPONENT(BackupBox);

void BackupBox::OnStart() {
  listBox_ = gameObject().FindDescendant("Panel_Backups");
  confirmBox_ = gameObject().FindDescendant("Panel_Backup_Confirm");
  engine::GameObject* openButton = FindAnywhere(scene(), "Button_Backups");
  OnClick(openButton, "Button_Backups", [this] { Open(); });
  OnClick(listBox_ != nullptr ? listBox_->FindDescendant("Button_Close") : nullptr, "Button_Close",
          [this] { Close(); });
  for (int row = 0; row < kRows; ++row) {
    OnClick(listBox_ != nullptr ? listBox_->FindDescendant(RowName(row)) : nullptr, RowName(row),
            [this, row] { AskRestore(row); });
  }
  OnClick(confirmBox_ != nullptr ? confirmBox_->FindDescendant("Button_Ok") : nullptr, "Button_Ok",
          [this] { ConfirmOk(); });
  OnClick(confirmBox_ != nullptr ? confirmBox_->FindDescendant("Button_Cancel") : nullptr, "Button_Cancel",
          [this] { ConfirmCancel(); });
  Show(listBox_, false);
  Show(confirmBox_, false);
}

void BackupBox::Open() {
  PlaySound("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(CloseAction());
  Fill();
  Show(listBox_, true);
  HistoryManager::isBackDisable = false;
}

void BackupBox::Fill() {
  entries_ = SaveBackups::List(SavePath());
  SetText(listBox_, "Text_Title", Common::GetLocalizedText(kTitleKey));
  SetText(listBox_, "Text_Empty", entries_.empty() ? Common::GetLocalizedText(kEmptyKey) : "");
  for (int row = 0; row < kRows; ++row) {
    engine::GameObject* button = listBox_ != nullptr ? listBox_->FindDescendant(RowName(row)) : nullptr;
    const bool used = row < static_cast<int>(entries_.size());
    Show(button, used);
    if (!used) continue;
    const SaveBackups::Entry& entry = entries_[row];
    SetText(button, "Text_Date", entry.date.substr(0, 16));  // to the minute
    SetText(button, "Text_Stars", std::to_string(entry.stars));
    SetText(button, "Text_Diamond", std::to_string(entry.diamond));
    SetText(button, "Text_Emerald", std::to_string(entry.emerald));
  }
}

void BackupBox::Close() {
  PlaySound("Button2");
  Show(listBox_, false);
  HistoryManager::RemoveMenuHistory(CloseAction());
}

void BackupBox::AskRestore(int row) {
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  PlaySound("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(ConfirmCancelAction());
  chosen_ = row;
  SetText(confirmBox_, "Text_Message", Common::GetLocalizedText(kConfirmKey) + "\n" + entries_[row].date);
  SetText(confirmBox_, "Text_Ok", Common::GetLocalizedText("OK"));
  SetText(confirmBox_, "Text_Cancel", Common::GetLocalizedText("CANCEL"));
  Show(confirmBox_, true);
  HistoryManager::isBackDisable = false;
}

void BackupBox::ConfirmCancel() {
  PlaySound("Button2");
  chosen_ = -1;
  Show(confirmBox_, false);
  HistoryManager::RemoveMenuHistory(ConfirmCancelAction());
}

void BackupBox::ConfirmOk() {
  if (chosen_ < 0 || chosen_ >= static_cast<int>(entries_.size())) return;
  PlaySound("Button1");
  const std::string backup = entries_[chosen_].path;
  const std::string failure = SaveBackups::Restore(backup);
  if (!failure.empty()) {
    engine::Log::Error(failure);
    chosen_ = -1;
    SetText(confirmBox_, "Text_Message", Common::GetLocalizedText(kFailedKey));
    return;  // the box stays, with the reason; Cancel closes it
  }
  engine::Log::Info("Backup restored: " + engine::Log::Escaped(backup));
  Reload();
}

void BackupBox::Reload() {
  // The restored file is read back as at start-up, so every derived field is rebuilt.
  PlayInfo::LoadData();
  Option::ApplyTextLanguage(PlayInfo::GetLanguage(), engine());
  engine::GameObject* manager = scene().Find(kScriptManager);
  if (auto* option = manager != nullptr ? manager->GetComponent<Option>() : nullptr) option->ChangeData(true);
  HistoryManager::RemoveAllMenuHistory();
  Stage* list = manager != nullptr ? manager->GetComponent<Stage>() : nullptr;
  SceneChanger* changer = list != nullptr ? list->GetFader() : nullptr;
  if (changer != nullptr) {
    changer->FadeTo(scene().name());
  } else {
    engine().LoadScene(scene().name());
  }
}
