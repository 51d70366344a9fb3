// Feeds arbitrary bytes to the sound definition reader (content/Sounds/*.synth): a
// definition is read or refused with a ParseError naming its line, nothing else.
#include <cstdlib>
#include <string>

#include "parse_error.h"
#include "parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    synth::Parser::Parse(text);
  } catch (const synth::ParseError& error) {
    if (error.line() < 0) std::abort();
  }
  return 0;
}
