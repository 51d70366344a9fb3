#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The five languages the game's texts exist in. Labels pick their font face from their
// engine's current one (Engine::SetTextLanguage, read as Scene::textLanguage()), so Han
// characters get the regional shapes each reader expects; a label re-lays itself out on
// its next draw or measure after a change (one integer compare per label per frame when
// nothing changed).
enum class TextLanguage { EN, KR, JP, TC, SC };

// The languages' codes.
class TextLanguageSetting {
 public:
  // "EN", "KR", "JP", "TC", "SC" (case-insensitive); nullopt for anything else.
  static std::optional<TextLanguage> FromCode(std::string_view code);
  static std::string_view Code(TextLanguage language);
};

}  // namespace engine
