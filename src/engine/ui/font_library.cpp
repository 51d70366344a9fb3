/*
 * Picks a font file for each language and role by asking fontconfig, and remembers the answers.
 * RequestFor turns the type style into a family, language tag and weight, and Match resolves that
 * to a face. Find and Fallback store the results under one mutex.
 */
#include "engine/ui/font_library.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <mutex>
#include <optional>

#include "engine/core/log.h"

namespace engine {
namespace {

// These size gFaces, which Find indexes by enum value without a check, so a new language or role
// must raise them.
constexpr size_t kLanguageCount = 5;
constexpr size_t kRoleCount = 5;

struct Request {
  const char* family;
  const char* lang;  // fontconfig language tag
  int weight;        // FC_WEIGHT_*
};

Request RequestFor(TextLanguage language, FontRole role) {
  const TypeStyle& style = TypeStyles::For(role, language);
  int weight = style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
  switch (language) {
    case TextLanguage::EN: return {style.display ? "Comfortaa" : "DejaVu Sans", "en", weight};
    case TextLanguage::KR: return {"Noto Sans CJK KR", "ko", weight};
    case TextLanguage::JP: return {"Noto Sans CJK JP", "ja", weight};
    case TextLanguage::TC: return {"Noto Sans CJK TC", "zh-tw", weight};
    case TextLanguage::SC: return {"Noto Sans CJK SC", "zh-cn", weight};
  }
  // Covers a value outside the enumerators, for which the switch returns nothing.
  return {"DejaVu Sans", "en", weight};
}

FontFace Match(const Request& request) {
  FontFace face;
  if (!FcInit()) {
    Log::Error("Font : fontconfig could not start");
    return face;
  }
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family));
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(request.lang));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcPatternAddInteger(pattern, FC_WEIGHT, request.weight);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // fontconfig gives the closest font rather than failing when the family is missing, hence the
  // family comparison below.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match != nullptr) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      // The string belongs to the match pattern, so it is copied before the pattern is destroyed.
      face.file = reinterpret_cast<const char*>(file);
    }
    // A face may list several family names (localized ones too); prefer the wanted one.
    for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
      std::string name = reinterpret_cast<const char*>(family);
      if (n == 0 || name == request.family) face.family = name;
      if (name == request.family) break;
    }
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
    FcPatternDestroy(match);
  }
  FcLangSetDestroy(langs);
  FcPatternDestroy(pattern);
  // A face without a file is still returned, and FontCache::Get answers null for it.
  if (face.file.empty()) {
    Log::Error(std::string("Font : no font found for ") + request.family);
  } else if (face.family != request.family) {
    Log::Error(std::string("Font : ") + request.family + " not installed, using " + face.family);
  }
  return face;
}

std::mutex gMutex;
std::array<std::array<std::optional<FontFace>, kRoleCount>, kLanguageCount> gFaces;

}  // namespace

std::string FontLibrary::WantedFamily(TextLanguage language, FontRole role) {
  return RequestFor(language, role).family;
}

const FontFace& FontLibrary::Find(TextLanguage language, FontRole role) {
  std::lock_guard lock(gMutex);
  auto& slot = gFaces[static_cast<size_t>(language)][static_cast<size_t>(role)];
  // Each slot is filled once and never replaced, so returned references stay valid; a failed match
  // is kept as well and not retried.
  if (!slot) slot = Match(RequestFor(language, role));
  return *slot;
}

const FontFace& FontLibrary::Fallback(TextLanguage language) {
  // Japanese glyph shapes are the usual choice for Han inside Latin text; CJK languages
  // fall back to DejaVu, which has the symbols both the display face and CJK lack.
  if (language == TextLanguage::EN) return Find(TextLanguage::JP, FontRole::Body);
  // Locked only after the EN branch, because Find takes the same non-recursive mutex and would
  // deadlock.
  std::lock_guard lock(gMutex);
  static std::optional<FontFace> symbols;
  if (!symbols) symbols = Match(Request{"DejaVu Sans", "en", FC_WEIGHT_REGULAR});
  return *symbols;
}

}  // namespace engine
