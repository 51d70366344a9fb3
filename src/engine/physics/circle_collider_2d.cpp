/*
 * Maps a local circle into the body's frame and hands it to AddShape as one Box2D circle.
 */
#include "engine/physics/circle_collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CircleCollider2D, Field("isTrigger", &CircleCollider2D::isTrigger),
                          Field("offset", &CircleCollider2D::offset),
                          Field("radius", &CircleCollider2D::radius),
                          Field("friction", &CircleCollider2D::friction),
                          Field("bounciness", &CircleCollider2D::bounciness));

void CircleCollider2D::SetRadius(float localRadius) {
  // Live fixtures hold a baked radius, so a new value reaches them only through Rebuild.
  radius = localRadius;
  Rebuild();
}

void CircleCollider2D::BuildFixtures(const Affine2& toBody) {
  // These are the lengths of the matrix columns, which rotation leaves alone. Scale (2, 3) with
  // radius 0.5 gives 0.5 * 3 = 1.5.
  const float scaleX = std::sqrt(toBody.a * toBody.a + toBody.b * toBody.b);
  const float scaleY = std::sqrt(toBody.c * toBody.c + toBody.d * toBody.d);
  b2CircleShape circle;
  circle.m_p = ToB2(toBody.Apply(offset));
  circle.m_radius = std::fabs(radius) * std::max(scaleX, scaleY);
  AddShape(circle);
}

}  // namespace engine
