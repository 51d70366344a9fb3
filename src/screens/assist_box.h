#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "flow/menu_action.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The assist and display choices of the options box ("Button_Assist"): the best-run
// ghost on or off, the game speed (100 / 85 / 70 %) and reduced flashing. Stars are earned
// as at full speed. Each click changes the player's settings (PlayerSettings) and writes
// them at once; the save record is not touched.
//
// Content: the template "Prefabs/UI/AssistBox" carries this component on its root and
//   Panel_Assist  Text_Title, Button_Close, and one row per choice: Button_Ghost,
//                 Button_Speed, Button_Flashing, each
//                 with Text_Label (the choice) and Text_Value (its state)
// and sets the fields below to them; the scene sets `openButton`, the options box's
// "Button_Assist". The texts are set here in the current language each time the box
// opens or changes.
class AssistBox : public engine::Component {
 public:
  static constexpr std::string_view kTitleKey = "ASSIST";
  static constexpr std::string_view kGhostKey = "GHOST";
  static constexpr std::string_view kSpeedKey = "GAME SPEED";
  static constexpr std::string_view kFlashingKey = "REDUCED FLASHING";
  static constexpr std::string_view kOnKey = "ON";
  static constexpr std::string_view kOffKey = "OFF";

  // One row of the box: the button, the choice's name and its state.
  struct Row {
    engine::GameObject* button = nullptr;
    engine::Text* label = nullptr;
    engine::Text* value = nullptr;
  };

  engine::GameObject* box = nullptr;  // "Panel_Assist"
  engine::Text* title = nullptr;
  engine::GameObject* closeButton = nullptr;
  engine::GameObject* openButton = nullptr;
  Row ghost, speed, flashing;

  void Open();
  void Close();
  void ToggleGhost();
  // 100 -> 85 -> 70 -> 100 %; the next stage plays at it.
  void NextSpeed();
  void ToggleFlashing();

  void OnStart() override;

  MenuAction CloseAction() { return MenuAction::Bind(this, &AssistBox::Close, "CloseAssistBox"); }

 private:
  void Refresh();
};
