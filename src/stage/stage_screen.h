#pragma once

#include <span>

namespace engine {
class GameObject;
class Scene;
class Text;
}  // namespace engine

// The stage screen's objects the controller works: the boxes it opens and closes, the
// hearts and the coin counter, the countdown and the control buttons. The scene sets them
// on "PlayManager" under these names (the objects of "Canvas_Stage" in the comments); the
// set-up refuses to start without the ones it needs.
struct StageScreen {
  // Each member under its field name, for the registry and for ForgetRemoved.
  struct ObjectSlot {
    const char* field;
    engine::GameObject* StageScreen::*member;
  };
  struct TextSlot {
    const char* field;
    engine::Text* StageScreen::*member;
  };
  static std::span<const ObjectSlot> ObjectSlots();
  static std::span<const TextSlot> TextSlots();

  // Drops the objects no longer in `scene` (destroyed since the load), these and `more`
  // of the owner's own, so that a set-up meets them as missing instead of touching freed
  // ones.
  void ForgetRemoved(const engine::Scene& scene, std::span<engine::GameObject** const> more = {});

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
  engine::GameObject* heartBox = nullptr;       // "Panel_Heart"; children: heart icons, then the shield
  engine::GameObject* canvasStage = nullptr;    // "Canvas_Stage"
  engine::Text* coinCounter = nullptr;          // "Text_Coin", shows coinPoint
  engine::Text* totalCoinText = nullptr;        // "Text_Total_Coin", "/ " and the stage's coins
  engine::GameObject* coinIcon = nullptr;       // "Image_Coin", where flying coins land
  engine::GameObject* crouchButton = nullptr;   // "Button_Crouch"
  engine::GameObject* hideButton = nullptr;     // "Button_Hide"
  engine::GameObject* attackButton = nullptr;   // "Button_Attack"
  engine::GameObject* jumpButton = nullptr;     // "Button_Jump"
  engine::GameObject* controlPanel = nullptr;   // "Canvas_Button", hidden at the clear
  // The boxes' buttons.
  engine::GameObject* resumeButton = nullptr;        // "Button_Pause_Resume"
  engine::GameObject* pauseRestartButton = nullptr;  // "Button_Pause_Restart"
  engine::GameObject* pauseListButton = nullptr;     // "Button_Pause_List"
  engine::GameObject* failRestartButton = nullptr;   // "Button_Fail_Restart"
  engine::GameObject* failListButton = nullptr;      // "Button_Fail_List"
  // The countdown: "Panel_Countdown" with "Text_Stage", "Text_Stage_Shadow" and
  // "Text_Countdown".
  engine::GameObject* countdownPanel = nullptr;
  engine::Text* stageTitle = nullptr;
  engine::Text* stageTitleShadow = nullptr;
  engine::Text* countdownText = nullptr;
  // The key caps ("Image_Key") of the buttons, each optional: a button without one shows
  // no key.
  engine::GameObject* jumpKeyCap = nullptr;
  engine::GameObject* attackKeyCap = nullptr;
  engine::GameObject* crouchKeyCap = nullptr;
  engine::GameObject* hideKeyCap = nullptr;
  engine::GameObject* pauseKeyCap = nullptr;
  engine::GameObject* hintKeyCap = nullptr;
};
