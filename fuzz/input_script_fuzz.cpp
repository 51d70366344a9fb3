// Feeds arbitrary bytes to the input-script reader (--script) and to the recording
// header reader (--replay): no input may crash, a refused script says which line, and a
// recording names a stage number or none (0); the launcher checks that the stage exists.
#include <cstdlib>

#include "autoplay/stage_launcher.h"
#include "engine/input/input_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  std::string error;
  const auto script = engine::InputScript::Parse(text, "fuzz.script", error);
  if (!script && error.find("fuzz.script:") == std::string::npos) std::abort();
  const auto file = fuzz::ScratchFolder() / "recording.rec";
  fuzz::WriteFile(file, text);
  std::string cat;
  std::string goal;
  const int stage = StageLauncher::RecordedStage(file.string(), &cat, &goal);
  if (stage < 0) std::abort();
  return 0;
}
