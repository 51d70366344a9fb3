/*
 * Turns a label's text into styled runs, measured lines and, on request, a rasterised surface.
 * Build parses the markup, gives each character a font and script, groups characters into pieces
 * and breaks them into lines; Surface later draws those pieces. Measuring and drawing both go
 * through Measure, so line widths and pen positions agree. Pieces hold raw pointers to cached
 * fonts, so both steps compare the font cache's generation before relying on an earlier build.
 */
#include "engine/ui/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/font_cache.h"
#include "engine/ui/line_breaker.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

// Shared by all layouts, so no two builds have the same version, even in different labels. A
// texture stored under a label and version therefore cannot match a later build.
uint64_t gNextVersion = 1;

TTF_Font* AsFont(void* p) { return static_cast<TTF_Font*>(p); }

// ISO 15924 script of a character, for HarfBuzz; "Zyyy" (common) for digits and marks.
const char* ScriptOf(char32_t c) {
  // The results are string literals, so a piece can keep the pointer without owning it.
  if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)) return "Hang";
  if (c >= 0x3040 && c <= 0x309F) return "Hira";
  if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F)) return "Kana";
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0x20000 && c <= 0x3FFFF)) return "Hani";
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F)) return "Latn";
  return "Zyyy";
}

float HorizontalFactor(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1.0f;
    default: return 0.0f;
  }
}

// Pieces of different scripts can share one font, so its script and direction are set again before
// each measurement or rendering.
void PrepareFont(TTF_Font* font, const char* script) {
  // Common characters keep whatever script the font was last set to; that is harmless.
  if (std::string_view(script) != "Zyyy") TTF_SetFontScriptName(font, script);
  TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
}

}  // namespace

TextLayout::~TextLayout() { FreeSurface(); }

void TextLayout::FreeSurface() {
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
  surface_ = nullptr;
}

// Returns the pixel width of the characters in [begin, end), clipping the range to each piece and
// adding up the parts. With pieces [0,5) and [5,9), Measure(3, 7) sizes 3..5 in the first font and
// 5..7 in the second. A piece without a font adds nothing.
float TextLayout::Measure(size_t begin, size_t end) const {
  float width = 0.0f;
  for (const Piece& piece : pieces_) {
    size_t b = std::max(begin, piece.begin);
    size_t e = std::min(end, piece.end);
    if (b >= e || piece.font == nullptr) continue;
    std::string utf8 = Utf8::Encode(std::u32string_view(text_).substr(b, e - b));
    int w = 0;
    int h = 0;
    PrepareFont(AsFont(piece.font), piece.script);
    TTF_SizeUTF8(AsFont(piece.font), utf8.c_str(), &w, &h);
    width += static_cast<float>(w);
  }
  return width;
}

