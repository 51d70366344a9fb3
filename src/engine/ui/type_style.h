#pragma once

#include <optional>
#include <string_view>

#include "engine/ui/rich_text.h"
#include "engine/ui/text_language.h"

namespace engine {

// What a label's text is for. Every label of every screen names one; the role decides
// the face, the default size and the outline, per language, in one table (TypeStyles).
enum class FontRole {
  Body,     // sentences: messages, hints, credits, descriptions
  Title,    // panel titles and ribbons
  Button,   // labels on buttons and tabs
  Number,   // counters, prices, stage numbers, the countdown
  Caption,  // small labels under icons: key captions, item names, tags
};

// The look of one role in one language.
struct TypeStyle {
  // The rounded display face (true) or the reading face. In the CJK languages both are
  // the language's own Noto Sans CJK face; `bold` picks the weight.
  bool display = true;
  bool bold = true;
  float size = 14.0f;       // canvas units; a label whose fontSize is 0 takes this size
  float sizeScale = 1.0f;   // multiplies the label's size (CJK glyphs fill the em more)
  // Outline thickness as a share of the pixel size, drawn around light text only (dark
  // text on the cream panels needs none); at least one pixel when set.
  float outline = 0.0f;
  RichColor outlineColor{0x4a, 0x34, 0x28, 255};  // the art's outline brown
};

class TypeStyles {
 public:
  static const TypeStyle& For(FontRole role, TextLanguage language);
  // "Body", "Title", "Button", "Number", "Caption"; nullopt for anything else.
  static std::optional<FontRole> FromName(std::string_view name);
  static std::string_view Name(FontRole role);
  // Text of this colour gets the role's outline: light colours (relative luminance above
  // about 0.55), where a dark rim keeps it readable on sky, clouds and bright buttons.
  static bool WantsOutline(RichColor color);
  // Outline thickness in pixels for a font of `pixelSize` (0 = none).
  static int OutlinePixels(const TypeStyle& style, float pixelSize, RichColor color);
};

}  // namespace engine
