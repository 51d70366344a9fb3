#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// One laid-out line: codepoints [begin, end) of the text. Trailing spaces and the
// '\n' that ended the line are outside the range.
struct LineRange {
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const LineRange&) const = default;
};

// Greedy line breaking that works for space-separated scripts and for Chinese and
// Japanese, which have no spaces: a line may end
//   - after a run of spaces,
//   - between two Han / kana / full-width characters, except before closing
//     punctuation and small kana ("。", "」", " っ") or after opening punctuation ("「"),
//   - after a hyphen between letters.
// Korean keeps its words together (it separates words with spaces); a word wider than
// the line, in any script, is cut between characters as a last resort.
// Cost: O(n × characters per line) measure calls; labels break only when they change.
class LineBreaker {
 public:
  // Width in canvas units of codepoints [begin, end), as they would be drawn.
  using Measure = std::function<float(size_t begin, size_t end)>;

  // maxWidth <= 0 means no wrapping: only '\n' breaks lines. Always returns at least
  // one line (an empty text is one empty line).
  static std::vector<LineRange> Break(const std::u32string& text, const Measure& measure,
                                      float maxWidth);

  // True when a wrapped line may end just before text[index] (0 < index < size).
  static bool CanBreakBefore(const std::u32string& text, size_t index);

  static bool IsSpace(char32_t c);
  // Han, kana and full-width forms: characters that break between each other.
  static bool IsCjkBreakable(char32_t c);
};

}  // namespace engine
