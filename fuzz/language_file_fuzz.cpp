// Feeds arbitrary bytes to the language-file reader. It must never crash, and whatever
// it returns must be trimmed: no key is empty and no entry starts or ends with a blank.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/common.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEchoToConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  std::string error;
  const Common::TextTable table = Common::ParseLocalizedText(text, error);
  for (const auto& [key, value] : table) {
    if (key.empty() || Common::TrimText(key) != key || Common::TrimText(value) != value) std::abort();
  }
  // Without the mark nothing is read and nothing is wrong.
  if (size < 4 || text.substr(0, 3) != "\xEF\xBB\xBF") {
    if (!table.empty() || !error.empty()) std::abort();
  }
  return 0;
}
