#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

// The rich-text label. Understands the RichText markup (<size=90%>, <#909090>,
// </color>, </size>) and '\n' line breaks; wraps inside its rectangle's width; aligns
// by `alignment`. `font` names the label's role; the role gives the face, the outline
// and a size scale for its scene's text language (TypeStyles), and its size when
// `fontSize` is 0.
// Text outside colour tags takes `color`; the label's alpha (and its canvas groups')
// multiplies everything.
//
// Cost: the layout is redone only when the text, a field, the language or the pixel
// scale changed; otherwise a frame costs one request comparison and one texture draw.
class Text final : public Graphic {
 public:
  static constexpr float kDefaultFontSize = 14.0f;  // canvas units

  std::string text;
  float fontSize = kDefaultFontSize;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool supportRichText = true;
  // Wrap at the rect's width (true) or let lines run past it (false).
  bool wrap = true;
  FontRole font = FontRole::Body;

  Text();

  // Measured size of the text in canvas units, laid out at the current scale (without
  // a window: the 1280-pixel design width). Works headless.
  float preferredWidth();
  float preferredHeight();
  // The pixels per canvas unit the two above measure at: the canvas's scale once it has
  // been laid out, else that of the design view.
  float measureScale() const;
  // preferredWidth measured at a scale taken earlier (work put off keeps its numbers).
  float preferredWidthAt(float pixelsPerUnit);
  // The laid-out lines (after a draw or a measure).
  const TextLayout& layout() const { return layout_; }

  void Draw(UiDrawContext& context) override;

  // Lays out for `pixelsPerUnit` screen pixels per canvas unit.
  void UpdateLayout(float pixelsPerUnit);

 private:
  TextLayout layout_;
};

}  // namespace engine
