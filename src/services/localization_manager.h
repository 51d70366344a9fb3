#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

// Keeps a scene's fixed labels in the current language. When it starts it takes every
// active object tagged "Text" and remembers the key its label shows (the label's text,
// trimmed), then writes the localized texts. Because the keys are kept, the labels can be
// rewritten after each change of language (LocalizeAllTexts). One per scene, on
// "ScriptManager".
class LocalizationManager : public engine::Component {
 public:
  static constexpr std::string_view kTextTag = "Text";

  // Key -> the objects with a rich-text label showing it; an object registered twice
  // under a key appears twice.
  std::map<std::string, std::vector<engine::GameObject*>, std::less<>> textDictionary;

  // Registers obj under the trimmed key; a blank key registers nothing.
  void AddLocalizeText(std::string_view key, engine::GameObject* obj);
  // Sets every registered label to Common::GetLocalizedText of its key.
  void LocalizeAllTexts();

  void OnStart() override;
};
