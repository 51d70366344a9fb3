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

// Greedy line breaking over the Unicode line-breaking rules (UAX #14, by libunibreak),
// so Latin text breaks after spaces and hyphens, and Chinese and Japanese, which have no
// spaces, between characters but never before closing punctuation and small kana
// ("。", "」", "っ", "？") or after opening punctuation ("「"); small kana and "ー" are
// non-starters, the rules' default (the packaged library's version treats them as
// ideographs). Two tailorings of ours:
//   - Korean keeps its words together (it separates words with spaces): no break
//     between two Hangul syllables;
//   - a wrapped paragraph does not end in a lone closing run such as "か？": when its
//     last line holds at most kShortClosingRun Han or kana letters (punctuation not
//     counted) after a break inside unspaced text, the break moves back to take the
//     word before along — the start of the kana or Han run the break cut when that is
//     at most kWordReach letters back, else the nearest opportunity that leaves
//     kMinLastLineLetters letters on the last line (or as many as the line before can
//     give).
// A word wider than the line, in any script, is cut between characters as a last resort.
// Cost: one pass of the rules per call, O(n × characters per line) measure calls;
// labels break only when they change.
class LineBreaker {
 public:
  static constexpr size_t kShortClosingRun = 1;     // letters: "か？" is one
  static constexpr size_t kWordReach = 4;           // letters
  static constexpr size_t kMinLastLineLetters = 3;  // letters

  // Width in canvas units of codepoints [begin, end), as they would be drawn.
  using Measure = std::function<float(size_t begin, size_t end)>;

  // maxWidth <= 0 means no wrapping: only '\n' breaks lines. Always returns at least
  // one line (an empty text is one empty line).
  static std::vector<LineRange> Break(const std::u32string& text, const Measure& measure,
                                      float maxWidth);

  // Where a wrapped line may end: element i is true when a line may end just before
  // text[i] (never at 0 or at the end). Size: text.size() + 1.
  static std::vector<bool> Opportunities(const std::u32string& text);
  // Opportunities(text)[index], for one position.
  static bool CanBreakBefore(const std::u32string& text, size_t index);

  static bool IsSpace(char32_t c);
};

}  // namespace engine
