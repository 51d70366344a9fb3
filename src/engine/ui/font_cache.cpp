/*
 * Opens fonts on demand and keeps them for reuse, starting SDL_ttf when needed. All access goes
 * through one static map, whose destructor closes what is left at process exit.
 */
#include "engine/ui/font_cache.h"

#include <cmath>
#include <set>

#include "engine/core/log.h"

namespace engine {

FontCache::OpenFonts::~OpenFonts() {
  for (auto& [key, font] : fonts) {
    if (font != nullptr) TTF_CloseFont(font);
  }
  fonts.clear();
  // SDL_ttf may already be stopped by Shutdown.
  if (TTF_WasInit() != 0) TTF_Quit();
}

std::map<std::tuple<std::string, int, int>, TTF_Font*>& FontCache::Fonts() {
  static OpenFonts open;
  return open.fonts;
}

int FontCache::ClampSize(float pixelSize) {
  // Rounds before clamping: 12.5 gives 13, while 2.6 gives 3 and is raised to 4.
  int size = static_cast<int>(std::lround(pixelSize));
  return size < kMinPixelSize ? kMinPixelSize : (size > kMaxPixelSize ? kMaxPixelSize : size);
}

TTF_Font* FontCache::Get(const FontFace& face, int pixelSize) {
  if (face.file.empty()) return nullptr;
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    Log::Error(std::string("Font : SDL_ttf could not start: ") + TTF_GetError());
    return nullptr;
  }
  auto key = std::make_tuple(face.file, face.index, pixelSize);
  auto& fonts = Fonts();
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
  if (font == nullptr) {
    static std::set<std::string> reported;
    if (reported.insert(face.file).second) {
      Log::Error("Font : could not open " + face.file + ": " + TTF_GetError());
    }
  } else {
    // Light hinting keeps Latin crisp without distorting CJK strokes.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  }
  // A failed open is stored as null too, so the file is not tried again until Clear.
  fonts.emplace(key, font);
  return font;
}

void FontCache::Clear() {
  for (auto& [key, font] : Fonts()) {
    if (font != nullptr) TTF_CloseFont(font);
  }
  Fonts().clear();
  // Tells holders of TTF_Font pointers that these are now invalid.
  ++generation_;
}

std::uint64_t FontCache::Generation() { return generation_; }

void FontCache::Shutdown() {
  // Fonts must be closed while SDL_ttf is still running.
  Clear();
  // TTF_Init counts its calls; one quit per init leaves it stopped.
  while (TTF_WasInit() != 0) TTF_Quit();
}

std::size_t FontCache::OpenCount() {
  std::size_t open = 0;
  // Null entries are remembered failures, not open fonts.
  for (const auto& [key, font] : Fonts()) open += font != nullptr ? 1 : 0;
  return open;
}

}  // namespace engine
