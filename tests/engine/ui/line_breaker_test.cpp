/*
 * Checks where text may be cut into lines and how UTF-8 is decoded and encoded. Most cases go
 * through one helper that decodes the text, breaks it with a width of one unit per character and
 * encodes the resulting ranges again, so an expected line can be counted by eye. Other tests read
 * the break opportunities and the raw ranges directly. All positions are indexes into the decoded
 * UTF-32 text, not bytes of the source string.
 */
#include "engine/ui/line_breaker.h"

#include <gtest/gtest.h>

#include "engine/ui/utf8.h"

namespace engine {
namespace {

// Every character is one unit wide, so widths are character counts.
std::vector<std::string> BreakMono(const std::string& text, float width) {
  std::u32string u = Utf8::Decode(text);
  // The breaker knows no font: it asks this callback for the width of characters b up to, but not
  // including, e. A real caller can measure glyphs here instead.
  auto lines = LineBreaker::Break(
      u, [](size_t b, size_t e) { return static_cast<float>(e - b); }, width);
  std::vector<std::string> out;
  // Ranges are half open, so the length is end minus begin; an empty range gives an empty string,
  // as for the middle line of "a\n\nb".
  for (const LineRange& line : lines) out.push_back(Utf8::Encode(u.substr(line.begin, line.end - line.begin)));
  return out;
}

struct BreakCase {
  const char* name;
  const char* text;
  float width;
  std::vector<std::string> lines;
};

class LineBreaking : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, GivesLines) {
  EXPECT_EQ(BreakMono(GetParam().text, GetParam().width), GetParam().lines) << GetParam().text;
}

// A width of 0 turns wrapping off and leaves only the hard breaks. With "hello world" at 8, eight
// characters reach into "world", so the break falls back to the space and the space belongs to
// neither line. With "あいセーブ" at 3, a cut after "セ" would start a line with "ー", so the break moves
// back before "セ" and gives "あい" and "セーブ".
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaking,
    testing::Values(
        BreakCase{"FitsOnOneLine", "hello world", 20, {"hello world"}},
        BreakCase{"WrapsAtSpace", "hello world", 8, {"hello", "world"}},
        BreakCase{"SpacesHangAndDropAtLineStart", "aa   bb", 3, {"aa", "bb"}},
        BreakCase{"KeepsAsManyWordsAsFit", "a b c d e f", 5, {"a b c", "d e f"}},
        BreakCase{"HardBreak", "one\ntwo", 0, {"one", "two"}},
        BreakCase{"HardBreakAndWrap", "one two\nthree", 5, {"one", "two", "three"}},
        BreakCase{"EmptyLineKept", "a\n\nb", 0, {"a", "", "b"}},
        BreakCase{"EmptyText", "", 10, {""}},
        BreakCase{"LongWordCutBetweenLetters", "abcdefgh", 3, {"abc", "def", "gh"}},
        BreakCase{"HyphenBreak", "well-known", 6, {"well-", "known"}},
        BreakCase{"NoWrapWhenWidthZero", "a b c", 0, {"a b c"}},
        BreakCase{"JapaneseBreaksBetweenCharacters", "ねこがはしる", 4, {"ねこがは", "しる"}},
        BreakCase{"ChineseBreaksBetweenHan", "猫在跑步很快", 4, {"猫在跑步", "很快"}},
        BreakCase{"NoLineStartWithClosingMark", "ねこがは。しる", 4, {"ねこが", "は。しる"}},
        // The lone "お" a greedy fill leaves takes the letter before along.
        BreakCase{"NoLineStartWithSmallKana", "あいうっえお", 3, {"あい", "うっ", "えお"}},
        BreakCase{"NoLineStartWithProlongedSoundMark", "あいセーブ", 3, {"あい", "セーブ"}},
        BreakCase{"NoLineEndWithOpeningMark", "あいう「えお", 4, {"あいう", "「えお"}},
        BreakCase{"KoreanKeepsWords", "고양이가 달린다", 5, {"고양이가", "달린다"}},
        BreakCase{"KoreanLongWordCut", "고양이고양이", 3, {"고양이", "고양이"}},
        BreakCase{"LatinThenHan", "Stage 猫猫猫", 7, {"Stage 猫", "猫猫"}},
        // A closing run never stands alone: it takes its word along.
        BreakCase{"ClosingRunTakesTheKanaRunBefore", "セーブしますか？", 7, {"セーブ", "しますか？"}},
        BreakCase{"CloudSaveQuestion", "進行状況をクラウドにセーブしますか？", 16,
                  {"進行状況をクラウドにセーブ", "しますか？"}},
        BreakCase{"ClosingRunInHanTakesTwoMore", "要將進度儲存到雲端嗎？", 10, {"要將進度儲存到", "雲端嗎？"}},
        BreakCase{"TwoLetterLastLineStays", "猫在跑步很快", 4, {"猫在跑步", "很快"}},
        BreakCase{"LatinShortLastWordStays", "Load it?", 7, {"Load", "it?"}},
        BreakCase{"EachParagraphKeepsItsClosingRun", "セーブしますか？\nセーブしますか？", 7,
                  {"セーブ", "しますか？", "セーブ", "しますか？"}}),
    [](const testing::TestParamInfo<BreakCase>& p) { return p.param.name; });

