#include "engine/physics/box_collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider2D, Field("isTrigger", &BoxCollider2D::isTrigger),
                          Field("offset", &BoxCollider2D::offset), Field("size", &BoxCollider2D::size),
                          Field("friction", &BoxCollider2D::friction),
                          Field("bounciness", &BoxCollider2D::bounciness));
namespace {

// Box2D rejects polygons thinner than its linear slop.
constexpr float kMinHalfExtent = 0.005f;  // world units

}  // namespace

void BoxCollider2D::SetSize(Vec2 localSize) {
  size = localSize;
  Rebuild();
}

void BoxCollider2D::BuildFixtures(const Affine2& toBody) {
  const Vec2 center = toBody.Apply(offset);
  // Axis lengths of the mapped box; the x axis gives its turn.
  const float scaleX = std::sqrt(toBody.a * toBody.a + toBody.b * toBody.b);
  const float scaleY = std::sqrt(toBody.c * toBody.c + toBody.d * toBody.d);
  const float angle = std::atan2(toBody.b, toBody.a);
  b2PolygonShape box;
  box.SetAsBox(std::max(std::fabs(size.x) * 0.5f * scaleX, kMinHalfExtent),
               std::max(std::fabs(size.y) * 0.5f * scaleY, kMinHalfExtent), ToB2(center), angle);
  AddShape(box);
}

}  // namespace engine
