/*
 * Converts between language codes and enum values by their position in one table, so the table and
 * the enum must keep the same order.
 */
#include "engine/ui/text_language.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

constexpr std::array<std::string_view, 5> kCodes = {"EN", "KR", "JP", "TC", "SC"};

}  // namespace

std::optional<TextLanguage> TextLanguageSetting::FromCode(std::string_view code) {
  if (code.size() != 2) return std::nullopt;
  for (size_t i = 0; i < kCodes.size(); ++i) {
    const auto& known = kCodes[i];
    // The casts keep toupper defined for bytes above 127.
    if (std::toupper(static_cast<unsigned char>(code[0])) == known[0] &&
        std::toupper(static_cast<unsigned char>(code[1])) == known[1]) {
      return static_cast<TextLanguage>(i);
    }
  }
  return std::nullopt;
}

std::string_view TextLanguageSetting::Code(TextLanguage language) {
  return kCodes[static_cast<size_t>(language)];
}

}  // namespace engine
