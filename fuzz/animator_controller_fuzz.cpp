// Feeds arbitrary bytes to the controller parser and runs what parses: no input may
// crash, hang or trip the sanitizers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/animator_controller.h"
#include "engine/animation/animator_state_machine.h"

// Parsed input becomes a shared controller, its parameters are set once, and one state machine
// then runs 64 steps of 1/60 s, about 1.07 s in all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto controller = engine::AnimatorController::Parse(text, "fuzz.json", &error);
  if (!controller) return 0;
  // The parsed value is moved out here, so the parameter loop reads through shared, not
  // controller.
  auto shared = std::make_shared<const engine::AnimatorController>(std::move(*controller));
  engine::AnimatorStateMachine machine(shared);
  for (const auto& parameter : shared->Parameters()) {
    // All four setters run for each parameter whatever its declared type, so mismatched calls are
    // exercised too.
    machine.SetTrigger(parameter.name);
    machine.SetBool(parameter.name, true);
    machine.SetFloat(parameter.name, 1.0f);
    machine.SetInteger(parameter.name, 1);
  }
  float value = 0.0f;
  for (int frame = 0; frame < 64; ++frame) {
    machine.Advance(1.0f / 60.0f);
    // Results are dropped: these queries run after each step only to exercise their code.
    machine.CurrentFrameSlot();
    machine.NormalizedTime();
    machine.TrackValue(engine::AnimatorController::TrackProperty::Alpha, &value);
  }
  return 0;
}
