#pragma once

#include "engine/physics/collider_2d.h"

namespace engine {

// An axis-aligned box in the object's local space (it turns and scales with the object).
class BoxCollider2D : public Collider2D {
 public:
  // Width and height in local units, > 0. Default one tile.
  Vec2 size{1.0f, 1.0f};
  void SetSize(Vec2 localSize);

 protected:
  void BuildFixtures(const Affine2& toBody) override;
};

}  // namespace engine
