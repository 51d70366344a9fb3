/*
 * Draws a text label by turning its fields into a layout request, letting TextLayout shape and
 * rasterise it, and drawing the result as one textured quad. Measuring and drawing share the same
 * layout, so a measure at another scale replaces the one used for drawing until the next Draw asks
 * for its own. The texture is looked up by label and layout version, so it is uploaded again only
 * after a rebuild or when the cache has none.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_draw.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

constexpr Vec2 kDesignView{1280.0f, 720.0f};  // pixels; the scale used before any layout
// A soft dark grey: readable on the light panels without the harshness of black.
constexpr Color kDefaultTextColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};

// Share of the free height that goes above the text: 0 puts it at the top, 1 at the bottom.
float VerticalFactor(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 1.0f;
    default: return 0.0f;
  }
}

float HorizontalFactor(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1.0f;
    default: return 0.0f;
  }
}

}  // namespace

ENGINE_REGISTER_COMPONENT(
    Text, Field("text", &Text::text), Field("fontSize", &Text::fontSize),
    Field("alignment", &Text::alignment,
          EnumNames<TextAnchor>{{"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
                                {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
                                {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                                {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
                                {"LowerRight", TextAnchor::LowerRight}}),
    Field("lineSpacing", &Text::lineSpacing), Field("supportRichText", &Text::supportRichText),
    Field("wrap", &Text::wrap), Field("color", &Text::color), Field("raycastTarget", &Text::raycastTarget),
    Field("font", &Text::font,
          EnumNames<FontRole>{{"Body", FontRole::Body},
                              {"Title", FontRole::Title},
                              {"Button", FontRole::Button},
                              {"Number", FontRole::Number},
                              {"Caption", FontRole::Caption}}));

// `color` is inherited from the base class, so its default is replaced here rather than by an
// initialiser.
Text::Text() { color = kDefaultTextColor; }

void Text::UpdateLayout(float pixelsPerUnit) {
  TextLayoutRequest request;
  request.text = text;
  request.richText = supportRichText;
  request.fontSize = fontSize;
  request.pixelsPerUnit = pixelsPerUnit;
  // A width of 0 tells the layout not to wrap.
  request.wrapWidth = wrap ? UiLayout::LocalRect(gameObject()).width : 0.0f;
  request.alignment = alignment;
  request.lineSpacing = lineSpacing;
  request.role = font;
  request.language = scene().textLanguage();
  // Adding 0.5 rounds to the nearest byte instead of cutting down. Alpha is fixed at 255 because
  // Draw applies the label's alpha as a tint, so fading a label does not rebuild its layout.
  request.baseColor = RichColor{static_cast<uint8_t>(Clamp01(color.r) * 255.0f + 0.5f),
                                static_cast<uint8_t>(Clamp01(color.g) * 255.0f + 0.5f),
                                static_cast<uint8_t>(Clamp01(color.b) * 255.0f + 0.5f), 255};
  // Cheap check first: building the request string copy is the only per-frame cost.
  layout_.Build(request);
}

float Text::measureScale() const {
  const float ppu = UiLayout::PixelsPerUnit(gameObject());
  // A scale of 1 or less gives way to the one computed for the design view.
  return ppu > 1.0f ? ppu : Canvas::ScaleFor(kDesignView);
}

float Text::preferredWidth() { return preferredWidthAt(measureScale()); }

float Text::preferredWidthAt(float pixelsPerUnit) {
  // The layout reports whatever it was last built for, so it must be brought up to date before its
  // width is read.
  UpdateLayout(pixelsPerUnit);
  return layout_.preferredWidth();
}

float Text::preferredHeight() {
  UpdateLayout(measureScale());
  return layout_.preferredHeight();
}

void Text::Draw(UiDrawContext& context) {
  if (text.empty()) return;
  Affine2 toScreen = context.ScreenToSdl() * transform().LocalToWorld();
  // The determinant is the area scale, so its root is the length scale: 2 by 2 gives 2. A mirrored
  // transform has a negative determinant, hence the absolute value. A collapsed one gives 0 and
  // draws nothing.
  float ppu = std::sqrt(std::fabs(toScreen.Determinant()));
  if (ppu <= 0.0f) return;
  // Whole pixels per unit step of 1/8 keep the layout stable under tiny scale jitter.
  UpdateLayout(std::round(ppu * 8.0f) / 8.0f);
  SDL_Surface* surface = layout_.Surface();
  if (surface == nullptr) return;
  // The version is read after Surface(), which may itself rebuild the layout and change it.
  SDL_Texture* texture = context.textures->FindBaked(this, layout_.version());
  if (texture == nullptr) {
    texture = SDL_CreateTextureFromSurface(context.renderer, surface);
    if (texture == nullptr) return;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    context.textures->StoreBaked(this, layout_.version(), texture);
  }
  Rect local = UiLayout::LocalRect(gameObject());
  // The surface was made at the rounded scale, so that scale converts it back to canvas units. At
  // a true scale of 1.53 the layout uses 1.5; a surface 150 pixels wide counts as 100 units, which
  // toScreen then stretches to 153 pixels.
  float ppuLayout = layout_.request().pixelsPerUnit;
  // Placed by the text's own size; the outline's padding hangs outside it.
  float pad = static_cast<float>(layout_.padding()) / ppuLayout;
  float w = static_cast<float>(surface->w) / ppuLayout - 2.0f * pad;
  float h = static_cast<float>(surface->h) / ppuLayout - 2.0f * pad;
  float x = local.x + (local.width - w) * HorizontalFactor(alignment);
  // Canvas y grows upwards, so the text hangs down from `top`. Text 20 high in a rect 40 high,
  // aligned to the middle, starts 10 below the upper edge. Text taller than the rect makes the
  // free height negative and sticks out on both sides when centred.
  float top = local.y + local.height - (local.height - h) * VerticalFactor(alignment);
  SpriteDraw::Source source;
  source.texture = texture;
  source.rect = SDL_FRect{0, 0, static_cast<float>(surface->w), static_cast<float>(surface->h)};
  // Span colours are already in the texture, so the tint stays white and carries only the alpha.
  Color tint{1.0f, 1.0f, 1.0f, color.a};
  SpriteDraw::Quad(context.renderer, source, toScreen, Rect{x - pad, top - h - pad, w + 2.0f * pad, h + 2.0f * pad},
                   SpriteDraw::ToSdl(tint, context.alpha));
}

}  // namespace engine
