#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/ui/font_library.h"

namespace engine {

// Open TTF fonts, one per (file, face index, pixel size), until the game's run ends
// (Shutdown; also at process exit). SDL_ttf is started on first use; it needs no window,
// so text measures headless too.
// Sizes are rounded to whole pixels and clamped to kMinPixelSize…kMaxPixelSize.
// Cost: opening a face reads the font file (~10 ms for the CJK collection); later
// lookups are a map find. Not thread-safe: the UI runs on the main thread.
class FontCache {
 public:
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 512;

  // Null (logged once per face) when the file cannot be opened.
  static TTF_Font* Get(const FontFace& face, int pixelSize);
  static int ClampSize(float pixelSize);
  // Closes every font (before TTF_Quit; tests).
  static void Clear();
  // Closes every font and stops SDL_ttf: the end of a run. A later Get starts again.
  static void Shutdown();
  // Fonts open now.
  static std::size_t OpenCount();
  // Changes whenever fonts are closed (Clear, Shutdown): a layout built before holds
  // fonts that are gone and must be laid out again.
  static std::uint64_t Generation();

 private:
  // The open fonts; closed when the process exits, whatever way it ends its run.
  struct OpenFonts {
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    ~OpenFonts();
  };
  static std::map<std::tuple<std::string, int, int>, TTF_Font*>& Fonts();
  static inline std::uint64_t generation_ = 0;
};

}  // namespace engine
