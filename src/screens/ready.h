#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/sprite.h"
#include "flow/menu_action.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class Stage;

// The ready box of the stage list: opens when an open stage is picked, shows the
// stage number, lets the player reserve the shield and the claw for the coming stage
// (Define::StageItemPrice emeralds each) and starts the stage. Reserved items cost
// nothing until the start; closing the box (its close button or the back key) drops the
// choice. Sits on "ScriptManager" beside Stage and the shop.
//
// Scene objects, set in the scene: "Panel_Ready" holding "Text_Stage",
// "Button_Item_Shield", "Button_Item_Claw" and "Button_Start" (each with an Image and an
// EventTrigger) and "Button_Ready_Close". Item looks: the sheet kItemSheet, frames
// kShieldOff, kClawOff, kShieldOn, kClawOn.
class Ready : public engine::Component {
 public:
  static constexpr const char* kItemSheet = "Sprites/Stage/stage_ready_buttons";
  static constexpr int kShieldOff = 0;
  static constexpr int kClawOff = 1;
  static constexpr int kShieldOn = 2;
  static constexpr int kClawOn = 3;
  // Shown before the emerald shop when an item is chosen without the emeralds for it.
  static constexpr std::string_view kNotEnoughEmeraldsKey = "NOT ENOUGH EMERALDS";

  // Fields in their declared order.
  Stage* stage = nullptr;
  // Opens the asset shop when emeralds are short; the shop beside this box sets it
  // (the shop sits above this screen).
  std::function<void()> openAssetShopBox;
  engine::GameObject* readyBox = nullptr;
  engine::GameObject* stageText = nullptr;
  std::vector<engine::SpritePtr> itemSprites;
  engine::GameObject* shieldButton = nullptr;
  engine::GameObject* clawButton = nullptr;
  engine::GameObject* startButton = nullptr;
  engine::GameObject* closeButton = nullptr;
  bool isUseShield = false;
  bool isUseClaw = false;
  int tempItemPrice = 0;  // emeralds reserved by the current choice: 0, 100 or 200

  // Opens the box for PlayInfo's current stage, with nothing chosen.
  void OpenReadyBox();
  // Closes it without starting; nothing is charged.
  void CloseReadyBox();
  // Clears the choice.
  void ResetReadyBox();
  int GetTempEmerald() const { return tempItemPrice; }

  // The pointer-down reactions of the box's buttons.
  void ToggleShield();
  void ToggleClaw();
  // Stores the choice, charges it, saves and fades to "Stage".
  void StartStage();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  MenuAction CloseAction() { return MenuAction::Bind(this, &Ready::CloseReadyBox, "CloseReadyBox"); }
  void ToggleItem(bool& isUse, engine::GameObject* button, int offSprite, int onSprite);
  void ShowSprite(engine::GameObject* button, int index);
  void OpenAssetShop();

  // The box's fixed labels (tagged "Text") and their keys: the box is hidden before the
  // scene's localizer starts, so it relabels them itself each time it opens.
  std::vector<std::pair<engine::Text*, std::string>> boxLabels_;
};
