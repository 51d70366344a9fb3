/*
 * Checks text layout: measuring, wrapping, drawing and the decision when to lay out again. Most
 * tests fill a request, build a layout from it and read sizes, lines or pixels back; none of them
 * needs a window. The last test goes through a label component in a scene, whose measurements
 * trigger the layout when something has changed.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include "engine/ui/text_layout.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_test_scene.h"

namespace engine {
namespace {

TextLayoutRequest Request(std::string text, float wrapWidth = 0.0f) {
  TextLayoutRequest r;
  r.text = std::move(text);
  r.fontSize = 14.0f;
  // Fonts are laid out in pixels, but font size, wrap width and preferred size are in canvas
  // units; this factor converts between them.
  r.pixelsPerUnit = test::kPixelsPerUnit;
  r.wrapWidth = wrapWidth;
  return r;
}

TEST(TextLayout, MeasuresWithoutAWindow) {
  TextLayout layout;
  layout.Build(Request("Hello"));
  EXPECT_GT(layout.preferredWidth(), 20.0f);
  EXPECT_LT(layout.preferredWidth(), 60.0f);
  EXPECT_GT(layout.preferredHeight(), 14.0f);
  EXPECT_LT(layout.preferredHeight(), 24.0f);
}

TEST(TextLayout, SizeTagScalesItsSpan) {
  TextLayout small;
  TextLayout big;
  small.Build(Request("<size=50%>WWWW</size>"));
  big.Build(Request("<size=200%>WWWW</size>"));
  // 200% against 50% is a ratio of 4; the tolerance leaves room for glyph widths that do not scale
  // exactly.
  EXPECT_NEAR(big.preferredWidth() / small.preferredWidth(), 4.0f, 0.5f);
}

TEST(TextLayout, TagsTakeNoSpace) {
  TextLayout plain;
  TextLayout tagged;
  plain.Build(Request("100  DIAMOND"));
  tagged.Build(Request("<#909090>100  DIAMOND</color>"));
  EXPECT_FLOAT_EQ(plain.preferredWidth(), tagged.preferredWidth());
}

TEST(TextLayout, WrapsInsideTheWidthAndBreaksLines) {
  TextLayout layout;
  layout.Build(Request("Run jump and hide all the way home", 60.0f));
  ASSERT_GT(layout.lines().size(), 2u);
  EXPECT_LE(layout.preferredWidth(), 60.0f + 1.0f);
  // The same layout is built again without a wrap width, so the earlier lines must be gone and
  // only the newline breaks.
  layout.Build(Request("PURCHASE?\nCat"));
  ASSERT_EQ(layout.lines().size(), 2u);
  EXPECT_EQ(layout.LineText(0), "PURCHASE?");
  EXPECT_EQ(layout.LineText(1), "Cat");
}

TEST(TextLayout, JapaneseWrapsWithoutSpaces) {
  TextLayout layout;
  layout.Build(Request("ねこがはしるねこがはしるねこがはしる", 60.0f));
  EXPECT_GT(layout.lines().size(), 2u);
  // Line widths are in pixels, unlike the preferred width, so they are divided back into units
  // before being compared with the limit of 60 plus one for rounding.
  for (const auto& line : layout.lines()) EXPECT_LE(line.width / test::kPixelsPerUnit, 61.0f);
}

TEST(TextLayout, EqualRequestDoesNothing) {
  TextLayout layout;
  EXPECT_TRUE(layout.Build(Request("Stage 12")));
  uint64_t version = layout.version();
  // An equal request returns false and leaves version and build count alone, so a caller can ask
  // every frame and use the version to tell whether a picture is out of date.
  EXPECT_FALSE(layout.Build(Request("Stage 12")));
  EXPECT_EQ(layout.buildCount(), 1u);
  EXPECT_EQ(layout.version(), version);
  EXPECT_TRUE(layout.Build(Request("Stage 13")));
  EXPECT_NE(layout.version(), version);
}

TEST(TextLayout, RendersGlyphPixels) {
  TextLayout layout;
  layout.Build(Request("猫"));
  SDL_Surface* s = layout.Surface();
  ASSERT_NE(s, nullptr);
  int opaque = 0;
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by the pitch in bytes, as a row may be longer than its pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    // Alpha is taken from the top byte of a 32-bit pixel; a surface format with another channel
    // order would break this count.
    for (int x = 0; x < s->w; ++x) opaque += (row[x] >> 24) > 128 ? 1 : 0;
  }
  EXPECT_GT(opaque, 20);
}

TEST(Text, LabelRelaysOutWhenTheLanguageChanges) {
  Engine engine;
  GameObject& canvas = test::MakeCanvas(engine.scene());
  GameObject& g = test::MakeRect(engine.scene(), canvas, "Text_Title", {0, 0}, {200, 30});
  auto* text = g.AddComponent<Text>();
  text->text = "猫咪在奔跑";
  UiLayout::LayoutScene(engine.scene(), test::kView);
  engine.SetTextLanguage(TextLanguage::SC);
  float width = text->preferredWidth();
  EXPECT_GT(width, 40.0f);
  // Taken after the first measurement, so the language change to SC and its layout are already
  // counted.
  unsigned builds = text->layout().buildCount();
  // Called only for its effect: measuring is what would start a new layout.
  text->preferredWidth();
  EXPECT_EQ(text->layout().buildCount(), builds) << "unchanged: no new layout";
  engine.SetTextLanguage(TextLanguage::TC);
  text->preferredWidth();
  EXPECT_EQ(text->layout().buildCount(), builds + 1);
}

}  // namespace
}  // namespace engine
