/*
 * Keeps a class-wide stack of close actions and turns a release of the back key into at most one
 * step: try to close a shown advert, else run the top action, else open the quit box. Actions
 * match by owner and operation name, so a freshly built one finds its stored twin. The quit box
 * uses the same stack as other boxes: OpenQuitBox pushes the action that CloseQuitBox later
 * removes. PrepareQuitBox runs first, so nothing is pushed when the box cannot be made.
 */
#include "flow/history_manager.h"

#include <algorithm>
#include <string>

#include "data/common.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_bindings.h"
#include "engine/resources/resources.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/text.h"
#include "flow/audio_manager.h"
#include "flow/quit_box.h"
#include "flow/scene_changer.h"
#include "platform/advert_panel.h"

namespace {

constexpr const char* kQuitCanvasTemplate = "Prefabs/QuitCanvas";
constexpr const char* kQuitCanvasName = "QuitCanvas";
constexpr const char* kAdvertPanelName = "AdPanel";

// Oldest entry first: operations A and then B give "A / B / ", and an empty stack gives an empty
// line.
void LogHistory() {
  std::string line;
  for (const MenuAction& action : HistoryManager::menuHistory) line += action.operation() + " / ";
  engine::Log::Info(line);
}

void SetText(engine::Text* label, const std::string& text) {
  if (label != nullptr) label->text = text;
}

// The trigger list of a button, made when the template has none.
engine::EventTrigger* TriggerOf(engine::GameObject& button) {
  if (auto* trigger = button.GetComponent<engine::EventTrigger>()) return trigger;
  return button.AddComponent<engine::EventTrigger>();
}

}  // namespace

ENGINE_REGISTER_COMPONENT(HistoryManager);

// Equal actions are not merged: one pushed twice needs two removals.
void HistoryManager::AddMenuHistory(MenuAction funcion) {
  menuHistory.push_back(std::move(funcion));
  LogHistory();
}

void HistoryManager::RemoveMenuHistory(const MenuAction& funcion) {
  // The search starts at the oldest entry, so of two equal ones the older goes. An absent action
  // changes nothing but is still logged.
  if (auto it = std::find(menuHistory.begin(), menuHistory.end(), funcion); it != menuHistory.end()) {
    menuHistory.erase(it);
  }
  LogHistory();
}

// Drops the entries without running them, so boxes that are open are not hidden by this.
void HistoryManager::RemoveAllMenuHistory() { menuHistory.clear(); }

bool HistoryManager::HasMenuHistory(const MenuAction& funcion) {
  return std::find(menuHistory.begin(), menuHistory.end(), funcion) != menuHistory.end();
}

void HistoryManager::QuitGame() { engine().application().RequestQuit(); }

MenuAction HistoryManager::CloseQuitBoxAction() {
  return MenuAction::Bind(this, &HistoryManager::CloseQuitBox, "CloseQuitBox");
}

// Reached from the Cancel button as well as from the stored back action, so the entry is removed
// here, not by the callers.
void HistoryManager::CloseQuitBox() {
  AudioManager::PlayEffect("Button2");
  if (quitCanvas != nullptr) quitCanvas->SetActive(false);
  RemoveMenuHistory(CloseQuitBoxAction());
}

void HistoryManager::OnFrame() {
  if (!scene().input().GetButtonUp(engine::InputBindings::kBack)) return;
  // A shown advert covers every box: back closes it once it may be closed, and does
  // nothing before.
  if (engine::GameObject* advert = scene().Find(kAdvertPanelName)) {
    // A panel already due for destruction no longer takes the key; the press then goes on to the
    // history.
    if (auto* panel = advert->GetComponent<engine::AdvertPanel>(); panel != nullptr && !advert->isDestroyRequested()) {
      panel->Close();
      return;
    }
  }
  if (menuHistory.empty()) {
    // FadeTo empties the history, so during a fade an empty list does not mean that the player
    // wants to quit.
    if (SceneChanger::IsLeaving(scene())) return;
    OpenQuitBox();
  } else if (!isBackDisable) {
    // A copy: the action removes itself from the list while it runs.
    const MenuAction last = menuHistory.back();
    last();
  }
}

void HistoryManager::OnDestroy() {
  // Matches by owner alone, whatever the operation. Bound actions hold a raw pointer to their
  // owner, and this list outlives the component.
  std::erase_if(menuHistory, [this](const MenuAction& action) { return action.owner() == this; });
}

bool HistoryManager::PrepareQuitBox() {
  // 1. Found or made once per scene; its buttons are wired when it is made.
  if (quitCanvas == nullptr) quitCanvas = scene().Find(kQuitCanvasName);
  if (quitCanvas == nullptr) {
    // Listeners are added only on this path, so reopening a kept box does not make one press act
    // twice.
    quitCanvas = scene().Instantiate(kQuitCanvasTemplate);
    if (quitCanvas == nullptr) return false;  // the loader logged why
    // Gives the copy the name that the search above looks for.
    quitCanvas->SetName(kQuitCanvasName);
    if (auto* box = quitCanvas->GetComponent<QuitBox>()) {
      if (box->okButton != nullptr) {
        TriggerOf(*box->okButton)
            ->AddListener(engine::PointerEventType::PointerDown, [this](engine::PointerEventData&) { QuitGame(); });
      }
      if (box->cancelButton != nullptr) {
        TriggerOf(*box->cancelButton)
            ->AddListener(engine::PointerEventType::PointerDown, [this](engine::PointerEventData&) { CloseQuitBox(); });
      }
    }
  }
  // 2. Labels in the current language.
  if (auto* box = quitCanvas->GetComponent<QuitBox>()) {
    // Done at each opening, so a language changed since the last one shows in a reused box.
    SetText(box->question, Common::GetLocalizedText("QUIT GAME?"));
    SetText(box->okText, Common::GetLocalizedText("OK"));
    SetText(box->cancelText, Common::GetLocalizedText("CANCEL"));
  }
  return true;
}

void HistoryManager::OpenQuitBox() {
  // Comes before PrepareQuitBox, which asks Common for localized texts. A value already set is
  // kept.
  if (Common::assetResources == nullptr) Common::assetResources = &engine().resources();
  if (!PrepareQuitBox()) return;
  // 3. Opened like any box, so the back key closes it again.
  AudioManager::PlayEffect("Button1");
  isBackDisable = true;
  AddMenuHistory(CloseQuitBoxAction());
  quitCanvas->SetActive(true);
  isBackDisable = false;
}