// The game's own questions, at every width a box could give them (from three letters a
// line): no line of one letter and its question mark.
TEST(LineBreaker, NoQuestionEndsOnALoneLetterAtAnyWidth) {
  const char* questions[] = {"ゲームを終了しますか？", "進行状況をクラウドにセーブしますか？",
                             "クラウドから進行状況をロードしますか？", "購入しますか？", "要結束遊戲嗎？",
                             "要將進度儲存到雲端嗎？", "要從雲端讀取進度嗎？", "要购买吗？"};
  for (const char* question : questions) {
    const std::u32string text = Utf8::Decode(question);
    // Each width stays below the text length, so the question cannot fit on one line and at least
    // two lines must come out.
    for (size_t width = 3; width < text.size(); ++width) {
      const std::vector<std::string> lines = BreakMono(question, static_cast<float>(width));
      ASSERT_GE(lines.size(), 2u) << question << " at " << width;
      // Sizes are compared after decoding, since one kana or Han character takes three bytes.
      // Three characters means at least two before the question mark: "要购买吗？" at 4 may not end in
      // "吗？".
      EXPECT_GE(Utf8::Decode(lines.back()).size(), 3u) << question << " at " << width << " ends in " << lines.back();
    }
  }
}

TEST(LineBreaker, OpportunitiesFollowTheUnicodeRules) {
  const std::u32string text = U"猫「ねこ」は well-known。";
  const std::vector<bool> allowed = LineBreaker::Opportunities(text);
  // Entry i tells whether a line may start at character i; the extra entry stands for the end of
  // the text.
  ASSERT_EQ(allowed.size(), text.size() + 1);
  // Gives the index of the first match. Each piece must occur in the text, because npos would
  // index far outside the vector.
  const auto at = [&](std::u32string_view piece) { return text.find(piece); };
  EXPECT_TRUE(allowed[at(U"「")]) << "before an opening mark";
  EXPECT_FALSE(allowed[at(U"ね")]) << "after an opening mark";
  EXPECT_FALSE(allowed[at(U"」")]) << "before a closing mark";
  EXPECT_TRUE(allowed[at(U"は")]);
  EXPECT_FALSE(allowed[at(U"ell")]) << "inside a word";
  EXPECT_TRUE(allowed[at(U"known")]) << "after a hyphen";
  EXPECT_FALSE(allowed[at(U"。")]);
  // Neither end of the text counts as an opportunity, as a break there would only make an empty
  // line.
  EXPECT_FALSE(allowed[0]);
  EXPECT_FALSE(allowed[text.size()]);
  EXPECT_TRUE(LineBreaker::CanBreakBefore(text, at(U"known")));
}

TEST(LineBreaker, RangesExcludeTrailingSpaceAndNewline) {
  std::u32string text = U"ab \ncd";
  auto lines = LineBreaker::Break(text, [](size_t b, size_t e) { return float(e - b); }, 0);
  ASSERT_EQ(lines.size(), 2u);
  // The space at 2 and the newline at 3 lie in neither range, so the second line starts at 4. Code
  // that joins the ranges does not get the original text back.
  EXPECT_EQ(lines[0], (LineRange{0, 2}));
  EXPECT_EQ(lines[1], (LineRange{4, 6}));
}

TEST(Utf8, RoundTripsAndReplacesBadBytes) {
  EXPECT_EQ(Utf8::Encode(Utf8::Decode("a가猫😺")), "a가猫😺");
  // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
  // one.
  EXPECT_EQ(Utf8::Decode("a\xff" "b"), U"a\uFFFDb");
  // A three-byte sequence cut off after two bytes gives one replacement character, not one for
  // each byte.
  EXPECT_EQ(Utf8::Decode("\xe3\x81"), U"\uFFFD");
  // One replacement per broken sequence; overlong forms and surrogates are not letters.
  const std::pair<const char*, std::u32string> broken[] = {
      {"\xe3\x81" "A", U"\uFFFDA"},
      {"\xc0\xaf", U"\uFFFD"},          // an overlong '/'
      {"\xed\xa0\x80" "b", U"\uFFFDb"},  // U+D800
      {"\xf4\x90\x80\x80", U"\uFFFD"},  // past U+10FFFF
      {"\x80\x80", U"\uFFFD\uFFFD"},     // stray continuation bytes
  };
  for (const auto& [text, decoded] : broken) EXPECT_EQ(Utf8::Decode(text), decoded) << text;
  // Encoding guards its side too: a lone surrogate in UTF-32 has no UTF-8 form and comes out as
  // U+FFFD.
  EXPECT_EQ(Utf8::Encode(U"a\xD800" "b"), "a\uFFFD" "b");
}

}  // namespace
}  // namespace engine
