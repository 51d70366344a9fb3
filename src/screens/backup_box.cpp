/*
 * Shows the save backups in a fixed set of rows and restores the one the player confirms. Open
 * reads the list into entries_ and fills the rows, a click on a row keeps its index in chosen_ and
 * opens the confirmation, and OK restores that entry's file, then reloads the progress and the
 * scene. entries_ is replaced in Fill alone, so chosen_ means the same backup for as long as the
 * confirmation is up.
 */
#include "screens/backup_box.h"

#include <functional>
#include <string>
#include <utility>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/ui/text.h"
#include "flow/history_manager.h"
#include "flow/scene_changer.h"
#include "platform/data_folder.h"
#include "screens/box_controls.h"
#include "screens/option.h"
#include "screens/stage_list.h"

namespace {

constexpr std::string_view kOwner = "BackupBox";

using box_controls::PlaySound;
using box_controls::SetText;
using box_controls::Show;

void OnClick(engine::GameObject* obj, std::string_view what, std::function<void()> action) {
  box_controls::OnClick(obj, kOwner, what, std::move(action));
}

// Rows count from 0 in the code and from 1 in the scene: row 0 is "Button_Backup1".
std::string RowName(int row) { return "Button_Backup" + std::to_string(row + 1); }

// Row `row` of a column, null past its end.
template <typename T>
T* At(const std::vector<T*>& column, int row) {
  // A scene that sets fewer objects than kRows yields null here, which Show and SetText ignore and
  // OnClick logs. `row` must not be negative.
  return row < static_cast<int>(column.size()) ? column[row] : nullptr;
}

std::string SavePath() { return engine::DataFolder::Path() + PlayInfo::GetDataPath(); }

}  // namespace

ENGINE_REGISTER_COMPONENT(BackupBox, Field("listBox", &BackupBox::listBox), Field("title", &BackupBox::title),
                          Field("emptyText", &BackupBox::emptyText), Field("closeButton", &BackupBox::closeButton),
                          Field("rowButtons", &BackupBox::rowButtons), Field("rowDates", &BackupBox::rowDates),
                          Field("rowStars", &BackupBox::rowStars), Field("rowDiamonds", &BackupBox::rowDiamonds),
                          Field("rowEmeralds", &BackupBox::rowEmeralds), Field("confirmBox", &BackupBox::confirmBox),
                          Field("confirmMessage", &BackupBox::confirmMessage), Field("okText", &BackupBox::okText),
                          Field("cancelText", &BackupBox::cancelText), Field("okButton", &BackupBox::okButton),
                          Field("cancelButton", &BackupBox::cancelButton), Field("openButton", &BackupBox::openButton),
                          Field("option", &BackupBox::option), Field("stage", &BackupBox::stage));

void BackupBox::OnStart() {
  OnClick(openButton, "Button_Backups", [this] { Open(); });
  OnClick(closeButton, "Button_Close", [this] { Close(); });
  for (int row = 0; row < kRows; ++row) {
    // `row` is captured by value, so each button keeps its own index after the loop has moved on.
    OnClick(At(rowButtons, row), RowName(row), [this, row] { AskRestore(row); });
  }
  OnClick(okButton, "Button_Ok", [this] { ConfirmOk(); });
  OnClick(cancelButton, "Button_Cancel", [this] { ConfirmCancel(); });
  Show(listBox, false);
  Show(confirmBox, false);
}

void BackupBox::Open() {
  PlaySound("Button1");
  // The flag is raised around the registration and the display; a return added between here and
  // the last line would leave it set.
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(CloseAction());
  Fill();
  Show(listBox, true);
  HistoryManager::isBackDisable = false;
}

void BackupBox::Fill() {
  entries_ = SaveBackups::List(SavePath());
  SetText(title, Common::GetLocalizedText(kTitleKey));
  // The label is not hidden when there are backups, so its text is emptied instead.
  SetText(emptyText, entries_.empty() ? Common::GetLocalizedText(kEmptyKey) : "");
  for (int row = 0; row < kRows; ++row) {
    // With 3 entries, rows 0 to 2 are shown and filled; the later ones are hidden and keep their
    // old texts.
    const bool used = row < static_cast<int>(entries_.size());
    Show(At(rowButtons, row), used);
    if (!used) continue;
    const SaveBackups::Entry& entry = entries_[row];
    // A shorter date is kept whole. The confirmation shows the uncut one.
    SetText(At(rowDates, row), entry.date.substr(0, 16));  // to the minute
    SetText(At(rowStars, row), std::to_string(entry.stars));
    SetText(At(rowDiamonds, row), std::to_string(entry.diamond));
    SetText(At(rowEmeralds, row), std::to_string(entry.emerald));
  }
}

void BackupBox::Close() {
  PlaySound("Button2");
  Show(listBox, false);
  HistoryManager::RemoveMenuHistory(CloseAction());
}

void BackupBox::AskRestore(int row) {
  // Checked before anything is shown, since entries_[row] is read below and the list may be
  // shorter than the rows.
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  PlaySound("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(ConfirmCancelAction());
  chosen_ = row;
  SetText(confirmMessage, Common::GetLocalizedText(kConfirmKey) + "\n" + entries_[row].date);
  SetText(okText, Common::GetLocalizedText("OK"));
  SetText(cancelText, Common::GetLocalizedText("CANCEL"));
  Show(confirmBox, true);
  HistoryManager::isBackDisable = false;
}

void BackupBox::ConfirmCancel() {
  PlaySound("Button2");
  // Without a chosen row, ConfirmOk returns at its first check until AskRestore picks another.
  chosen_ = -1;
  Show(confirmBox, false);
  HistoryManager::RemoveMenuHistory(ConfirmCancelAction());
}

void BackupBox::ConfirmOk() {
  // Also ignores a second OK after a failed restore, when the box is still open but chosen_ is
  // already -1.
  if (chosen_ < 0 || chosen_ >= static_cast<int>(entries_.size())) return;
  PlaySound("Button1");
  const std::string backup = entries_[chosen_].path;
  // An empty result means success; otherwise it is the reason, which goes to the log while the
  // player sees the localized message.
  const std::string failure = SaveBackups::Restore(backup);
  if (!failure.empty()) {
    engine::Log::Error(failure);
    chosen_ = -1;
    SetText(confirmMessage, Common::GetLocalizedText(kFailedKey));
    return;  // the box stays, with the reason; Cancel closes it
  }
  engine::Log::Info("Backup restored: " + engine::Log::Escaped(backup));
  Reload();
}

void BackupBox::Reload() {
  // The restored file is read back as at start-up, so every derived field is rebuilt.
  PlayInfo::LoadData();
  // The restored record may hold another language than the running one, so texts and fonts are
  // switched before the scene is built again.
  Option::ApplyTextLanguage(PlayInfo::GetLanguage(), engine());
  // The restored progress counts as changed since the last cloud save.
  if (option != nullptr) option->ChangeData(true);
  // The registered actions are bound to boxes of the scene that is about to be replaced, so they
  // are dropped first.
  HistoryManager::RemoveAllMenuHistory();
  // Both the stage list and its fader may be missing; the same scene is then loaded directly,
  // without the fade.
  SceneChanger* changer = stage != nullptr ? stage->GetFader() : nullptr;
  if (changer != nullptr) {
    changer->FadeTo(scene().name());
  } else {
    engine().LoadScene(scene().name());
  }
}
