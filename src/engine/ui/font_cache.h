#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/ui/font_library.h"

namespace engine {

// Open TTF fonts, one per (file, face index, pixel size, outline), for the whole process.
// SDL_ttf is started on first use; it needs no window, so text measures headless too.
// Sizes are rounded to whole pixels and clamped to kMinPixelSize…kMaxPixelSize.
// Cost: opening a face reads the font file (~10 ms for the CJK collection); later
// lookups are a map find. Not thread-safe: the UI runs on the main thread.
class FontCache {
 public:
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 512;

  // Null (logged once per face) when the file cannot be opened. `outline` > 0 gives a
  // separate font that renders only the rim of that many pixels around the glyphs.
  static TTF_Font* Get(const FontFace& face, int pixelSize, int outline = 0);
  static int ClampSize(float pixelSize);
  // Closes every font (before TTF_Quit; tests).
  static void Clear();

 private:
  static std::map<std::tuple<std::string, int, int, int>, TTF_Font*>& Fonts();
};

}  // namespace engine
