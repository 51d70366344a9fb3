#pragma once

#include <string>
#include <string_view>

namespace engine {

// UTF-8 <-> UTF-32 for text layout. Invalid bytes decode to U+FFFD so a damaged
// translation still lays out.
struct Utf8 {
  static std::u32string Decode(std::string_view text);
  static std::string Encode(std::u32string_view text);
  static void Append(std::string& out, char32_t codepoint);
};

}  // namespace engine
