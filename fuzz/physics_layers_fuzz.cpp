// Feeds arbitrary bytes to the physics-layer file reader (Physics/layers.json). A
// refused file changes nothing; an accepted one gives a symmetric collision matrix.
#include <cstdlib>

#include "engine/physics/physics_layers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::PhysicsLayers;
  (void)fuzz::ScratchFolder();
  PhysicsLayers layers;
  const int before = layers.revision();
  const uint32_t groundRow = layers.CollideRow(layers.NameToLayer("Ground"));
  if (!layers.LoadFromJson(fuzz::Text(data, size), "Physics/layers.json").ok()) {
    if (layers.revision() != before) std::abort();
    if (layers.CollideRow(layers.NameToLayer("Ground")) != groundRow) std::abort();
    return 0;
  }
  for (int a = 0; a < PhysicsLayers::kMaxLayers; ++a) {
    const std::string name = layers.LayerToName(a);
    if (!name.empty() && layers.NameToLayer(name) != a) std::abort();
    for (int b = 0; b < PhysicsLayers::kMaxLayers; ++b) {
      if (layers.Collide(a, b) != layers.Collide(b, a)) std::abort();
    }
  }
  return 0;
}
