// Feeds arbitrary bytes to the rich-text markup parser: no input may crash, the spans
// spell the plain text, none is empty, and no two neighbours share a style.
#include <cstdlib>

#include "engine/ui/rich_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view markup = fuzz::Text(data, size);
  const auto spans = engine::RichText::Parse(markup);
  std::string spelled;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].text.empty()) std::abort();
    if (i > 0 && spans[i].sizeScale == spans[i - 1].sizeScale && spans[i].absoluteSize == spans[i - 1].absoluteSize &&
        spans[i].hasColor == spans[i - 1].hasColor && (!spans[i].hasColor || spans[i].color == spans[i - 1].color)) {
      std::abort();
    }
    spelled += spans[i].text;
  }
  if (spelled != engine::RichText::PlainText(markup)) std::abort();
  return 0;
}
