// Feeds arbitrary bytes to the cloud address reader and the redaction that guards the
// log: no input may crash, a refusal says why, and redacting twice changes nothing more.
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/cloud/cloud_url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  std::string error;
  const auto url = engine::CloudUrl::Parse(text, &error);
  if (!url && error.empty()) std::abort();
  if (url && url->Text() != text) std::abort();
  const std::string redacted = engine::CloudUrl::Redacted(text);
  if (engine::CloudUrl::Redacted(redacted) != redacted) std::abort();
  return 0;
}
