/*
 * Checks the text styles attached to font roles: their names, families, default sizes and the dark
 * outline around light text. The outline is tested twice, first as a rule that returns a pixel
 * count and then in the drawn surface, where dark pixels are counted. Requests are reused with one
 * field changed and built into a fresh layout, so a difference between two results comes from that
 * field.
 */
#include "engine/ui/type_style.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cmath>

#include "engine/ui/font_cache.h"
#include "engine/ui/font_library.h"
#include "engine/ui/text_layout.h"

namespace engine {
namespace {

TEST(TypeStyles, NamesRoundTripAndUnknownNamesAreRefused) {
  for (FontRole role : {FontRole::Body, FontRole::Title, FontRole::Button, FontRole::Number, FontRole::Caption}) {
    // The name lookup returns an optional, and an empty one never equals a role, so a failed
    // lookup fails the test too.
    EXPECT_EQ(TypeStyles::FromName(TypeStyles::Name(role)), role);
  }
  EXPECT_FALSE(TypeStyles::FromName("Heading").has_value());
}

// Every role of one language uses one family: the screens speak with one voice.
TEST(TypeStyles, EveryLatinRoleIsTheRoundedFaceAndCjkKeepsItsRegionalFace) {
  for (FontRole role : {FontRole::Body, FontRole::Title, FontRole::Button, FontRole::Number, FontRole::Caption}) {
    EXPECT_EQ(FontLibrary::WantedFamily(TextLanguage::EN, role), "Comfortaa") << TypeStyles::Name(role);
    EXPECT_EQ(FontLibrary::WantedFamily(TextLanguage::TC, role), "Noto Sans CJK TC") << TypeStyles::Name(role);
  }
}

struct OutlineCase {
  const char* name;
  FontRole role;
  RichColor color;
  bool outlined;
};

class OutlineRule : public testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineRule, LightTextOfOutlinedRolesGetsARim) {
  const OutlineCase& c = GetParam();
  // The width depends on both the role's style and the text colour; 0 means no outline.
  int px = TypeStyles::OutlinePixels(TypeStyles::For(c.role, TextLanguage::EN), 40.0f, c.color);
  EXPECT_EQ(px > 0, c.outlined) << px;
}

// White text gets a rim as a title but not as body text, so the role has to allow it. A title in
// brown gets none either, so the colour has to be light as well. Fully transparent text gets none,
// whatever its red, green and blue say.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineRule,
    testing::Values(OutlineCase{"WhiteTitleOnARibbon", FontRole::Title, {255, 255, 255, 255}, true},
                    OutlineCase{"CreamCountdownLabel", FontRole::Title, {0xff, 0xf4, 0xdc, 255}, true},
                    OutlineCase{"OrangeCountdownNumber", FontRole::Number, {0xff, 0xa5, 0x3d, 255}, true},
                    OutlineCase{"BrownTitleOnACreamPanel", FontRole::Title, {0x7a, 0x4a, 0x2a, 255}, false},
                    OutlineCase{"DarkButtonLabel", FontRole::Button, {0x4a, 0x34, 0x28, 255}, false},
                    OutlineCase{"WhiteBodyText", FontRole::Body, {255, 255, 255, 255}, false},
                    OutlineCase{"InvisibleText", FontRole::Button, {255, 255, 255, 0}, false}),
    [](const testing::TestParamInfo<OutlineCase>& test) { return std::string(test.param.name); });

// A white label's picture holds dark rim pixels around the letters and is wider by the
// rim on each side; the same label in dark brown has none.
TEST(TypeStyles, RimIsDrawnAroundLightTextOnly) {
  auto darkPixels = [](SDL_Surface* s) {
    int count = 0;
    for (int y = 0; y < s->h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        Uint8 r, g, b, a;
        // Channels are read through the surface's own format, so the count does not depend on
        // their order in memory.
        SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
        // Nearly opaque pixels only, which leaves out soft glyph edges. White letters are far
        // above the red and green limits, so what is counted comes from the rim.
        if (a > 200 && r < 120 && g < 100) ++count;
      }
    }
    return count;
  };
  TextLayoutRequest request;
  request.text = "STAGE 3";
  request.fontSize = 20.0f;
  request.pixelsPerUnit = 2.0f;
  request.role = FontRole::Title;
  request.baseColor = RichColor{255, 255, 255, 255};
  TextLayout light;
  light.Build(request);
  SDL_Surface* lit = light.Surface();
  ASSERT_NE(lit, nullptr);
  EXPECT_GT(light.padding(), 0);
  // The measured width leaves the rim out; only the surface grows. A text 100.2 pixels wide with a
  // padding of 3 gives 101 + 6 = 107.
  EXPECT_EQ(lit->w, static_cast<int>(std::ceil(light.pixelWidth())) + 2 * light.padding());
  EXPECT_GT(darkPixels(lit), 50);

  request.baseColor = RichColor{0x7a, 0x4a, 0x2a, 255};
  TextLayout dark;
  dark.Build(request);
  ASSERT_NE(dark.Surface(), nullptr);
  // No padding is reserved when there is no rim.
  EXPECT_EQ(dark.padding(), 0);
}

TEST(TypeStyles, ALabelWithoutASizeTakesItsRolesSize) {
  TextLayoutRequest request;
  request.text = "OK";
  request.pixelsPerUnit = 2.0f;
  request.role = FontRole::Caption;
  // A font size of 0 asks for the size of the role's style.
  request.fontSize = 0.0f;
  TextLayout byRole;
  byRole.Build(request);
  request.fontSize = TypeStyles::For(FontRole::Caption, TextLanguage::EN).size;
  TextLayout explicitSize;
  explicitSize.Build(request);
  // Without this, two empty layouts would pass the equality checks below.
  EXPECT_GT(byRole.pixelHeight(), 0.0f);
  EXPECT_FLOAT_EQ(byRole.pixelHeight(), explicitSize.pixelHeight());
  EXPECT_FLOAT_EQ(byRole.pixelWidth(), explicitSize.pixelWidth());
}

}  // namespace
}  // namespace engine
