/*
 * Groups a scene's labels by their original text at start, then writes translations from that
 * table. The keys must be collected before the first write, because writing replaces the text they
 * are read from.
 */
#include "services/localization_manager.h"

#include "data/common.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/ui/text.h"

ENGINE_REGISTER_COMPONENT(LocalizationManager);

void LocalizationManager::OnStart() {
  // Set only when still null, so resources already in place are kept.
  if (Common::assetResources == nullptr) Common::assetResources = &engine().resources();
  // 1.-2. The labels as the scene wrote them are the keys.
  textDictionary.clear();
  for (engine::GameObject* obj : scene().FindObjectsWithTag(kTextTag)) {
    if (auto* label = obj->GetComponent<engine::Text>()) AddLocalizeText(label->text, obj);
  }
  // 3.
  LocalizeAllTexts();
}

void LocalizationManager::AddLocalizeText(std::string_view key, engine::GameObject* obj) {
  const std::string trimmed = Common::TrimText(key);
  if (trimmed.empty() || obj == nullptr) return;
  auto it = textDictionary.find(trimmed);
  if (it == textDictionary.end()) it = textDictionary.emplace(trimmed, std::vector<engine::GameObject*>{}).first;
  // The table borrows the object and does not own it.
  it->second.push_back(obj);
}

void LocalizationManager::LocalizeAllTexts() {
  for (const auto& [key, objects] : textDictionary) {
    const std::string text = Common::GetLocalizedText(key);
    for (engine::GameObject* obj : objects) {
      // The label is looked up at each rewrite, so a registered object without one is passed over.
      if (auto* label = obj->GetComponent<engine::Text>()) label->text = text;
    }
  }
}
