/*
 * Turns text keys into the player's language through one table kept in memory, and falls back to
 * the key itself when nothing matches. The first lookup loads the table from a file such as
 * lang/EN.txt, and ApplyLanguage replaces it when the language changes later. LoadLocalizedText
 * sets the table and currentLanguage together, so CurrentLanguage can report what is in memory.
 * Keys from the file and keys passed to a lookup both go through TrimText, so stray spaces on
 * either side do not prevent a match.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "data/common.h"
#include "data/define.h"
#include "data/play_info.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/text_language.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Files this short cannot hold an entry; they count as empty like the mark-less ones.
constexpr std::size_t kMinFileBytes = 4;
constexpr std::string_view kLanguageFolder = "lang/";
constexpr std::string_view kLanguageExtension = ".txt";
constexpr std::string_view kDocumentOpen = "{\"items\":[";
constexpr std::string_view kDocumentClose = "]}";

// Length of the white space (ASCII, no-break space, ideographic space) at `at`, or 0.
std::size_t SpaceAt(std::string_view text, std::size_t at) {
  // Callers keep `at` below text.size(). Near the end substr returns fewer bytes, so a cut-off
  // sequence compares unequal and does not count as a space.
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (text.substr(at, 2) == "\xC2\xA0") return 2;
  if (text.substr(at, 3) == "\xE3\x80\x80") return 3;
  return 0;
}

}  // namespace

// Removes whole characters from both ends, since cutting a multi-byte space in half would leave
// broken UTF-8. For the five bytes C2 A0 'H' 'i' ' ', begin moves to 2, end drops to 4 and "Hi"
// remains. Text made of white space alone gives an empty string.
std::string Common::TrimText(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t n = SpaceAt(text, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Trailing spaces end in 0x20..0x0d, 0xA0 (of C2 A0) or 0x80 (of E3 80 80).
    if (SpaceAt(text, end - 1) == 1) {
      --end;
    } else if (end - begin >= 2 && SpaceAt(text, end - 2) == 2) {
      end -= 2;
    } else if (end - begin >= 3 && SpaceAt(text, end - 3) == 3) {
      end -= 3;
    } else {
      break;
    }
  }
  return std::string(text.substr(begin, end - begin));
}

namespace {

// English must stay first because LanguageCode falls back on entry 0, and the codes must stay in
// upper case because LanguageFromCode raises only its argument.
constexpr std::array<std::pair<std::string_view, Define::Language>, 5> kLanguageCodes{{
    {"EN", Define::Language::EN},
    {"KR", Define::Language::KR},
    {"JP", Define::Language::JP},
    {"TC", Define::Language::TC},
    {"SC", Define::Language::SC},
}};

// The language of the loaded table (English before any load).
Define::Language currentLanguage = Define::Language::EN;

}  // namespace

std::string_view Common::LanguageCode(Define::Language language) {
  for (const auto& [code, known] : kLanguageCodes) {
    if (known == language) return code;
  }
  return kLanguageCodes[0].first;  // a number outside the enumeration (damaged save): English
}

// Accepts either case, so "kr" finds KR. The lengths are compared first because this form of
// std::equal does not check where the second range ends.
std::optional<Define::Language> Common::LanguageFromCode(std::string_view code) {
  for (const auto& [known, language] : kLanguageCodes) {
    if (code.size() == known.size() &&
        std::equal(code.begin(), code.end(), known.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
        })) {
      return language;
    }
  }
  return std::nullopt;
}

Define::Language Common::RunLanguage() { return languageOverride.value_or(PlayInfo::GetLanguage()); }

// Before any load this is the language the first lookup would load.
Define::Language Common::CurrentLanguage() { return localizedText ? currentLanguage : RunLanguage(); }

// Reloads only when a table of another language is in memory. With no table yet, the argument
// affects just the engine's text setting, and the first lookup asks RunLanguage() for itself.
void Common::ApplyLanguage(Define::Language language, engine::Engine& engine) {
  const std::string_view code = LanguageCode(language);
  if (localizedText && currentLanguage != language) LoadLocalizedText(code);
  if (auto fonts = engine::TextLanguageSetting::FromCode(code)) engine.SetTextLanguage(*fonts);
}

// The file is a byte order mark followed by comma-separated objects with no brackets around them,
// so the text is wrapped into {"items":[...]} before parsing. Bad entries are skipped and the good
// ones kept, with `error` describing the first problem only. Input that is too short or lacks the
// mark gives an empty table and no error.
Common::TextTable Common::ParseLocalizedText(std::string_view bytes, std::string& error) {
  TextTable table;
  error.clear();
  if (bytes.size() < kMinFileBytes || bytes.substr(0, kByteOrderMark.size()) != kByteOrderMark) return table;

  std::string document;
  document.reserve(bytes.size() + kDocumentOpen.size() + kDocumentClose.size());
  document.append(kDocumentOpen).append(bytes.substr(kByteOrderMark.size())).append(kDocumentClose);
  const nlohmann::json root = nlohmann::json::parse(document, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    error = "not a list of {\"key\": ..., \"value\": ...} objects";
    return table;
  }
  const nlohmann::json& items = root["items"];
  for (std::size_t i = 0; i < items.size(); ++i) {
    const nlohmann::json& item = items[i];
    // Both iterators are checked against end() before they are dereferenced in the condition
    // below, so the order of its tests matters.
    const auto key = item.is_object() ? item.find("key") : item.end();
    const auto value = item.is_object() ? item.find("value") : item.end();
    if (!item.is_object() || key == item.end() || value == item.end() || !key->is_string() ||
        !value->is_string()) {
      if (error.empty()) error = "entry " + std::to_string(i + 1) + " is not {\"key\": text, \"value\": text}";
      continue;
    }
    std::string trimmedKey = TrimText(key->get_ref<const std::string&>());
    if (trimmedKey.empty()) {
      if (error.empty()) error = "entry " + std::to_string(i + 1) + " has a blank key";
      continue;
    }
    // Checked after trimming, so " A" and "A" count as the same key.
    if (table.contains(trimmedKey)) {
      if (error.empty()) error = "key \"" + trimmedKey + "\" appears twice; the first one is used";
      continue;
    }
    // A blank value is kept: its lookup returns an empty string, not the key.
    table.emplace(std::move(trimmedKey), TrimText(value->get_ref<const std::string&>()));
  }
  return table;
}

// Leaves a table in place even when the file is missing or broken. Later lookups then return their
// keys without trying the file again.
void Common::LoadLocalizedText(std::string_view lan) {
  // 1. The old table goes even when the new file turns out empty.
  localizedText = std::make_unique<TextTable>();
  // An unknown code is recorded as English, yet the path below still uses the code as given.
  currentLanguage = LanguageFromCode(lan).value_or(Define::Language::EN);

  // 2.-3. The file from the read-only asset folder, read now.
  const std::string path = std::string(kLanguageFolder) + std::string(lan) + std::string(kLanguageExtension);
  std::optional<std::string> bytes;
  if (assetResources == nullptr) {
    engine::Log::Error("Localized data: no asset folder to read " + path + " from");
  } else {
    bytes = assetResources->LoadText(path);  // a missing file is logged there
  }

  // 4.-6. Mark check, parse, trimmed entries.
  if (bytes) {
    std::string error;
    *localizedText = ParseLocalizedText(*bytes, error);
    if (!error.empty()) engine::Log::Error("Localized data error in " + path + ": " + error);
  }

  // 7.
  engine::Log::Info("Localized data loaded, dictionary contains : " + std::to_string(localizedText->size()) +
                    " entries");
}

std::string Common::GetLocalizedText(std::string_view key) {
  std::string trimmed = TrimText(key);
  // Tests for a missing table, not an empty one, so a failed load is not repeated on every lookup.
  if (!localizedText) LoadLocalizedText(LanguageCode(RunLanguage()));
  if (auto it = localizedText->find(trimmed); it != localizedText->end()) return it->second;
  engine::Log::Error("Localized text not found : " + trimmed);
  return trimmed;
}
