#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The five languages the game's texts exist in. Labels pick their font face from the
// current one, so Han characters get the regional shapes each reader expects.
enum class TextLanguage { EN, KR, JP, TC, SC };

// The process-wide current language. The game sets it when the player changes the
// language; every label re-lays itself out on its next draw or measure (one integer
// compare per label per frame when nothing changed).
class TextLanguageSetting {
 public:
  static TextLanguage Current();
  static void SetCurrent(TextLanguage language);
  // Bumped by every SetCurrent that changes the language.
  static unsigned Generation();

  // "EN", "KR", "JP", "TC", "SC" (case-insensitive); nullopt for anything else.
  static std::optional<TextLanguage> FromCode(std::string_view code);
  static std::string_view Code(TextLanguage language);
};

}  // namespace engine
