/*
 * Checks how markup with size and colour tags is turned into styled spans of text. A table pairs
 * markup with the exact spans expected, built by two small helpers, and two further tests cover
 * absolute sizes and the removal of tags. Tags that are not understood stay in the text as they
 * were written, both when parsing and when stripping.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

RichSpan Plain(std::string text, float scale = 1.0f) {
  RichSpan s;
  s.text = std::move(text);
  s.sizeScale = scale;
  return s;
}

RichSpan Colored(std::string text, RichColor color, float scale = 1.0f) {
  RichSpan s = Plain(std::move(text), scale);
  // The flag marks a colour set by a tag, so a span without one differs from a span that was given
  // the default colour explicitly.
  s.hasColor = true;
  s.color = color;
  return s;
}

struct MarkupCase {
  const char* name;
  const char* markup;
  std::vector<RichSpan> spans;
};

class RichTextParse : public testing::TestWithParam<MarkupCase> {};

TEST_P(RichTextParse, GivesSpans) {
  EXPECT_EQ(RichText::Parse(GetParam().markup), GetParam().spans) << GetParam().markup;
}

const RichColor kYellow{0xff, 0xdf, 0x00, 0xff};
const RichColor kGrey{0x90, 0x90, 0x90, 0xff};

// Three-digit colours double each digit, so "#f00" is 255, 0, 0, and alpha is 255 unless given:
// "80" is 128. A percentage applies to the base size, so 200% inside 50% gives 2.0, not 1.0. Size
// and colour close independently: in "<size=50%><#f00>a</size>b</color>" the letter "b" is back at
// full size but still red.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    testing::Values(
        MarkupCase{"PlainText", "Hello", {Plain("Hello")}},
        MarkupCase{"Empty", "", {}},
        MarkupCase{"SizePercent", "a<size=90%>b</size>c", {Plain("a"), Plain("b", 0.9f), Plain("c")}},
        MarkupCase{"LongHexColour", "<#909090>grey</color>", {Colored("grey", kGrey)}},
        MarkupCase{"ShortHexColour", "<#f00>red</color>", {Colored("red", {255, 0, 0, 255})}},
        MarkupCase{"HexWithAlpha", "<#ff000080>x</color>", {Colored("x", {255, 0, 0, 128})}},
        MarkupCase{"ColorNameForm", "<color=#00ff00>g</color>", {Colored("g", {0, 255, 0, 255})}},
        MarkupCase{"PurchaseMessage",
                   "PURCHASE?\n<size=110%><#ffdf00>Cat</color></size>\n<size=90%><#909090>100  DIAMOND</color></size>",
                   {Plain("PURCHASE?\n"), Colored("Cat", kYellow, 1.1f), Plain("\n"),
                    Colored("100  DIAMOND", kGrey, 0.9f)}},
        MarkupCase{"NestedColourRestoresOuter", "<#f00>a<#0f0>b</color>c</color>",
                   {Colored("a", {255, 0, 0, 255}), Colored("b", {0, 255, 0, 255}),
                    Colored("c", {255, 0, 0, 255})}},
        MarkupCase{"PercentIsOfBaseNotCompounded", "<size=50%><size=200%>x</size></size>", {Plain("x", 2.0f)}},
        MarkupCase{"CloseOrderCrossed", "<size=50%><#f00>a</size>b</color>",
                   {Colored("a", {255, 0, 0, 255}, 0.5f), Colored("b", {255, 0, 0, 255})}},
        MarkupCase{"UnknownTagIsLiteral", "<b>bold</b>", {Plain("<b>bold</b>")}},
        MarkupCase{"BadHexIsLiteral", "<#ggg>x", {Plain("<#ggg>x")}},
        MarkupCase{"StrayCloseIsLiteral", "a</color>b", {Plain("a</color>b")}},
        MarkupCase{"LessThanInText", "1 < 2 and 3 > 2", {Plain("1 < 2 and 3 > 2")}},
        MarkupCase{"UnclosedTagIsLiteral", "a<size=90%", {Plain("a<size=90%")}},
        MarkupCase{"NegativeSizeIsLiteral", "<size=-5%>x", {Plain("<size=-5%>x")}},
        MarkupCase{"UnclosedOpenTagKeepsStyleToEnd", "<size=90%>abc", {Plain("abc", 0.9f)}},
        MarkupCase{"CjkInsideTags", "<#909090>가격</color>", {Colored("가격", kGrey)}}),
    [](const testing::TestParamInfo<MarkupCase>& p) { return p.param.name; });

TEST(RichText, AbsoluteSizeTag) {
  auto spans = RichText::Parse("<size=24>big</size>");
  ASSERT_EQ(spans.size(), 1u);
  // A size without a percent sign is stored in its own field, apart from the relative scale.
  EXPECT_FLOAT_EQ(spans[0].absoluteSize, 24.0f);
  EXPECT_EQ(spans[0].text, "big");
}

TEST(RichText, PlainTextDropsOnlyKnownTags) {
  // The italic tags survive because the parser does not know them; stripping follows the same rule
  // as parsing, so both agree on the visible text.
  EXPECT_EQ(RichText::PlainText("<size=90%><#909090>100</color></size> <i>x</i>"), "100 <i>x</i>");
}

}  // namespace
}  // namespace engine
