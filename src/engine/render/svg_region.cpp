/*
 * Locates the byte range of an SVG's root start tag, then builds new documents by replacing only
 * that tag. Expat runs no further than the first start tag, whose handler leaves the range, the
 * view box and the attributes to keep in a reader struct. Parse checks these and copies them into
 * the region. Document needs the very text Parse was given, because the stored range is byte
 * offsets into it.
 */
#include "engine/render/svg_region.h"

#include <expat.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/resources/resources.h"

namespace engine {

namespace {

struct RootReader {
  XML_Parser parser = nullptr;
  bool seen = false;
  bool isSvg = false;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string kept;
  std::optional<std::string> viewBox;
};

// Expat hands over attribute values with their entities decoded, so they are encoded again before
// going into the new tag. Apostrophes can stay, as the values are written between double quotes.
std::string Escaped(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& reader = *static_cast<RootReader*>(data);
  reader.seen = true;
  // The namespace stays on the name ("http://www.w3.org/2000/svg svg") only when the
  // parser is namespace-aware; this one is not, so a prefix shows as "x:svg".
  const char* local = std::strrchr(name, ':');
  reader.isSvg = std::strcmp(local != nullptr ? local + 1 : name, "svg") == 0;
  const XML_Index at = XML_GetCurrentByteIndex(reader.parser);
  const int count = XML_GetCurrentByteCount(reader.parser);
  if (at >= 0 && count > 0) {
    reader.begin = static_cast<std::size_t>(at);
    reader.end = reader.begin + static_cast<std::size_t>(count);
  }
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    const std::string_view key = attributes[i];
    if (key == "viewBox") reader.viewBox = attributes[i + 1];
    if (key == "width" || key == "height" || key == "viewBox" || key == "preserveAspectRatio") continue;
    reader.kept += " " + std::string(key) + "=\"" + Escaped(attributes[i + 1]) + "\"";
  }
  // Stopping for good makes XML_Parse report an error even on a good document, so Parse goes by
  // the reader's fields and not by the return value.
  XML_StopParser(reader.parser, XML_FALSE);
}

}  // namespace

std::optional<SvgRegion> SvgRegion::Parse(std::string_view svg) {
  RootReader reader;
  reader.parser = XML_ParserCreate("UTF-8");
  if (reader.parser == nullptr) return std::nullopt;
  XML_SetUserData(reader.parser, &reader);
  XML_SetStartElementHandler(reader.parser, &OnStart);
  XML_Parse(reader.parser, svg.data(), static_cast<int>(svg.size()), XML_TRUE);
  XML_ParserFree(reader.parser);
  if (!reader.seen || !reader.isSvg || reader.end <= reader.begin || reader.end > svg.size()) return std::nullopt;
  // A self-closing root draws nothing worth cutting into parts.
  if (svg[reader.end - 2] == '/') return std::nullopt;

  SvgRegion region;
  region.rootBegin_ = reader.begin;
  region.rootEnd_ = reader.end;
  region.keptAttributes_ = std::move(reader.kept);
  if (reader.viewBox) {
    std::istringstream in(*reader.viewBox);
    std::string token;
    float values[4];
    int n = 0;
    // Numbers may be parted by spaces or by a comma directly after the number: "0 0 24 24" and
    // "0,0,24,24" both give four values.
    while (n < 4 && in >> values[n]) {
      ++n;
      if (in.peek() == ',') in.get();
    }
    if (n != 4 || !(values[2] > 0.0f) || !(values[3] > 0.0f)) return std::nullopt;
    region.viewX_ = values[0];
    region.viewY_ = values[1];
    region.viewWidth_ = values[2];
    region.viewHeight_ = values[3];
  } else {
    const auto size = Resources::ParseSvgSize(svg);
    if (!size) return std::nullopt;
    region.viewWidth_ = size->x;
    region.viewHeight_ = size->y;
  }
  return region;
}

std::string SvgRegion::Document(std::string_view svg, double pixelsPerUnit, int x, int y, int width,
                                int height) const {
  // User units per pixel. At 2 pixels per unit, a part at x 10 and 100 wide gets a viewBox
  // starting 5 units right of viewX_ and 50 units wide.
  const double per = 1.0 / pixelsPerUnit;
  std::ostringstream root;
  root.precision(9);
  root << "<svg" << keptAttributes_ << " width=\"" << width << "\" height=\"" << height << "\" viewBox=\""
       << viewX_ + x * per << " " << viewY_ + y * per << " " << width * per << " " << height * per
       << "\" preserveAspectRatio=\"none\">";
  std::string out;
  out.reserve(svg.size() + 128);
  out.append(svg.substr(0, rootBegin_));
  out.append(root.str());
  out.append(svg.substr(rootEnd_));
  return out;
}

}  // namespace engine
