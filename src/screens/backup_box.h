#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/save_backups.h"
#include "engine/core/component.h"
#include "flow/menu_action.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class Option;
class Stage;

// The list of save backups, opened from the options box ("Button_Backups"): the newest
// backups by date with their stars, diamonds and emeralds; a click on one asks for a
// confirmation, then puts it back (the current progress becomes a backup itself) and
// rebuilds the screen from it.
//
// Content: the template "Prefabs/UI/BackupBox" carries this component on its root and
// the objects below, which it sets as the fields; the texts are set here each time the
// box opens, in the current language. The scene sets `openButton` (the options box's
// "Button_Backups") and the stage list's `option` and `stage`, told of the restore.
//   Panel_Backups         Text_Title, Button_Close, Text_Empty, Button_Backup1 … 10 (each
//                         with Text_Date, Text_Stars, Text_Diamond, Text_Emerald)
//   Panel_Backup_Confirm  Text_Message, Button_Ok (Text_Ok), Button_Cancel (Text_Cancel)
class BackupBox : public engine::Component {
 public:
  static constexpr std::string_view kTitleKey = "BACKUPS";
  static constexpr std::string_view kEmptyKey = "NO BACKUPS";
  static constexpr std::string_view kConfirmKey = "RESTORE BACKUP?";
  static constexpr std::string_view kFailedKey = "RESTORE FAILED";
  static constexpr int kRows = SaveBackups::kKeep;

  engine::GameObject* listBox = nullptr;     // "Panel_Backups"
  engine::Text* title = nullptr;
  engine::Text* emptyText = nullptr;
  engine::GameObject* closeButton = nullptr;
  // The rows, newest first: kRows of each.
  std::vector<engine::GameObject*> rowButtons;
  std::vector<engine::Text*> rowDates, rowStars, rowDiamonds, rowEmeralds;
  engine::GameObject* confirmBox = nullptr;  // "Panel_Backup_Confirm"
  engine::Text* confirmMessage = nullptr;
  engine::Text* okText = nullptr;
  engine::Text* cancelText = nullptr;
  engine::GameObject* okButton = nullptr;
  engine::GameObject* cancelButton = nullptr;
  engine::GameObject* openButton = nullptr;
  Option* option = nullptr;
  Stage* stage = nullptr;

  void Open();
  void Close();
  // Asks whether to restore the row's backup (0 = newest).
  void AskRestore(int row);
  void ConfirmOk();
  void ConfirmCancel();

  // What the rows show, newest first (as of the last Open).
  const std::vector<SaveBackups::Entry>& entries() const { return entries_; }

  void OnStart() override;

  MenuAction CloseAction() { return MenuAction::Bind(this, &BackupBox::Close, "CloseBackupBox"); }
  MenuAction ConfirmCancelAction() {
    return MenuAction::Bind(this, &BackupBox::ConfirmCancel, "CancelBackupRestore");
  }

 private:
  void Fill();
  void Reload();

  std::vector<SaveBackups::Entry> entries_;
  int chosen_ = -1;  // the row waiting for a confirmation
};
