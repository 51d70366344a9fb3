#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "screens/menu_action.h"

namespace engine {
class GameObject;
}

// The assist and display choices of the options box ("Button_Assist"): the best-run
// ghost on or off. Each click changes the player's settings (PlayerSettings) and writes
// them at once; the save record is not touched.
//
// Content: the template "Prefabs/UI/AssistBox" carries this component on its root and
//   Panel_Assist  Text_Title, Button_Close, and one row per choice: Button_Ghost, each
//                 with Text_Label (the choice) and Text_Value (its state)
// The texts are set here in the current language each time the box opens or changes.
class AssistBox : public engine::Component {
 public:
  static constexpr std::string_view kTitleKey = "ASSIST";
  static constexpr std::string_view kGhostKey = "GHOST";
  static constexpr std::string_view kOnKey = "ON";
  static constexpr std::string_view kOffKey = "OFF";

  void Open();
  void Close();
  void ToggleGhost();

  void OnStart() override;

  MenuAction CloseAction() { return MenuAction::Bind(this, &AssistBox::Close, "CloseAssistBox"); }

 private:
  void Refresh();

  engine::GameObject* box_ = nullptr;  // "Panel_Assist"
};
