#include "engine/resources/nrbf/nrbf_text.h"

#include <utf8cpp/utf8.h>

namespace engine::nrbf {
namespace {

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

}  // namespace

std::size_t FirstInvalidUtf8From(std::string_view text, std::size_t from) {
  if (from >= text.size()) return text.size();
  return static_cast<std::size_t>(utf8::find_invalid(text.begin() + static_cast<std::ptrdiff_t>(from), text.end()) -
                                  text.begin());
}

std::string SanitizeUtf8(std::string_view text, std::size_t firstBad) {
  // Each byte that does not start a valid sequence becomes one U+FFFD, as .NET's decoder
  // replaces them.
  std::string out(text.substr(0, firstBad));
  std::size_t i = firstBad;
  while (i < text.size()) {
    const std::size_t bad = FirstInvalidUtf8From(text, i);
    out.append(text, i, bad - i);
    if (bad == text.size()) break;
    out += kReplacementCharacter;
    i = bad + 1;
  }
  return out;
}

}  // namespace engine::nrbf
