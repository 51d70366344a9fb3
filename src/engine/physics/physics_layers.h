#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace engine {

// The named physics layers and the matrix that says which layers touch.
//
// A layer is an index 0..31; in masks, bit n stands for layer n. Two matrices, both
// symmetric, both "everything touches" unless the table says otherwise:
//  - solid: do two solid (non-trigger) colliders push each other apart?
//  - contact: is a trigger contact reported when a trigger meets the other layer?
// That split lets the cat run through "Passing" objects while their triggers still fire.
//
// Each Engine owns one table and lends it to its scenes (Scene::physicsLayers()); the
// game loads it from the content file "Physics/layers.json" (format in LoadFromJson). A
// new table holds the standard names in the content file's order with everything
// touching, so tests and tools never see an empty table.
class PhysicsLayers {
 public:
  static constexpr int kMaxLayers = 32;
  // Returned by NameToLayer for an unknown name.
  static constexpr int kNoLayer = -1;
  // Every layer, for queries that want all.
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  PhysicsLayers();

  // Index of the layer, or kNoLayer (logged once per call) when the name is unknown.
  int NameToLayer(std::string_view name) const;
  // Name of a layer, "" for an unused index.
  std::string LayerToName(int layer) const;
  // Bits of the named layers; unknown names are logged and contribute nothing.
  uint32_t LayerMask(std::initializer_list<std::string_view> names) const;
  uint32_t LayerMask(const std::vector<std::string>& names) const;

  // Do solid colliders on these layers collide? Cost: one bit test.
  bool Collide(int layerA, int layerB) const;
  // Is a trigger contact between these layers reported? Cost: one bit test.
  bool Contact(int layerA, int layerB) const;
  // Per-layer bit rows, for the world's contact filter.
  uint32_t CollideRow(int layer) const;
  uint32_t ContactRow(int layer) const;

  // Replaces the table from JSON text:
  //   { "layers": ["Default", "Ground", ...],        // index = position, at most 32
  //     "noCollision": [["Player", "Passing"], ...],   // solid pairs that pass through
  //     "noContact":   [["UI", "Ground"], ...] }       // pairs that never meet at all
  // A pair in "noContact" is also solid-free. "*" as the second name means every layer.
  // On bad data logs "Physics layers error: <source>: <reason>", keeps the old table and
  // fails with "<source>: <reason>".
  Result<void> LoadFromJson(std::string_view text, std::string_view sourceName);
  Result<void> LoadFromFile(const std::string& path);

  // Bumped on every change of the table so that the world can refilter its fixtures.
  int revision() const { return revision_; }

 private:
  std::array<std::string, kMaxLayers> names_;
  std::array<uint32_t, kMaxLayers> collide_;
  std::array<uint32_t, kMaxLayers> contact_;
  int revision_ = 0;
};

// The mask of a fixed list of names, looked up again only when the table changes (or is
// another table): for masks wanted every step.
class LayerMaskCache {
 public:
  LayerMaskCache(std::initializer_list<std::string_view> names) : names_(names.begin(), names.end()) {}

  uint32_t Get(const PhysicsLayers& layers) {
    if (&layers != table_ || layers.revision() != revision_) {
      mask_ = layers.LayerMask(names_);
      table_ = &layers;
      revision_ = layers.revision();
    }
    return mask_;
  }

 private:
  std::vector<std::string> names_;
  const PhysicsLayers* table_ = nullptr;
  int revision_ = 0;
  uint32_t mask_ = 0;
};

}  // namespace engine
