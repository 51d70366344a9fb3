/*
 * Turns text with size and colour tags into a list of spans, each with one style. Parse walks the
 * markup from '<' to '<', hands the plain text to SpanBuilder with the current style, and lets
 * ParseTag read what stands between the brackets. A tag that is understood changes the current
 * style; anything else is kept as visible text, so malformed markup loses no characters. PlainText
 * runs the same parser, so its text matches the spans exactly.
 */
#include "engine/ui/rich_text.h"

#include <charconv>
#include <optional>

namespace engine {
namespace {

// An absoluteSize of 0 means no absolute size was given. The two sizes are set and restored
// together.
struct Style {
  float sizeScale = 1.0f;
  float absoluteSize = 0.0f;
  bool hasColor = false;
  RichColor color;
};

enum class TagKind { OpenSize, CloseSize, OpenColor, CloseColor };

struct Tag {
  TagKind kind;
  Style style;  // for the opening tags: the new style's changed part
};

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// "rrggbb", "rgb", "rrggbbaa" (without the '#').
std::optional<RichColor> ParseHex(std::string_view hex) {
  // Any character that is not a hex digit rejects the whole colour, and so does a length other
  // than 3, 6 or 8.
  std::vector<int> digits;
  for (char c : hex) {
    auto d = HexDigit(c);
    if (!d) return std::nullopt;
    digits.push_back(*d);
  }
  RichColor color;
  auto pair = [&](size_t i) { return static_cast<uint8_t>(digits[i] * 16 + digits[i + 1]); };
  if (digits.size() == 3) {
    // A single digit stands for itself doubled, and d * 16 + d is d * 17: 'f' gives 255 and '8'
    // gives 136.
    color.r = static_cast<uint8_t>(digits[0] * 17);
    color.g = static_cast<uint8_t>(digits[1] * 17);
    color.b = static_cast<uint8_t>(digits[2] * 17);
  } else if (digits.size() == 6 || digits.size() == 8) {
    color.r = pair(0);
    color.g = pair(2);
    color.b = pair(4);
    if (digits.size() == 8) color.a = pair(6);
  } else {
    return std::nullopt;
  }
  return color;
}

std::optional<float> ParseNumber(std::string_view text) {
  float value = 0.0f;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "12px" is refused, as are an empty value and a
  // negative one.
  if (error != std::errc() || end != text.data() + text.size() || value < 0.0f) {
    return std::nullopt;
  }
  return value;
}

// `body` is the text between '<' and '>'.
std::optional<Tag> ParseTag(std::string_view body) {
  if (body == "/size") return Tag{TagKind::CloseSize, {}};
  if (body == "/color") return Tag{TagKind::CloseColor, {}};
  std::string_view hex;
  if (body.starts_with("#")) {
    hex = body.substr(1);
  } else if (body.starts_with("color=#")) {
    hex = body.substr(7);
  }
  // A bare '#' leaves hex empty, falls through and ends as no tag.
  if (!hex.empty()) {
    auto color = ParseHex(hex);
    if (!color) return std::nullopt;
    Tag tag{TagKind::OpenColor, {}};
    tag.style.hasColor = true;
    tag.style.color = *color;
    return tag;
  }
  if (body.starts_with("size=")) {
    std::string_view value = body.substr(5);
    bool percent = value.ends_with("%");
    if (percent) value.remove_suffix(1);
    auto number = ParseNumber(value);
    if (!number) return std::nullopt;
    Tag tag{TagKind::OpenSize, {}};
    // Each form leaves the other field at its default: "size=150%" gives scale 1.5 and absolute 0,
    // "size=40" gives scale 1 and absolute 40. An inner size thus replaces the outer one instead
    // of multiplying it.
    if (percent) {
      tag.style.sizeScale = *number / 100.0f;
    } else {
      tag.style.absoluteSize = *number;
    }
    return tag;
  }
  return std::nullopt;
}

// Joins neighbouring text of equal style, so literal pieces and tags without effect do not split a
// span.
class SpanBuilder {
 public:
  void Append(std::string_view text, const Style& style) {
    if (text.empty()) return;
    if (!spans_.empty()) {
      RichSpan& last = spans_.back();
      // The colour is compared only when one is set; without it the stored value has no meaning.
      if (last.sizeScale == style.sizeScale && last.absoluteSize == style.absoluteSize &&
          last.hasColor == style.hasColor && (!style.hasColor || last.color == style.color)) {
        last.text.append(text);
        return;
      }
    }
    RichSpan span;
    span.text = std::string(text);
    span.sizeScale = style.sizeScale;
    span.absoluteSize = style.absoluteSize;
    span.hasColor = style.hasColor;
    if (style.hasColor) span.color = style.color;
    spans_.push_back(std::move(span));
  }
  // Moves the spans out, so it is meant to be the last call on the builder.
  std::vector<RichSpan> Take() { return std::move(spans_); }

 private:
  std::vector<RichSpan> spans_;
};

}  // namespace

std::vector<RichSpan> RichText::Parse(std::string_view markup) {
  // Separate stacks so "</size>" restores the size even when colour tags sit between.
  std::vector<Style> sizeStack;
  std::vector<Style> colorStack;
  Style style;
  SpanBuilder out;
  size_t i = 0;
  while (i < markup.size()) {
    size_t open = markup.find('<', i);
    if (open == std::string_view::npos) {
      out.Append(markup.substr(i), style);
      break;
    }
    out.Append(markup.substr(i, open - i), style);
    size_t close = markup.find('>', open + 1);
    size_t nextOpen = markup.find('<', open + 1);
    // Another '<' before the next '>' means this one opens no tag. Only that character is emitted
    // and the scan resumes right after it, so in "a < b <size=40>" the size tag still works.
    if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
      out.Append(markup.substr(open, 1), style);
      i = open + 1;
      continue;
    }
    auto tag = ParseTag(markup.substr(open + 1, close - open - 1));
    bool applied = false;
    if (tag) {
      switch (tag->kind) {
        case TagKind::OpenSize:
          // The whole style is saved, but the closing tag takes back only its size fields, so a
          // colour opened in between stays.
          sizeStack.push_back(style);
          style.sizeScale = tag->style.sizeScale;
          style.absoluteSize = tag->style.absoluteSize;
          applied = true;
          break;
        case TagKind::OpenColor:
          colorStack.push_back(style);
          style.hasColor = true;
          style.color = tag->style.color;
          applied = true;
          break;
        case TagKind::CloseSize:
          // A closing tag with nothing open is not applied and shows up as text.
          if (!sizeStack.empty()) {
            style.sizeScale = sizeStack.back().sizeScale;
            style.absoluteSize = sizeStack.back().absoluteSize;
            sizeStack.pop_back();
            applied = true;
          }
          break;
        case TagKind::CloseColor:
          if (!colorStack.empty()) {
            style.hasColor = colorStack.back().hasColor;
            style.color = colorStack.back().color;
            colorStack.pop_back();
            applied = true;
          }
          break;
      }
    }
    // Unknown tags are kept with their brackets: "<b>" appears as written.
    if (!applied) out.Append(markup.substr(open, close - open + 1), style);
    i = close + 1;
  }
  return out.Take();
}

std::string RichText::PlainText(std::string_view markup) {
  std::string plain;
  for (const RichSpan& span : Parse(markup)) plain += span.text;
  return plain;
}

}  // namespace engine
