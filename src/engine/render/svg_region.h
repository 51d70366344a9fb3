#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Part of an SVG drawn on its own: the document again with a root whose viewBox is just
// that part, so the rasteriser fills a buffer the size of the part instead of the whole
// picture. A sprite that is a small part of a large sheet is rasterised this way.
class SvgRegion {
 public:
  // Reads the root element of `svg`. Nothing when it is not an SVG document or its
  // root gives no usable size.
  static std::optional<SvgRegion> Parse(std::string_view svg);

  // The document showing the part at (x, y, width, height) of the picture drawn at
  // `pixelsPerUnit` pixels per unit of the root's user space, as an SVG of exactly
  // width x height pixels.
  std::string Document(std::string_view svg, double pixelsPerUnit, int x, int y, int width, int height) const;

  // The root's user space: its viewBox, or its size in pixels when it has none.
  float viewX() const { return viewX_; }
  float viewY() const { return viewY_; }
  float viewWidth() const { return viewWidth_; }
  float viewHeight() const { return viewHeight_; }

 private:
  std::size_t rootBegin_ = 0;  // byte range of the root's start tag
  std::size_t rootEnd_ = 0;
  std::string keptAttributes_;  // every root attribute but the size, viewBox and aspect
  float viewX_ = 0, viewY_ = 0, viewWidth_ = 0, viewHeight_ = 0;
};

}  // namespace engine
