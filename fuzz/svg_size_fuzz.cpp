// Feeds arbitrary bytes to the SVG size reader: no input may crash, and a size it
// reads is positive and finite.
#include <cmath>
#include <cstdlib>

#include "engine/resources/resources.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto svg = engine::Resources::ParseSvgSize(fuzz::Text(data, size))) {
    if (!(svg->x > 0) || !(svg->y > 0) || !std::isfinite(svg->x) || !std::isfinite(svg->y)) std::abort();
  }
  return 0;
}
