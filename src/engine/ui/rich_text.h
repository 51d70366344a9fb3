#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Colour of a rich-text span, 8 bits per channel.
struct RichColor {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const RichColor&) const = default;
};

// A stretch of text with one style. `text` is UTF-8 and may hold '\n' (line breaks).
struct RichSpan {
  std::string text;
  // Font size relative to the label's base size (1 = base). `<size=90%>` gives 0.9;
  // percentages are of the base size, not of the enclosing tag, so they do not compound.
  float sizeScale = 1.0f;
  // Absolute size in canvas units from `<size=N>`; 0 when the size is relative.
  float absoluteSize = 0.0f;
  // False: the label's own colour. True: `color` from a colour tag.
  bool hasColor = false;
  RichColor color;
  bool operator==(const RichSpan&) const = default;
};

// The label markup:
//   <size=N%> … </size>   size relative to the base size; <size=N> absolute canvas units
//   <#rrggbb> <#rgb> <#rrggbbaa> <color=#rrggbb> … </color>   colour
// Tags nest (a closing tag restores the style before its opening tag). Anything that is
// not a well-formed known tag, and a closing tag without its opening one, stays as
// literal text, so a stray '<' in a translation shows instead of vanishing.
// Cost: one pass over the text; labels parse only when their text changes.
class RichText {
 public:
  // Adjacent spans of equal style are merged; empty spans are dropped.
  static std::vector<RichSpan> Parse(std::string_view markup);
  // The text without any recognised tags.
  static std::string PlainText(std::string_view markup);
};

}  // namespace engine
