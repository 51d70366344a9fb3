/*
 * Runs the options panels: OnStart binds the buttons to the methods, and the music, sound and
 * language choices go to PlayInfo, are written with SaveData and then show in the tints. The
 * option, credit and confirmation boxes register their closing action in HistoryManager when they
 * open and remove it when they close. Cloud save and load share one confirmation, whose purpose
 * stays in `confirm` until it closes. A finished cloud read is noticed in OnPhysicsStep through
 * the atomic flag of cloudLoad_, which keeps the replacement of the progress on the main thread.
 */
#include "screens/option.h"
#include "services/ad_mob_manager.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "data/common.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_language.h"
#include "flow/audio_manager.h"
#include "flow/history_manager.h"
#include "platform/games_service.h"
#include "screens/stage_list.h"
#include "services/achievements.h"
#include "services/localization_manager.h"

#ifndef CATDASH_APPLICATION_ID
// Used when the build defines no identifier; it becomes the end of the store link.
#define CATDASH_APPLICATION_ID "io.catdash.game"
#endif

namespace {

// Searched both ways: LanguageCodeOf goes from language to code, SetLanguage from code to
// language. The codes are views of string literals, so they stay valid for the whole run.
struct LanguageEntry {
  std::string_view code;
  Define::Language language;
};
// Member names of Define::Language, which are also the language-file codes.
constexpr std::array<LanguageEntry, 5> kLanguages{{{"EN", Define::Language::EN},
                                                  {"KR", Define::Language::KR},
                                                  {"JP", Define::Language::JP},
                                                  {"TC", Define::Language::TC},
                                                  {"SC", Define::Language::SC}}};

void Show(engine::GameObject* obj, bool shown) {
  if (obj != nullptr) obj->SetActive(shown);
}

void SetMessage(engine::Text* label, const std::string& text) {
  if (label != nullptr) label->text = text;
}

// Binds a click on `obj` to `action`; a missing object is logged (the box works without it).
void OnClick(engine::GameObject* obj, std::string_view what, std::function<void()> action) {
  // The check comes before the trigger is looked up, so one missing button does not stop the
  // binding of the others.
  if (obj == nullptr) {
    engine::Log::Error("Option: no control " + std::string(what) + " in the scene");
    return;
  }
  auto* trigger = obj->GetComponent<engine::EventTrigger>();
  if (trigger == nullptr) trigger = obj->AddComponent<engine::EventTrigger>();
  trigger->AddListener(engine::PointerEventType::PointerClick,
                       [action = std::move(action)](engine::PointerEventData&) { action(); });
}

}  // namespace

std::string_view Option::LanguageCodeOf(Define::Language language) {
  for (const LanguageEntry& entry : kLanguages) {
    if (entry.language == language) return entry.code;
  }
  // A stored number that matches no entry falls back to the first one, so "EN" has to stay at the
  // head of the table.
  return kLanguages[0].code;
}

void Option::ApplyTextLanguage(Define::Language language, engine::Engine& engine) {
  Common::languageOverride.reset();  // the store's language (chosen or loaded) replaces --lang
  const std::string_view code = LanguageCodeOf(language);
  Common::LoadLocalizedText(code);
  // A code the engine has no text language for leaves the engine's setting as it was, though the
  // texts are loaded by then.
  if (auto engineLanguage = engine::TextLanguageSetting::FromCode(code)) {
    engine.SetTextLanguage(*engineLanguage);
  }
}

