#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// How the reader turns a stream's UTF-8 bytes into text, shared with readers that
// decode a known layout directly: each invalid sequence becomes U+FFFD, as .NET's
// decoder does.
namespace engine::nrbf {

// The first byte at or after `from` that does not start a valid UTF-8 sequence, or
// text.size().
std::size_t FirstInvalidUtf8From(std::string_view text, std::size_t from);

// The index of the first byte of `text` that does not start a valid UTF-8 sequence, or
// text.size(). Plain ASCII, the common case, takes one pass without branches per byte.
inline std::size_t FirstInvalidUtf8(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::uint64_t any = 0;
  std::size_t k = 0;
  for (; k + 8 <= text.size(); k += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + k, sizeof word);
    any |= word;
  }
  for (; k < text.size(); ++k) any |= static_cast<unsigned char>(text[k]);
  if ((any & kHighBits) == 0) return text.size();
  return FirstInvalidUtf8From(text, 0);
}

// `text` with every invalid UTF-8 sequence, from `firstBad` on, replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text, std::size_t firstBad);

}  // namespace engine::nrbf
