// Feeds arbitrary bytes to the physics-layer file reader (Physics/layers.json). A
// refused file changes nothing; an accepted one gives a symmetric collision matrix.
#include <cstdlib>

#include "engine/physics/physics_layers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::PhysicsLayers;
  (void)fuzz::ScratchFolder();
  PhysicsLayers::ResetToBuiltIn();
  const int before = PhysicsLayers::Revision();
  const uint32_t groundRow = PhysicsLayers::CollideRow(PhysicsLayers::NameToLayer("Ground"));
  if (!PhysicsLayers::LoadFromJson(fuzz::Text(data, size), "Physics/layers.json")) {
    if (PhysicsLayers::Revision() != before) std::abort();
    if (PhysicsLayers::CollideRow(PhysicsLayers::NameToLayer("Ground")) != groundRow) std::abort();
    return 0;
  }
  for (int a = 0; a < PhysicsLayers::kMaxLayers; ++a) {
    const std::string name = PhysicsLayers::LayerToName(a);
    if (!name.empty() && PhysicsLayers::NameToLayer(name) != a) std::abort();
    for (int b = 0; b < PhysicsLayers::kMaxLayers; ++b) {
      if (PhysicsLayers::Collide(a, b) != PhysicsLayers::Collide(b, a)) std::abort();
    }
  }
  return 0;
}
