#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/font_library.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_language.h"

namespace engine {

// Where text sits inside its rectangle (rows: top, middle, bottom; columns: left,
// centre, right). Names and order as the content files write them.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Everything the look of a label depends on. Two equal requests give the same layout.
struct TextLayoutRequest {
  std::string text;
  bool richText = true;
  float fontSize = 14.0f;       // canvas units
  float pixelsPerUnit = 1.0f;   // screen pixels per canvas unit (glyphs rasterise at size × this)
  float wrapWidth = 0.0f;       // canvas units; <= 0: no wrapping
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;     // multiple of the font's line height
  FontRole role = FontRole::Body;
  TextLanguage language = TextLanguage::EN;
  RichColor baseColor;          // colour of the text outside colour tags
  bool operator==(const TextLayoutRequest&) const = default;
};

// Lays out rich text with SDL_ttf (HarfBuzz shaping) into lines and renders them into
// one surface. Characters the language's face lacks come from FontLibrary::Fallback.
// Build() with a request equal to the previous one does nothing, so an unchanged label
// costs one comparison per frame; the surface is rendered on first use after a change.
class TextLayout {
 public:
  struct Line {
    size_t begin = 0;  // codepoint range, as LineBreaker gives it
    size_t end = 0;
    float width = 0.0f;     // pixels
    float height = 0.0f;    // pixels, line spacing included
    float ascent = 0.0f;    // pixels from the line's top to its baseline
  };

  TextLayout() = default;
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // Returns true when the layout changed.
  bool Build(const TextLayoutRequest& request);
  const TextLayoutRequest& request() const { return request_; }

  // Size of the laid-out text in pixels / in canvas units.
  float pixelWidth() const { return width_; }
  float pixelHeight() const { return height_; }
  float preferredWidth() const { return width_ / Ppu(); }
  float preferredHeight() const { return height_ / Ppu(); }
  const std::vector<Line>& lines() const { return lines_; }
  // Text of line i without tags.
  std::string LineText(size_t i) const;

  // The rendered text (ARGB8888, transparent background, lines aligned horizontally as
  // the request says); null for an empty text or when no font could be opened.
  // Owned by the layout; valid until the next Build that changes it.
  SDL_Surface* Surface();
  // Changes whenever Surface() would give different pixels; unique across all layouts
  // of the process, so it can key cached textures.
  uint64_t version() const { return version_; }
  // Number of Build calls that actually re-laid the text (for tests and benches).
  unsigned buildCount() const { return buildCount_; }

 private:
  struct Piece {
    size_t begin = 0;
    size_t end = 0;
    int span = 0;
    void* font = nullptr;  // TTF_Font*
    const char* script = "Latn";
  };

  float Ppu() const { return request_.pixelsPerUnit > 0 ? request_.pixelsPerUnit : 1.0f; }
  float Measure(size_t begin, size_t end) const;
  void FreeSurface();

  TextLayoutRequest request_;
  bool built_ = false;
  std::uint64_t fontGeneration_ = 0;  // FontCache::Generation() when built
  std::vector<RichSpan> spans_;
  std::u32string text_;
  std::vector<Piece> pieces_;
  std::vector<Line> lines_;
  float width_ = 0.0f;
  float height_ = 0.0f;
  SDL_Surface* surface_ = nullptr;
  bool surfaceDirty_ = true;
  uint64_t version_ = 0;
  unsigned buildCount_ = 0;
};

}  // namespace engine
