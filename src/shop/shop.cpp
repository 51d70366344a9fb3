#include "shop/shop.h"

#include <string>
#include <utility>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/event_trigger.h"
#include "flow/audio_manager.h"
#include "screens/option.h"
#include "screens/ready.h"
#include "screens/stage_list.h"
#include "services/localization_manager.h"

ENGINE_REGISTER_COMPONENT(Shop);

namespace {
constexpr const char* kScriptManager = "ScriptManager";
}  // namespace

void Shop::OnStart() {
  // 1. The screen's other controllers, on "ScriptManager".
  engine::GameObject* manager = scene().Find(kScriptManager);
  if (manager == nullptr) manager = &gameObject();
  stage = manager->GetComponent<Stage>();
  localizationManager = manager->GetComponent<LocalizationManager>();
  option = manager->GetComponent<Option>();
  if (option == nullptr) engine::Log::Error("Shop: no Option on ScriptManager");
  if (stage == nullptr) engine::Log::Error("Shop: no Stage on ScriptManager");
  if (auto* ready = manager->GetComponent<Ready>()) ready->openAssetShopBox = [this] { OpenAssetShopBox(); };
  // 2. to 7. The boxes, found while active, then hidden.
  BuildConfirm();
  BuildCatTower();
  BuildGoalShop();
  BuildAssetShop();
}

void Shop::PlaySound(const char* name) {
  if (AudioManager::instance != nullptr) AudioManager::instance->Play(name, false);
}

void Shop::BindClick(engine::GameObject* control, std::string_view what, std::function<void()> action) {
  if (control == nullptr) {
    engine::Log::Error("Shop: no control " + std::string(what) + " in the scene");
    return;
  }
  auto* trigger = control->GetComponent<engine::EventTrigger>();
  if (trigger == nullptr) trigger = control->AddComponent<engine::EventTrigger>();
  trigger->AddListener(engine::PointerEventType::PointerClick,
                       [action = std::move(action)](engine::PointerEventData&) { action(); });
}

void Shop::DisplayMessage(std::string_view key) {
  if (stage != nullptr) stage->DisplayMessage(key);
}
