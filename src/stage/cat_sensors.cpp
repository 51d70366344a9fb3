/*
 * Answers the cat's questions about ground, ceiling, walls and traps with overlap tests on two
 * physics layers. Attach has to run first: it turns the marker objects into transforms and builds
 * both layer masks, which are 0 until then. The queries read the marker positions at the moment of
 * the call and change nothing here, so their order does not matter.
 */
#include "stage/cat_sensors.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"

namespace {

engine::Transform* MarkerChild(engine::GameObject* child, const char* name) {
  if (child == nullptr) {
    engine::Log::Error(std::string("Player: marker child \"") + name + "\" missing");
    return nullptr;
  }
  return &child->transform();
}

}  // namespace

void CatSensors::Attach(const CatMarkers& markers, const engine::PhysicsLayers& layers) {
  ceilingCheck = MarkerChild(markers.ceilingCheck, "CeilingCheck");
  groundCheck = MarkerChild(markers.groundCheck, "GroundCheck");
  returnCheckTop = MarkerChild(markers.returnCheckTop, "ReturnCheckTop");
  returnCheckBottom = MarkerChild(markers.returnCheckBottom, "ReturnCheckBottom");
  returnCheckTopBack = MarkerChild(markers.returnCheckTopBack, "ReturnCheckTopBack");
  returnCheckBottomBack = MarkerChild(markers.returnCheckBottomBack, "ReturnCheckBottomBack");
  groundMask_ = layers.LayerMask({"Ground"});
  trapMask_ = layers.LayerMask({"Trap"});
}

bool CatSensors::OnGround(engine::PhysicsWorld& physics) const {
  // The null test comes first, so a cat without this marker counts as airborne.
  return groundCheck != nullptr &&
         physics.AnyOverlapCircle(groundCheck->position().xy(), kGroundCheckRadius, groundMask_);
}

bool CatSensors::CeilingBlocked(engine::PhysicsWorld& physics, engine::Vec2 range) const {
  if (ceilingCheck == nullptr) return false;
  return physics.AnyOverlapBox(ceilingCheck->position().xy(), range, 0.0f, groundMask_);
}

bool CatSensors::CeilingOnTrap(engine::PhysicsWorld& physics, engine::Vec2 range) const {
  if (ceilingCheck == nullptr) return false;
  return physics.AnyOverlapBox(ceilingCheck->position().xy(), range, 0.0f, trapMask_);
}

// Both points of the pair are required, because without the back one a narrow gap could not be
// told from a wall.
bool CatSensors::WallAhead(engine::PhysicsWorld& physics, bool crouching) const {
  engine::Transform* front = crouching ? returnCheckBottom : returnCheckTop;
  engine::Transform* back = crouching ? returnCheckBottomBack : returnCheckTopBack;
  if (front == nullptr || back == nullptr) return false;
  return physics.AnyOverlapCircle(front->position().xy(), kReturnCheckRadius, groundMask_) &&
         !physics.AnyOverlapCircle(back->position().xy(), kReturnCheckRadius, groundMask_);
}

// The caller gives the place, so this works without markers but still needs the trap mask from
// Attach.
bool CatSensors::TrapAt(engine::PhysicsWorld& physics, engine::Vec2 center, engine::Vec2 size) const {
  return physics.AnyOverlapBox(center, size, 0.0f, trapMask_);
}
