#pragma once

#include "engine/physics/collider_2d.h"

namespace engine {

// A circle in the object's local space; a non-uniform scale uses the larger axis.
class CircleCollider2D : public Collider2D {
 public:
  // Local units, > 0.
  float radius = 0.5f;
  void SetRadius(float localRadius);

 protected:
  void BuildFixtures(const Affine2& toBody) override;
};

}  // namespace engine
