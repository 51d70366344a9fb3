// Feeds arbitrary bytes to the cloud record reader. Whatever it accepts must write back
// to JSON that reads again to the same text, and must load into the store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/play_data_json.h"
#include "data/play_info.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEchoToConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  const PlayDataJsonResult result = PlayDataFromJson(text);
  if (!result.data) {
    if (result.error.empty()) std::abort();  // a failure must say why
    return 0;
  }
  const std::string written = PlayDataToJson(*result.data);
  const PlayDataJsonResult again = PlayDataFromJson(written);
  if (!again.data || PlayDataToJson(*again.data) != written) std::abort();

  PlayInfo::SetPlayData(*result.data);
  PlayInfo::GetPlayData();
  PlayInfo::Reset();
  return 0;
}
