#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "data/define.h"
#include "data/play_info.h"
#include "data/save_record_rules.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "flow/menu_action.h"
#include "platform/cloud/cloud_location.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class LocalizationManager;
class Stage;

// The options box of the stage list: music and sound effects on/off, the five
// languages, credits, the achievements list, the store page, and the cloud copy of the
// progress (save / load after a confirmation). It also remembers whether progress has
// changed since the last cloud save (isChange, shown by the save button's tint); the
// shop and the advert rewards report changes through ChangeData(true).
//
// Content: the component sits on "ScriptManager" AFTER the scene's LocalizationManager
// (so the labels of the panels are registered before OnStart hides them). The template
// "Prefabs/UI/OptionBox" provides the objects below, all active in the scene, which the
// scene sets as the fields:
//   Panel_Option          the panel; buttons Button_Music, Button_Sound, Button_Language,
//                         Button_Credit, Button_Achievements, Button_Market, Button_Save,
//                         Button_Load, Button_Close (each with an Image to tint)
//   Panel_Language        the language list: Button_EN, Button_KR, Button_JP, Button_TC,
//                         Button_SC
//   Panel_Credit          the credits (a click on it hides them)
//   Panel_Option_Confirm  the confirmation: Text_Message, Button_Ok, Button_Cancel
// The scene's own options button is "Button_Option". Handlers are attached at start as
// pointer-click entries of the controls' EventTriggers. `localization` is the scene's
// LocalizationManager, which relabels the screen after a language change.
//
// The cloud operations (option_cloud.cpp) run their completions on the database's
// worker thread; the completion only parses the copy and hands it over, and the load is
// finished here on the main thread in the next physics step.
class Option : public engine::Component {
 public:
  // The store page is this prefix followed by the application identifier, which is
  // build-time configuration (CATDASH_APPLICATION_ID).
  static constexpr std::string_view kStoreLinkPrefix = "market://details?id=";
  static const std::string& ApplicationId();
  // A cloud copy is taken over only when the save file it makes fits kMaxSaveFileBytes,
  // the size the game writes and reads at start-up. Its JSON is a few times larger than
  // that file (keys, escapes), up to what a cloud store holds: more is refused before
  // it is parsed. A cloud save never writes a copy the load would refuse.
  static constexpr std::size_t kMaxCloudCopyBytes = engine::CloudLocation::kMaxDocumentBytes;

  Stage* stage = nullptr;  // the stage list on "ScriptManager" (its scene fader)
  bool useCloud = true;  // a cloud operation may start (false while a load runs)
  bool isChange = true;  // progress changed since the last cloud save
  engine::GameObject* optionBox = nullptr;    // "Panel_Option"
  engine::GameObject* languageBox = nullptr;  // "Panel_Language"
  engine::GameObject* creditBox = nullptr;    // "Panel_Credit"
  engine::GameObject* saveButton = nullptr;   // "Button_Save"
  engine::GameObject* loadButton = nullptr;   // "Button_Load"
  engine::GameObject* confirmBox = nullptr;   // "Panel_Option_Confirm"
  engine::GameObject* musicButton = nullptr;  // "Button_Music"
  engine::GameObject* soundButton = nullptr;  // "Button_Sound"
  engine::GameObject* buttonEN = nullptr;
  engine::GameObject* buttonKR = nullptr;
  engine::GameObject* buttonJP = nullptr;
  engine::GameObject* buttonSC = nullptr;
  engine::GameObject* buttonTC = nullptr;
  engine::GameObject* optionButton = nullptr;  // "Button_Option", outside the box
  engine::GameObject* closeButton = nullptr;
  engine::GameObject* languageButton = nullptr;
  engine::GameObject* creditButton = nullptr;
  engine::GameObject* achievementsButton = nullptr;
  engine::GameObject* marketButton = nullptr;
  engine::GameObject* confirmOkButton = nullptr;
  engine::GameObject* confirmCancelButton = nullptr;
  engine::Text* confirmMessage = nullptr;
  LocalizationManager* localization = nullptr;
  engine::Color onColor{1.0f, 1.0f, 1.0f, 1.0f};   // tint of an active button
  engine::Color offColor{0.5f, 0.5f, 0.5f, 1.0f};  // tint of an inactive button
  Define::Confirm confirm = Define::Confirm::NONE;  // what the open confirmation is for

  // A cloud read has finished and its result waits for the next physics step.
  bool isLoadComplete() const { return cloudLoad_->isLoadComplete.load(); }

  void OpenOptionBox();
  void CloseOptionBox();
  // Hides the language list.
  void ResetOptionUI();
  void ToggleMusic();
  void ToggleSound();
  void ToggleLanguage();
  // lan: "EN", "KR", "JP", "TC" or "SC" (a Define::Language member name); anything
  // else is logged and changes nothing.
  void SetLanguage(std::string_view lan);
  void SelectLanguageUI();
  // Where the build provides them (the desktop build does): the games service's
  // achievements list / the store page through the platform's open-URL.
  void DisplayAchievements();
  void DisplayMarketPage();
  // Marks whether progress changed since the last cloud save; tints the save button.
  void ChangeData(bool value);
  void DisplayCredit();
  void HideCredit();
  // confirm: "SAVE" or "LOAD".
  void DisplayOptionConfirm(std::string_view confirmName);
  void OptionConfirmOk();
  void OptionConfirmCancel();

  // The cloud copy (option_cloud.cpp). Save writes the progress to "users/" + key when
  // it changed since the last save; load reads it back, one read at a time, and replaces
  // the progress on the next physics step. A copy that is too large, not JSON or not a
  // save record is refused with "Database Error : " and the progress stays untouched.
  void SaveDataToCloud();
  void LoadDataIntoCloud();

  // The language-file code of a stored language ("EN" for a number outside the enum).
  static std::string_view LanguageCodeOf(Define::Language language);
  // Loads the texts of `language` and makes it the engine's text language (the fonts).
  static void ApplyTextLanguage(Define::Language language, engine::Engine& engine);

  void OnStart() override;
  void OnPhysicsStep() override;

  // The actions the boxes register in the back history.
  MenuAction CloseOptionBoxAction() { return MenuAction::Bind(this, &Option::CloseOptionBox, "CloseOptionBox"); }
  MenuAction HideCreditAction() { return MenuAction::Bind(this, &Option::HideCredit, "HideCredit"); }
  MenuAction OptionConfirmCancelAction() {
    return MenuAction::Bind(this, &Option::OptionConfirmCancel, "OptionConfirmCancel");
  }

  // What a cloud read hands to the main thread. Shared with the read's completion, so a
  // completion that arrives after the box is gone (scene reloaded) touches nothing else.
  struct CloudLoad {
    std::mutex mutex;
    std::atomic<bool> isLoadComplete{false};
    bool failed = false;                           // read failed or copy refused (logged)
    std::shared_ptr<PlayInfo::PlayData> record;    // null: no copy in the cloud
  };

 private:
  void BindControls();
  void FinishCloudLoad();
  void Tint(engine::GameObject* obj, bool on) const;

  std::shared_ptr<CloudLoad> cloudLoad_ = std::make_shared<CloudLoad>();
  engine::Signal<>::Subscription rewardSaved_;  // a paid reward changes the data
};
