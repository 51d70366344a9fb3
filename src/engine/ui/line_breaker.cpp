#include "engine/ui/line_breaker.h"

#include <string_view>

namespace engine {
namespace {

// Characters a line must not start with (closing marks, small kana, Latin closers).
constexpr std::u32string_view kNoLineStart =
    U"、。，．・：；？！ー）」』】〉》〕｝〙〗’”ゝゞヽヾぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
    U"%),.:;!?]}\u3009\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF01\uFF5D\uFF3D";
// Characters a line must not end with (opening marks).
constexpr std::u32string_view kNoLineEnd = U"（「『【〈《〔｛〘〖‘“([{\uFF08\uFF3B\uFF5B";

bool Contains(std::u32string_view set, char32_t c) {
  return set.find(c) != std::u32string_view::npos;
}

bool IsHangul(char32_t c) {
  return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) ||
         (c >= 0x3130 && c <= 0x318F);
}

bool IsLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7);
}

}  // namespace

bool LineBreaker::IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool LineBreaker::IsCjkBreakable(char32_t c) {
  if (IsHangul(c)) return false;
  return (c >= 0x2E80 && c <= 0x9FFF) ||   // radicals, CJK punctuation, kana, Han
         (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
         (c >= 0x20000 && c <= 0x3FFFF);   // Han extensions
}

bool LineBreaker::CanBreakBefore(const std::u32string& text, size_t index) {
  if (index == 0 || index >= text.size()) return false;
  char32_t before = text[index - 1];
  char32_t after = text[index];
  if (IsSpace(after)) return false;  // spaces hang at the end of the line
  if (IsSpace(before)) return true;
  if (Contains(kNoLineStart, after) || Contains(kNoLineEnd, before)) return false;
  if (IsCjkBreakable(before) || IsCjkBreakable(after)) return true;
  return before == U'-' && index >= 2 && IsLetter(text[index - 2]) && IsLetter(after);
}

std::vector<LineRange> LineBreaker::Break(const std::u32string& text, const Measure& measure,
                                          float maxWidth) {
  std::vector<LineRange> lines;
  auto trimEnd = [&](size_t begin, size_t end) {
    while (end > begin && IsSpace(text[end - 1])) --end;
    return end;
  };
  size_t paragraphBegin = 0;
  while (true) {
    size_t paragraphEnd = text.find(U'\n', paragraphBegin);
    if (paragraphEnd == std::u32string::npos) paragraphEnd = text.size();
    size_t start = paragraphBegin;
    if (maxWidth <= 0.0f) {
      lines.push_back({start, trimEnd(start, paragraphEnd)});
    } else {
      bool first = true;
      while (first || start < paragraphEnd) {
        first = false;
        size_t end = trimEnd(start, paragraphEnd);
        if (end <= start || measure(start, end) <= maxWidth) {
          lines.push_back({start, end});
          break;
        }
        // Furthest break opportunity whose line still fits.
        size_t best = 0;
        for (size_t p = start + 1; p < paragraphEnd; ++p) {
          if (!CanBreakBefore(text, p)) continue;
          if (measure(start, trimEnd(start, p)) > maxWidth) break;
          best = p;
        }
        if (best == 0) {
          // Nothing fits: cut the word between characters, at least one per line.
          best = start + 1;
          while (best < end && measure(start, best + 1) <= maxWidth) ++best;
        }
        lines.push_back({start, trimEnd(start, best)});
        start = best;
        while (start < paragraphEnd && IsSpace(text[start])) ++start;
      }
    }
    if (paragraphEnd >= text.size()) break;
    paragraphBegin = paragraphEnd + 1;
  }
  return lines;
}

}  // namespace engine