bool TextLayout::Build(const TextLayoutRequest& request) {
  // The generation is part of the check because an equal request is no use once the cached fonts
  // have been closed.
  if (built_ && request == request_ && fontGeneration_ == FontCache::Generation()) return false;
  built_ = true;
  fontGeneration_ = FontCache::Generation();
  request_ = request;
  ++buildCount_;
  version_ = gNextVersion++;
  // Drawing waits until Surface() is called, so a label that is only measured never pays for it.
  surfaceDirty_ = true;

  if (request.richText) {
    spans_ = RichText::Parse(request.text);
  } else {
    spans_.clear();
    if (!request.text.empty()) spans_.push_back(RichSpan{request.text, 1.0f, 0.0f, false, {}});
  }
  const FontFace& face = FontLibrary::Find(request.language, request.role);
  const FontFace& fallback = FontLibrary::Fallback(request.language);
  const TypeStyle& style = TypeStyles::For(request.role, request.language);
  // A font size of 0 takes the style's own size. The style's scale applies in both cases: size 20
  // at scale 0.9 gives 18.
  const float baseUnits = (request.fontSize > 0.0f ? request.fontSize : style.size) * style.sizeScale;
  // One outline width serves the whole label, taken from the base size even where spans are larger
  // or smaller.
  outline_ = TypeStyles::OutlinePixels(style, baseUnits * Ppu(), request.baseColor);
  text_.clear();
  pieces_.clear();
  for (size_t s = 0; s < spans_.size(); ++s) {
    const RichSpan& span = spans_[s];
    // A 90% span in a 20-unit label is 18 units, or 27 pixels at 1.5 pixels per unit, before
    // clamping.
    float units = span.absoluteSize > 0.0f ? span.absoluteSize * style.sizeScale : baseUnits * span.sizeScale;
    int px = FontCache::ClampSize(units * Ppu());
    TTF_Font* primary = FontCache::Get(face, px);
    TTF_Font* primaryRim = outline_ > 0 ? FontCache::Get(face, px, outline_) : nullptr;
    // The fallback face (a large CJK collection) is opened at this size only when a
    // character needs it: opening one costs milliseconds, and most labels never do.
    TTF_Font* backup = nullptr;
    bool backupOpen = false;
    auto Backup = [&]() {
      // The flag records the attempt, not its success, so a fallback that fails to open is not
      // tried again for each character.
      if (!backupOpen) backup = FontCache::Get(fallback, px);
      backupOpen = true;
      return backup;
    };
    for (char32_t c : Utf8::Decode(span.text)) {
      TTF_Font* font = primary;
      // The fallback is taken only if it really has the glyph. When neither face has it, the
      // primary stays and draws its own missing-glyph mark.
      if (c != U'\n' && primary != nullptr && TTF_GlyphIsProvided32(primary, c) == 0 && Backup() != nullptr &&
          TTF_GlyphIsProvided32(backup, c) != 0) {
        font = backup;
      }
      if (font == nullptr) font = Backup();
      // The rim must come from the same face and size as the letter, or the outline would not
      // follow its shape.
      TTF_Font* rim = font == primary ? primaryRim : (outline_ > 0 ? FontCache::Get(fallback, px, outline_) : nullptr);
      const char* script = ScriptOf(c);
      size_t index = text_.size();
      text_.push_back(c);
      // A piece grows while span, font and script fit. Line breaks stand alone in a piece, and
      // common characters join either side: in "A1" the digit joins the Latin piece, while a
      // Hangul letter after it starts a new one.
      bool extend = !pieces_.empty() && pieces_.back().span == static_cast<int>(s) &&
                    pieces_.back().font == font && c != U'\n' && text_[index - 1] != U'\n' &&
                    (std::string_view(script) == "Zyyy" || std::string_view(script) == pieces_.back().script ||
                     std::string_view(pieces_.back().script) == "Zyyy");
      if (extend) {
        pieces_.back().end = index + 1;
        // A piece that began with digits or marks takes the first real script that joins it, so
        // "1A" becomes Latin as a whole.
        if (std::string_view(pieces_.back().script) == "Zyyy") pieces_.back().script = script;
      } else {
        pieces_.push_back(Piece{index, index + 1, static_cast<int>(s), font, rim, script});
      }
    }
  }

  float wrap = request.wrapWidth > 0.0f ? request.wrapWidth * Ppu() : 0.0f;
  // A pixel of slack so a line measured exactly at the rect width is not wrapped by rounding.
  if (wrap > 0.0f) wrap += 1.0f;
  // The breaker measures through this callback, so text_ and pieces_ must be complete by now.
  auto ranges = LineBreaker::Break(
      text_, [this](size_t b, size_t e) { return Measure(b, e); }, wrap);
  TTF_Font* baseFont = FontCache::Get(face, FontCache::ClampSize(baseUnits * Ppu()));
  lines_.clear();
  width_ = 0.0f;
  height_ = 0.0f;
  for (const LineRange& range : ranges) {
    Line line;
    line.begin = range.begin;
    line.end = range.end;
    line.width = Measure(range.begin, range.end);
    float skip = 0.0f;
    float ascent = 0.0f;
    auto consider = [&](TTF_Font* font) {
      if (font == nullptr) return;
      skip = std::max(skip, static_cast<float>(TTF_FontLineSkip(font)));
      ascent = std::max(ascent, static_cast<float>(TTF_FontAscent(font)));
    };
    bool any = false;
    for (const Piece& piece : pieces_) {
      // An empty range is widened by one character, so a blank line such as [3,3) takes its height
      // from the piece at 3, often its own line break.
      if (piece.end > range.begin && piece.begin < std::max(range.end, range.begin + 1)) {
        consider(AsFont(piece.font));
        any = true;
      }
    }
    // A line with no piece, such as one after a final line break, still gets the label's base
    // height.
    if (!any) consider(baseFont);
    line.height = skip * request.lineSpacing;
    // Extra spacing is split evenly above and below. With a skip of 20 and spacing 1.5 the line is
    // 30 high and its baseline moves down by 5.
    line.ascent = ascent + (line.height - skip) * 0.5f;
    width_ = std::max(width_, line.width);
    height_ += line.height;
    lines_.push_back(line);
  }
  if (text_.empty()) height_ = 0.0f;
  return true;
}

