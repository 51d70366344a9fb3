#include "engine/ui/font_cache.h"

#include <gtest/gtest.h>

#include "engine/ui/font_library.h"
#include "engine/ui/text_layout.h"

namespace engine {
namespace {

// The end of a run closes every font and SDL_ttf; text laid out before still draws
// afterwards, with fonts opened anew, instead of reaching for closed ones.
TEST(FontCacheTest, ShutdownClosesEveryFontAndLaterTextOpensThemAgain) {
  const FontFace& face = FontLibrary::Find(TextLanguage::JP, FontRole::Body);
  ASSERT_NE(FontCache::Get(face, 16), nullptr) << face.file;
  TextLayoutRequest request;
  request.text = "ゲームを終了しますか？";
  request.fontSize = 14.0f;
  request.language = TextLanguage::JP;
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

}  // namespace
}  // namespace engine