ENGINE_REGISTER_COMPONENT(Option, Field("stage", &Option::stage), Field("optionBox", &Option::optionBox),
                          Field("languageBox", &Option::languageBox), Field("creditBox", &Option::creditBox),
                          Field("saveButton", &Option::saveButton), Field("loadButton", &Option::loadButton),
                          Field("confirmBox", &Option::confirmBox), Field("musicButton", &Option::musicButton),
                          Field("soundButton", &Option::soundButton), Field("buttonEN", &Option::buttonEN),
                          Field("buttonKR", &Option::buttonKR), Field("buttonJP", &Option::buttonJP),
                          Field("buttonSC", &Option::buttonSC), Field("buttonTC", &Option::buttonTC),
                          Field("optionButton", &Option::optionButton), Field("closeButton", &Option::closeButton),
                          Field("languageButton", &Option::languageButton),
                          Field("creditButton", &Option::creditButton),
                          Field("achievementsButton", &Option::achievementsButton),
                          Field("marketButton", &Option::marketButton),
                          Field("confirmOkButton", &Option::confirmOkButton),
                          Field("confirmCancelButton", &Option::confirmCancelButton),
                          Field("confirmMessage", &Option::confirmMessage),
                          Field("localization", &Option::localization), Field("onColor", &Option::onColor),
                          Field("offColor", &Option::offColor));

const std::string& Option::ApplicationId() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::string id = CATDASH_APPLICATION_ID;
  return id;
}

void Option::OnStart() {
  // Resources set earlier are kept; this fills the pointer when nothing else has.
  if (Common::assetResources == nullptr) Common::assetResources = &engine().resources();
  // The handler captures `this`, so the subscription is held in a member and lives no longer than
  // the component.
  rewardSaved_ = AdMobManager::OnRewardSaved.Subscribe([this] { ChangeData(true); });
  // 1.
  useCloud = true;
  // The flag is not stored with the progress, so each start assumes there is something to save to
  // the cloud.
  isChange = true;
  // 2. The panels and buttons.
  if (optionBox == nullptr) engine::Log::Error("Option: no Panel_Option in the scene");
  BindControls();
  // The buttons start with the tint of the stored settings, before any click.
  Tint(musicButton, PlayInfo::GetBGM());
  Tint(soundButton, PlayInfo::GetSFX());
  // 3.
  SelectLanguageUI();
  // 4.
  Show(languageBox, false);
  Show(creditBox, false);
  Show(optionBox, false);
  Show(confirmBox, false);
}

void Option::BindControls() {
  OnClick(optionButton, "Button_Option", [this] { OpenOptionBox(); });
  OnClick(closeButton, "Button_Close", [this] { CloseOptionBox(); });
  OnClick(musicButton, "Button_Music", [this] { ToggleMusic(); });
  OnClick(soundButton, "Button_Sound", [this] { ToggleSound(); });
  OnClick(languageButton, "Button_Language", [this] { ToggleLanguage(); });
  OnClick(creditButton, "Button_Credit", [this] { DisplayCredit(); });
  OnClick(achievementsButton, "Button_Achievements", [this] { DisplayAchievements(); });
  OnClick(marketButton, "Button_Market", [this] { DisplayMarketPage(); });
  OnClick(saveButton, "Button_Save", [this] { DisplayOptionConfirm("SAVE"); });
  OnClick(loadButton, "Button_Load", [this] { DisplayOptionConfirm("LOAD"); });
  // The panel itself is the control here: a click on the credits closes them.
  OnClick(creditBox, "Panel_Credit", [this] { HideCredit(); });
  OnClick(confirmOkButton, "Button_Ok", [this] { OptionConfirmOk(); });
  OnClick(confirmCancelButton, "Button_Cancel", [this] { OptionConfirmCancel(); });
  const std::array<std::pair<engine::GameObject*, std::string_view>, 5> languageButtons{
      {{buttonEN, "EN"}, {buttonKR, "KR"}, {buttonJP, "JP"}, {buttonTC, "TC"}, {buttonSC, "SC"}}};
  for (const auto& [button, code] : languageButtons) {
    // The handler owns a copy of the code, as it outlives this loop and its local array.
    OnClick(button, std::string("Button_") + std::string(code),
            [this, lan = std::string(code)] { SetLanguage(lan); });
  }
}