std::string TextLayout::LineText(size_t i) const {
  if (i >= lines_.size()) return {};
  return Utf8::Encode(std::u32string_view(text_).substr(lines_[i].begin, lines_[i].end - lines_[i].begin));
}

SDL_Surface* TextLayout::Surface() {
  // This must come before any drawing, since the pieces would point to closed fonts. The rebuild
  // gives a new version, so callers read version() afterwards.
  if (built_ && fontGeneration_ != FontCache::Generation()) {
    const TextLayoutRequest again = request_;  // its fonts were closed: open them anew
    Build(again);
  }
  if (!surfaceDirty_) return surface_;
  // Cleared before the work, so an empty text or a failed surface returns null until the next
  // build instead of being tried on each call. The layout owns the surface and frees it.
  surfaceDirty_ = false;
  FreeSurface();
  const int pad = outline_;
  int w = static_cast<int>(std::ceil(width_));
  int h = static_cast<int>(std::ceil(height_));
  if (w <= 0 || h <= 0) return nullptr;
  // A text 100 pixels wide with an outline of 2 gets a surface 104 wide.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w + 2 * pad, h + 2 * pad, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_ == nullptr) return nullptr;
  SDL_FillRect(surface_, nullptr, 0);
  const TypeStyle& style = TypeStyles::For(request_.role, request_.language);
  const RichColor rimColor = style.outlineColor;
  float factor = HorizontalFactor(request_.alignment);
  // Two passes when outlined: every rim first, so no rim covers a neighbour's letters.
  for (int pass = pad > 0 ? 0 : 1; pass < 2; ++pass) {
    const bool rimPass = pass == 0;
    float top = static_cast<float>(pad);
    for (const Line& line : lines_) {
      // Rounded to whole pixels so that glyphs are not placed between them: a 50-pixel line
      // centred in 101 starts 26 in from the padding.
      float x = std::round((width_ - line.width) * factor) + static_cast<float>(pad);
      float baseline = top + line.ascent;
      for (const Piece& piece : pieces_) {
        size_t b = std::max(line.begin, piece.begin);
        size_t e = std::min(line.end, piece.end);
        if (b >= e || piece.font == nullptr) continue;
        TTF_Font* font = AsFont(piece.font);
        std::string utf8 = Utf8::Encode(std::u32string_view(text_).substr(b, e - b));
        const RichSpan& span = spans_[static_cast<size_t>(piece.span)];
        RichColor c = span.hasColor ? span.color : request_.baseColor;
        PrepareFont(font, piece.script);
        // Rendered in the rim pass too, because the rim is centred by the size of this picture.
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{c.r, c.g, c.b, c.a});
        if (glyphs != nullptr) {
          // Subtracting each font's own ascent puts pieces of different sizes on one baseline.
          SDL_Rect dst{static_cast<int>(x), static_cast<int>(std::round(baseline)) - TTF_FontAscent(font), glyphs->w,
                       glyphs->h};
          if (rimPass) {
            TTF_Font* rim = AsFont(piece.rim);
            SDL_Surface* edge = nullptr;
            if (rim != nullptr) {
              PrepareFont(rim, piece.script);
              // The rim takes the letter's alpha, so a half-transparent span has an equally faint
              // outline.
              edge = TTF_RenderUTF8_Blended(rim, utf8.c_str(), SDL_Color{rimColor.r, rimColor.g, rimColor.b, c.a});
            }
            if (edge != nullptr) {
              // The rim's picture is larger by the outline on each side: centre it on the glyphs.
              SDL_Rect at{dst.x - (edge->w - glyphs->w) / 2, dst.y - (edge->h - glyphs->h) / 2, edge->w, edge->h};
              SDL_SetSurfaceBlendMode(edge, SDL_BLENDMODE_BLEND);
              SDL_BlitSurface(edge, nullptr, surface_, &at);
              SDL_FreeSurface(edge);
            }
          } else {
            // Copy, not blend, onto the transparent surface (blending would darken the
            // edges); over a rim, blend.
            SDL_SetSurfaceBlendMode(glyphs, pad > 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_BlitSurface(glyphs, nullptr, surface_, &dst);
          }
          SDL_FreeSurface(glyphs);
        }
        // Advances by the measured width rather than the picture's, even if rendering failed, so
        // later pieces stay where the line width expects them.
        x += Measure(b, e);
      }
      top += line.height;
    }
  }
  return surface_;
}

}  // namespace engine
