#pragma once

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The stage screen's objects the controller works: the boxes it opens and closes, the
// hearts and the coin counter, and the control buttons. The set-up finds them by name in
// "Canvas_Stage"; PlayManager carries them under these names.
struct StageScreen {
  engine::GameObject* pauseButton = nullptr;    // "Button_Pause"
  engine::GameObject* failPopup = nullptr;      // "Panel_Fail"
  engine::GameObject* failBox = nullptr;        // "Panel_Fail_Box", grows open
  engine::GameObject* pausePopup = nullptr;     // "Panel_Pause"
  engine::GameObject* pauseBox = nullptr;       // "Panel_Pause_Box"
  engine::GameObject* tutorialPopup = nullptr;  // "Panel_Tutorial"
  engine::GameObject* tutorialBox = nullptr;    // "Image_Tutorial", the hint picture
  engine::GameObject* buttonBlock = nullptr;    // "Panel_Block": no controls under a hint
  engine::GameObject* hintButton = nullptr;     // "Button_Hint"
  engine::GameObject* rewardBox = nullptr;      // "Panel_Reward"
  engine::GameObject* heartBox = nullptr;       // children: heart icons, then the shield
  engine::GameObject* canvasStage = nullptr;    // "Canvas_Stage"
  engine::Text* coinCounter = nullptr;          // "Text_Coin", shows coinPoint
  engine::GameObject* crouchButton = nullptr;
  engine::GameObject* hideButton = nullptr;
  engine::GameObject* attackButton = nullptr;
  engine::GameObject* jumpButton = nullptr;
};
