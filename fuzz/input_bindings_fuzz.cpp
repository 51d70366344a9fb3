// Feeds arbitrary bytes to the key-binding reader (input.json) and to the control-name
// parser. A document that is refused changes nothing; a control name that parses writes
// back to a name that parses to the same control.
#include <cstdlib>

#include "engine/input/input_bindings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  (void)fuzz::ScratchFolder();  // quiets the log
  const engine::InputBindings defaults = engine::InputBindings::Defaults();
  engine::InputBindings bindings = defaults;
  if (!bindings.ApplyJson(text, "input.json")) {
    for (const std::string& button : defaults.ButtonNames()) {
      if (bindings.Sources(button) != defaults.Sources(button)) std::abort();
    }
  }
  for (const std::string& button : bindings.ButtonNames()) {
    bindings.BindingLabel(button);
    for (const engine::InputSource& source : bindings.Sources(button)) source.Label();
  }
  if (const auto source = engine::InputSource::Parse(text)) {
    const auto again = engine::InputSource::Parse(source->ToString());
    if (!again || !(*again == *source)) std::abort();
    source->Label();
  }
  return 0;
}