void Option::Tint(engine::GameObject* obj, bool on) const {
  if (obj == nullptr) return;
  // An object without an Image is left as it is.
  if (auto* image = obj->GetComponent<engine::Image>()) image->color = on ? onColor : offColor;
}

void Option::OpenOptionBox() {
  AudioManager::PlayEffect("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(CloseOptionBoxAction());
  // The language list may be active from the scene or an earlier visit; the box opens with it
  // folded.
  Show(languageBox, false);
  Show(optionBox, true);
  HistoryManager::isBackDisable = false;
}

void Option::CloseOptionBox() {
  AudioManager::PlayEffect("Button2");
  // The list is hidden along with the panel, since it has no history entry of its own to close it.
  Show(languageBox, false);
  Show(optionBox, false);
  HistoryManager::RemoveMenuHistory(CloseOptionBoxAction());
}

void Option::ResetOptionUI() { Show(languageBox, false); }

void Option::ToggleMusic() {
  // 1.
  ResetOptionUI();
  // Flipped and saved first, so the test below sees the new state: with music on, GetBGM now
  // returns false and the music is stopped.
  PlayInfo::SetBGM(!PlayInfo::GetBGM());
  PlayInfo::SaveData();
  // 2.-3. The music of a scene is the sound named after it.
  const std::string& music = scene().name();
  if (PlayInfo::GetBGM()) {
    AudioManager::PlayEffect("Button1");
    Tint(musicButton, true);
    // The settings and the tint change even when there is no audio manager to play the music.
    if (AudioManager::instance != nullptr) {
      // The volume is put back to full before playing, whatever level the sound was left at.
      AudioManager::instance->Volume(music, 1.0f);
      AudioManager::instance->Play(music, true);
    }
  } else {
    AudioManager::PlayEffect("Button2");
    Tint(musicButton, false);
    if (AudioManager::instance != nullptr) AudioManager::instance->Stop(music);
  }
}

void Option::ToggleSound() {
  ResetOptionUI();
  // Flipped before any sound is asked for, so the click follows the new setting.
  PlayInfo::SetSFX(!PlayInfo::GetSFX());
  PlayInfo::SaveData();
  if (PlayInfo::GetSFX()) {
    AudioManager::PlayEffect("Button1");  // audible: effects are on now
    Tint(soundButton, true);
  } else {
    // No click is requested on this side, as effects have just been switched off.
    Tint(soundButton, false);
  }
}

void Option::ToggleLanguage() {
  // Read before the list is switched, because it decides both the sound and the new state. A
  // missing list counts as hidden.
  const bool shown = languageBox != nullptr && languageBox->activeSelf();
  AudioManager::PlayEffect(shown ? "Button2" : "Button1");
  Show(languageBox, !shown);
}

void Option::SetLanguage(std::string_view lan) {
  // 1.
  ResetOptionUI();
  AudioManager::PlayEffect("Button1");
  // 2.
  const LanguageEntry* chosen = nullptr;
  // The code is looked up before any setting is touched, so an unknown one leaves the language and
  // the save as they were.
  for (const LanguageEntry& entry : kLanguages) {
    if (entry.code == lan) chosen = &entry;
  }
  if (chosen == nullptr) {
    engine::Log::Error("Option: unknown language \"" + std::string(lan) + "\"");
    return;
  }
  PlayInfo::SetLanguage(chosen->language);
  // Has to come before SelectLanguageUI, which tints by RunLanguage; the reset inside
  // ApplyTextLanguage would be too late for it.
  Common::languageOverride.reset();  // the player's choice replaces the run's --lang
  // 3.
  SelectLanguageUI();
  PlayInfo::SaveData();
  // 4. The new texts, the fonts of the language, and every registered label again.
  ApplyTextLanguage(chosen->language, engine());
  // Runs after ApplyTextLanguage, so the labels pick up the newly loaded texts.
  if (localization != nullptr) {
    localization->LocalizeAllTexts();
  } else {
    engine::Log::Error("Option: no LocalizationManager on ScriptManager");
  }
}

void Option::SelectLanguageUI() {
  const std::array<std::pair<engine::GameObject*, Define::Language>, 5> buttons{
      {{buttonEN, Define::Language::EN},
       {buttonKR, Define::Language::KR},
       {buttonJP, Define::Language::JP},
       {buttonTC, Define::Language::TC},
       {buttonSC, Define::Language::SC}}};
  // All five are dimmed first and the current one is lit afterwards, so the previous choice does
  // not stay lit.
  for (const auto& [button, language] : buttons) Tint(button, false);
  for (const auto& [button, language] : buttons) {
    if (language == Common::RunLanguage()) Tint(button, true);  // --lang may differ from the stored one
  }
}

void Option::DisplayAchievements() {
  ResetOptionUI();
  // Without a games service (none made by the app) there is no list to show.
  if (engine::GamesService::Active() != nullptr) Achievements::ShowList(scene());
}

void Option::DisplayMarketPage() {
  ResetOptionUI();
  engine().application().OpenURL(std::string(kStoreLinkPrefix) + ApplicationId());
}

void Option::ChangeData(bool value) {
  isChange = value;
  // The active tint means there are changes to save; a call with false dims the button.
  Tint(saveButton, value);
}

void Option::DisplayCredit() {
  AudioManager::PlayEffect("Button1");
  HistoryManager::isBackDisable = true;
  // The same action that a click on the panel runs, so both ways of leaving the credits end in
  // HideCredit.
  HistoryManager::AddMenuHistory(HideCreditAction());
  Show(creditBox, true);
  HistoryManager::isBackDisable = false;
}

void Option::HideCredit() {
  Show(creditBox, false);
  HistoryManager::RemoveMenuHistory(HideCreditAction());
}

void Option::DisplayOptionConfirm(std::string_view confirmName) {
  // 1.
  AudioManager::PlayEffect("Button1");
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(OptionConfirmCancelAction());
  Show(confirmBox, true);
  // 2.
  std::string message;
  // The name picks both the message and the operation: "LOAD" shows the text of "CLOUD LOAD" and
  // sets Confirm::LOAD. Another name leaves the message empty and `confirm` unchanged, which is
  // NONE after a closed confirmation, so OK would then start nothing.
  if (confirmName == "SAVE") {
    message = Common::GetLocalizedText("CLOUD SAVE");
    confirm = Define::Confirm::SAVE;
  } else if (confirmName == "LOAD") {
    message = Common::GetLocalizedText("CLOUD LOAD");
    confirm = Define::Confirm::LOAD;
  }
  // 3.
  SetMessage(confirmMessage, message);
  HistoryManager::isBackDisable = false;
}

void Option::OptionConfirmOk() {
  AudioManager::PlayEffect("Button1");
  // `confirm` must be read before the box is closed, because OptionConfirmCancel resets it to
  // NONE.
  if (confirm == Define::Confirm::LOAD) {
    LoadDataIntoCloud();
  } else if (confirm == Define::Confirm::SAVE) {
    SaveDataToCloud();
  }
  // OK closes the box through the cancel path, which clears the message and the history entry too.
  // It does not stop the operation started above.
  OptionConfirmCancel();
}

void Option::OptionConfirmCancel() {
  AudioManager::PlayEffect("Button2");
  // Cleared so that a later OK cannot repeat the operation of this confirmation.
  confirm = Define::Confirm::NONE;
  SetMessage(confirmMessage, "");
  Show(confirmBox, false);
  HistoryManager::RemoveMenuHistory(OptionConfirmCancelAction());
}

void Option::OnPhysicsStep() {
  // The flag is atomic, so this check in each step needs no lock, although the read completes on
  // the worker thread.
  if (cloudLoad_->isLoadComplete.load()) FinishCloudLoad();
}
