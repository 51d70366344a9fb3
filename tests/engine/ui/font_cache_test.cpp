#include "engine/ui/font_cache.h"

#include <gtest/gtest.h>

#include "engine/ui/font_library.h"
#include "engine/ui/text_layout.h"

namespace engine {
namespace {

TextLayoutRequest Request(const std::string& text, float fontSize, TextLanguage language) {
  TextLayoutRequest request;
  request.text = text;
  request.fontSize = fontSize;
  request.language = language;
  return request;
}

// The end of a run closes every font and SDL_ttf; text laid out before still draws
// afterwards, with fonts opened anew, instead of reaching for closed ones.
TEST(FontCacheTest, ShutdownClosesEveryFontAndLaterTextOpensThemAgain) {
  const FontFace& face = FontLibrary::Find(TextLanguage::JP, FontRole::Body);
  ASSERT_NE(FontCache::Get(face, 16), nullptr) << face.file;
  const TextLayoutRequest request = Request("ゲームを終了しますか？", 14.0f, TextLanguage::JP);
  TextLayout layout;
  layout.Build(request);
  ASSERT_GT(FontCache::OpenCount(), 0u);

  FontCache::Shutdown();
  EXPECT_EQ(FontCache::OpenCount(), 0u);
  EXPECT_EQ(TTF_WasInit(), 0);

  SDL_Surface* surface = layout.Surface();
  ASSERT_NE(surface, nullptr);
  EXPECT_GT(surface->w, 0);
  EXPECT_GT(FontCache::OpenCount(), 0u);
  EXPECT_FALSE(layout.Build(request)) << "laid out again once, then unchanged";
}

// An English label opens its own face only; the fallback (the CJK collection) is opened
// for a character the face lacks, and then that character is drawn with it.
TEST(FontCacheTest, TheFallbackFaceOpensOnlyForCharactersThatNeedIt) {
  FontCache::Clear();
  TextLayoutRequest request = Request("STAGE 12", 17.0f, TextLanguage::EN);
  TextLayout latin;
  latin.Build(request);
  const std::size_t latinFonts = FontCache::OpenCount();
  EXPECT_GE(latinFonts, 1u);
  const std::string& fallback = FontLibrary::Fallback(TextLanguage::EN).file;
  ASSERT_NE(fallback, FontLibrary::Find(TextLanguage::EN, FontRole::Body).file) << "no separate fallback to test";
  request.text = "STAGE 12 ねこ";
  TextLayout mixed;
  mixed.Build(request);
  EXPECT_GT(FontCache::OpenCount(), latinFonts) << "the kana need the fallback face";
  EXPECT_GT(mixed.pixelWidth(), latin.pixelWidth());
}

}  // namespace
}  // namespace engine
