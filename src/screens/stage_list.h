#pragma once

#include <functional>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/signal.h"
#include "engine/core/sprite.h"
#include "flow/menu_action.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class Ready;
class SceneChanger;
class ScrollSnapRect;

// The stage list, the hub screen of the scene "StageList"; the component sits on
// "ScriptManager" beside Ready, the shop, the options box and the LocalizationManager.
//
// It shows one button per open stage (objects tagged "Stage", named after the stages:
// "Stage12"), ten to a page of kPageWidth canvas units, with a star strip for the stars
// earned; a click opens the ready box for that stage. It also runs the currency panel
// (counters that roll towards the real values on every second physics step), the
// rewarded-advert button and its waiting-time countdown, the reward panel, the message
// box the shop talks through, the blocking panel of the advert and the room button.
//
// Scene objects it works with, set in the scene: "Panel_Message" (+ "Text_Message",
// "Button_Message_Close"), "Panel_Block", "Text_AD", "Button_AD", "Panel_Asset_Info"
// (+ "Text_Diamond", "Text_Emerald"), "Panel_Reward" (+ "Image_Diamond", "Image_Emerald",
// "Text_Reward", "Button_Reward_Close"), "Content_Level" (one child per page),
// "Button_Room", "SceneChanger" (made from "Prefabs/SceneChanger" when not set), the
// ready box beside it; the stage buttons are the objects tagged "Stage".
class Stage : public engine::Component {
 public:
  static constexpr float kPageWidth = 480.0f;     // canvas units per page
  static constexpr int kStagesPerPage = 10;
  static constexpr float kPageMoveSeconds = 0.4f;  // s, MoveStageList when not instant
  // Counters jump straight to the value once they are this close; halve the gap before.
  static constexpr int kCounterSnapDistance = 4;
  // Star strip on a stage button: canvas units.
  static constexpr float kStarOffsetY = 12.0f;
  static constexpr float kStarWidth = 48.0f;
  static constexpr float kStarHeight = 16.0f;
  // The star strips, one frame per star count in order.
  static constexpr std::string_view kStarSheet = "Sprites/Level/list_star";

  // Fields in their declared order.
  engine::GameObject* messageBox = nullptr;
  engine::GameObject* blockBox = nullptr;
  Ready* ready = nullptr;
  engine::GameObject* sceneChanger = nullptr;
  engine::GameObject* textAd = nullptr;
  engine::GameObject* assetInfo = nullptr;
  engine::Text* assetDiamond = nullptr;
  engine::Text* assetEmerald = nullptr;
  engine::GameObject* rewardInfo = nullptr;
  engine::GameObject* rewardDiamond = nullptr;
  engine::GameObject* rewardEmerald = nullptr;
  engine::Text* rewardText = nullptr;
  std::vector<engine::GameObject*> stageList;
  engine::GameObject* listObject = nullptr;
  engine::Text* messageText = nullptr;
  engine::GameObject* messageCloseButton = nullptr;
  engine::GameObject* rewardCloseButton = nullptr;
  engine::GameObject* roomButton = nullptr;
  engine::GameObject* adButton = nullptr;
  int pageNumber = 1;       // page shown, 1-based
  int lastStageNumber = 1;  // highest stage number in the clear list
  bool isDisplay = true;    // toggled every physics step; counters work on every second
  bool isUpdate = true;     // counters and countdown run; cleared when a stage starts

  // Content: the look of a cleared stage's button; boss stages (every tenth) keep
  // theirs. Null: cleared buttons keep the scene's look.
  engine::SpritePtr clearButtonSprite;

  // Shows or hides the currency panel.
  void DisplayAssetInfo(bool isDisplay);
  // The reward panel over the currency panel: the icon of `type` ("DIAMOND" or
  // "EMERALD"; anything else shows none) and "+ amount".
  void DisplayRewardInfo(std::string_view type, int amount);
  // Hides the reward panel and the currency panel.
  void HideRewardInfo();
  // The message box with the localized text of `msg`; the back key closes it.
  void DisplayMessage(std::string_view msg);
  // The same, and `then` runs once the player has closed the box (a reason first, then
  // what follows from it: short of emeralds, the shop).
  void DisplayMessage(std::string_view msg, std::function<void()> then);
  void HideMessage();
  // The blocking panel, shown while a rewarded advert loads.
  void DisplayBlock();
  void HideBlock();
  // Plays "Button1" and fades to the scene "Room".
  void GoMyRoom();
  engine::GameObject* GetSceneChanger() const { return sceneChanger; }
  // The fader's component (null when the scene has none).
  SceneChanger* GetFader() const;
  // Scrolls the list to pageNumber (at once, or over kPageMoveSeconds).
  engine::Sequence MoveStageList(bool isInstant);

  // What a click on an open stage's button does.
  void SelectStage(engine::GameObject& button);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnDestroy() override;

 private:
  MenuAction HideMessageAction() { return MenuAction::Bind(this, &Stage::HideMessage, "HideMessage"); }
  std::function<void()> afterMessage_;  // runs when the shown message closes
  engine::Signal<>::Subscription advertLoading_, advertLoadEnded_;
  engine::Signal<const std::string&, int>::Subscription rewardPaid_;
  MenuAction HideRewardInfoAction() { return MenuAction::Bind(this, &Stage::HideRewardInfo, "HideRewardInfo"); }
  void AddStarImage(engine::GameObject& button, int stars);
  // The paging view that lays out `listObject`, if one does.
  ScrollSnapRect* Paging() const;
  // Balances reach the int range; the gap between two of them does not fit an int.
  void UpdateCounter(engine::Text* label, std::int64_t target);
  void UpdateRewardCountdown();
};
