#include "engine/ui/utf8.h"

#include <utf8cpp/utf8.h>

#include <iterator>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::u32string Utf8::Decode(std::string_view text) {
  // One U+FFFD per broken sequence, then a decode that can no longer fail.
  std::string valid;
  valid.reserve(text.size());
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid), kReplacement);
  std::u32string out;
  out.reserve(valid.size());
  utf8::unchecked::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
  return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
  // Surrogates and values past U+10FFFF have no UTF-8 form.
  const bool valid = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  utf8::unchecked::append(valid ? cp : kReplacement, std::back_inserter(out));
}

std::string Utf8::Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) Append(out, cp);
  return out;
}

}  // namespace engine
