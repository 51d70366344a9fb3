#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The named physics layers and the matrix that says which layers touch.
//
// A layer is an index 0..31; in masks, bit n stands for layer n. Two matrices, both
// symmetric, both "everything touches" unless the table says otherwise:
//  - solid: do two solid (non-trigger) colliders push each other apart?
//  - contact: is a trigger contact reported when a trigger meets the other layer?
// That split lets the cat run through "Passing" objects while their triggers still fire.
//
// The table is class-wide: the project has one, loaded from the content file
// "Physics/layers.json" (format in LoadFromJson). Until something is loaded the built-in
// table holds the standard names in the content file's order with everything touching,
// so tests and tools never see an empty table.
class PhysicsLayers {
 public:
  static constexpr int kMaxLayers = 32;
  // Returned by NameToLayer for an unknown name.
  static constexpr int kNoLayer = -1;

  // Index of the layer, or kNoLayer (logged once per call) when the name is unknown.
  static int NameToLayer(std::string_view name);
  // Name of a layer, "" for an unused index.
  static std::string LayerToName(int layer);
  // Bits of the named layers; unknown names are logged and contribute nothing.
  static uint32_t LayerMask(std::initializer_list<std::string_view> names);
  static uint32_t LayerMask(const std::vector<std::string>& names);
  // Every layer, for queries that want all.
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  // Do solid colliders on these layers collide? Cost: one bit test.
  static bool Collide(int layerA, int layerB);
  // Is a trigger contact between these layers reported? Cost: one bit test.
  static bool Contact(int layerA, int layerB);
  // Per-layer bit rows, for the world's contact filter.
  static uint32_t CollideRow(int layer);
  static uint32_t ContactRow(int layer);

  // Replaces the table from JSON text:
  //   { "layers": ["Default", "Ground", ...],        // index = position, at most 32
  //     "noCollision": [["Player", "Passing"], ...],   // solid pairs that pass through
  //     "noContact":   [["UI", "Ground"], ...] }       // pairs that never meet at all
  // A pair in "noContact" is also solid-free. "*" as the second name means every layer.
  // On bad data logs "Physics layers error: <source>: <reason>", keeps the old table and
  // returns false.
  static bool LoadFromJson(std::string_view text, std::string_view sourceName);
  static bool LoadFromFile(const std::string& path);
  // Back to the built-in table (tests call this to isolate themselves).
  static void ResetToBuiltIn();

  // Bumped on every change of the table so that the world can refilter its fixtures.
  static int Revision();
};

}  // namespace engine
