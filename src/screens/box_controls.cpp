/*
 * Lets a box work in an incomplete scene: missing objects are skipped, and a missing click target
 * is also logged.
 */
#include "screens/box_controls.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/text.h"
#include "flow/audio_manager.h"

namespace box_controls {

void OnClick(engine::GameObject* obj, std::string_view owner, std::string_view what, std::function<void()> action) {
  if (obj == nullptr) {
    engine::Log::Error(std::string(owner) + ": no control " + std::string(what) + " in the scene");
    return;
  }
  auto* trigger = obj->GetComponent<engine::EventTrigger>();
  // An existing trigger is reused, so binding the same object twice adds a second listener beside
  // the first.
  if (trigger == nullptr) trigger = obj->AddComponent<engine::EventTrigger>();
  trigger->AddListener(engine::PointerEventType::PointerClick,
                       [action = std::move(action)](engine::PointerEventData&) { action(); });
}

void SetText(engine::Text* label, const std::string& text) {
  if (label != nullptr) label->text = text;
}

void SetText(engine::GameObject* box, std::string_view name, const std::string& text) {
  // A null box, an unknown name and an object without a Text all end as a null label, which the
  // other overload ignores.
  engine::GameObject* obj = box != nullptr ? box->FindDescendant(name) : nullptr;
  SetText(obj != nullptr ? obj->GetComponent<engine::Text>() : nullptr, text);
}

void Show(engine::GameObject* obj, bool shown) {
  if (obj != nullptr) obj->SetActive(shown);
}

void PlaySound(const char* name) {
  AudioManager::PlayEffect(name);
}

}  // namespace box_controls
