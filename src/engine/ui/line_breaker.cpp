#include "engine/ui/line_breaker.h"

#include <linebreak.h>

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

static_assert(sizeof(utf32_t) == sizeof(char32_t), "libunibreak reads the text as it is");

bool IsHangul(char32_t c) {
  return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

// Small kana and the prolonged sound mark (class CJ). The rules resolve them to
// "non-starter" unless told otherwise, and this library's version does not: done here.
bool IsConditionalJapaneseStarter(char32_t c) {
  switch (c) {
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
    case 0x3085: case 0x3087: case 0x308E: case 0x3095: case 0x3096: case 0x30A1: case 0x30A3:
    case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7:
    case 0x30EE: case 0x30F5: case 0x30F6: case 0x30FC:
      return true;
    default:
      return (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF70);
  }
}

// The runs a Japanese or Chinese sentence is made of; a run of one kind is the best
// guess at a word without a dictionary ("セーブ" + "しますか").
enum class CjkRun { None, Hiragana, Katakana, Han };

CjkRun RunOf(char32_t c) {
  if (c >= 0x3041 && c <= 0x309F) return CjkRun::Hiragana;
  if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)) return CjkRun::Katakana;
  if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0x20000 && c <= 0x3FFFF) || c == 0x3005) {
    return CjkRun::Han;
  }
  return CjkRun::None;
}

// Letters of [begin, end) that count towards a line's length: Han and kana.
size_t CjkLetters(const std::u32string& text, size_t begin, size_t end) {
  size_t letters = 0;
  for (size_t i = begin; i < end; ++i) letters += RunOf(text[i]) != CjkRun::None ? 1 : 0;
  return letters;
}

size_t TrimEnd(const std::u32string& text, size_t begin, size_t end) {
  while (end > begin && LineBreaker::IsSpace(text[end - 1])) --end;
  return end;
}

// The closing-run rule (see the header) on the last two lines of a paragraph.
void KeepClosingRunWithItsWord(const std::u32string& text, const std::vector<bool>& allowed,
                               const LineBreaker::Measure& measure, float maxWidth, LineRange& previous,
                               LineRange& last) {
  const size_t cut = last.begin;
  if (cut == 0 || LineBreaker::IsSpace(text[cut - 1]) || RunOf(text[cut]) == CjkRun::None) return;
  if (CjkLetters(text, last.begin, last.end) > LineBreaker::kShortClosingRun) return;
  // Where the break may move: opportunities within the line before, nearest first, as
  // far back as the last line still fits.
  std::vector<size_t> fitting;
  for (size_t p = cut - 1; p > previous.begin; --p) {
    if (!allowed[p]) continue;
    if (measure(p, last.end) > maxWidth) break;
    fitting.push_back(p);
  }
  if (fitting.empty()) return;
  // 1. The start of the run the break cut, when it is near.
  const CjkRun run = RunOf(text[cut - 1]);
  size_t runStart = cut - 1;
  while (run != CjkRun::None && runStart > previous.begin && RunOf(text[runStart - 1]) == run) --runStart;
  size_t target = 0;
  if (run != CjkRun::None && cut - runStart <= LineBreaker::kWordReach &&
      std::find(fitting.begin(), fitting.end(), runStart) != fitting.end()) {
    target = runStart;
  }
  // 2. Else the nearest that gives the last line enough letters; 3. else the one that
  // gives it the most.
  for (size_t p : fitting) {
    if (target != 0) break;
    if (CjkLetters(text, p, last.end) >= LineBreaker::kMinLastLineLetters) target = p;
  }
  if (target == 0 && CjkLetters(text, fitting.back(), last.end) > CjkLetters(text, last.begin, last.end)) {
    target = fitting.back();
  }
  if (target == 0) return;
  previous.end = TrimEnd(text, previous.begin, target);
  last.begin = target;
}

}  // namespace

bool LineBreaker::IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

std::vector<bool> LineBreaker::Opportunities(const std::u32string& text) {
  std::vector<bool> allowed(text.size() + 1, false);
  if (text.size() < 2) return allowed;
  static std::once_flag initialised;
  std::call_once(initialised, init_linebreak);
  // brks[i] tells whether a line may end after text[i].
  std::vector<char> brks(text.size());
  set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), text.size(), nullptr, brks.data());
  for (size_t i = 1; i < text.size(); ++i) {
    const char after = brks[i - 1];
    if (after != LINEBREAK_ALLOWBREAK && after != LINEBREAK_MUSTBREAK) continue;
    if (IsHangul(text[i - 1]) && IsHangul(text[i])) continue;  // Korean keeps its words
    if (IsConditionalJapaneseStarter(text[i])) continue;
    allowed[i] = true;
  }
  return allowed;
}

bool LineBreaker::CanBreakBefore(const std::u32string& text, size_t index) {
  if (index == 0 || index >= text.size()) return false;
  return Opportunities(text)[index];
}

std::vector<LineRange> LineBreaker::Break(const std::u32string& text, const Measure& measure, float maxWidth) {
  std::vector<LineRange> lines;
  const std::vector<bool> allowed = maxWidth > 0.0f ? Opportunities(text) : std::vector<bool>();
  size_t paragraphBegin = 0;
  while (true) {
    size_t paragraphEnd = text.find(U'\n', paragraphBegin);
    if (paragraphEnd == std::u32string::npos) paragraphEnd = text.size();
    size_t start = paragraphBegin;
    if (maxWidth <= 0.0f) {
      lines.push_back({start, TrimEnd(text, start, paragraphEnd)});
    } else {
      const size_t firstLine = lines.size();
      bool first = true;
      while (first || start < paragraphEnd) {
        first = false;
        size_t end = TrimEnd(text, start, paragraphEnd);
        if (end <= start || measure(start, end) <= maxWidth) {
          lines.push_back({start, end});
          break;
        }
        // Furthest break opportunity whose line still fits.
        size_t best = 0;
        for (size_t p = start + 1; p < paragraphEnd; ++p) {
          if (!allowed[p]) continue;
          if (measure(start, TrimEnd(text, start, p)) > maxWidth) break;
          best = p;
        }
        if (best == 0) {
          // Nothing fits: cut the word between characters, at least one per line.
          best = start + 1;
          while (best < end && measure(start, best + 1) <= maxWidth) ++best;
        }
        lines.push_back({start, TrimEnd(text, start, best)});
        start = best;
        while (start < paragraphEnd && IsSpace(text[start])) ++start;
      }
      if (lines.size() - firstLine >= 2) {
        KeepClosingRunWithItsWord(text, allowed, measure, maxWidth, lines[lines.size() - 2], lines.back());
      }
    }
    if (paragraphEnd >= text.size()) break;
    paragraphBegin = paragraphEnd + 1;
  }
  return lines;
}

}  // namespace engine
