#pragma once

#include <string>

#include "engine/ui/text_language.h"
#include "engine/ui/type_style.h"

namespace engine {

// A font face on disk. `index` selects the face inside a collection (.ttc): Noto Sans
// CJK ships its KR, JP, TC and SC faces in one file.
struct FontFace {
  std::string family;  // as fontconfig names it, e.g. "Noto Sans CJK JP"
  std::string file;
  int index = 0;
  bool operator==(const FontFace&) const = default;
};

// Finds the face of each role and language (TypeStyles) through fontconfig, so
// distributions may move files.
//   EN: Comfortaa Bold (the reading face: DejaVu Sans)
//   KR / JP / TC / SC: Noto Sans CJK KR / JP / TC / SC, Bold or Regular as the role says
// The match asks for the family and the language (ko, ja, zh-tw, zh-cn); a result whose
// family differs from the wanted one (the package is missing) is still used, with one
// logged error, so text shows in some face rather than not at all.
// Cost: the first call per (language, role) asks fontconfig (milliseconds); later calls
// are a table read.
class FontLibrary {
 public:
  static const FontFace& Find(TextLanguage language, FontRole role);
  // Face for characters the language's face lacks (a Han name inside English text).
  static const FontFace& Fallback(TextLanguage language);
  // The family asked for; Find returns it when the fonts are installed.
  static std::string WantedFamily(TextLanguage language, FontRole role);
};

}  // namespace engine
