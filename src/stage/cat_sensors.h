#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class PhysicsLayers;
class PhysicsWorld;
class Transform;
}  // namespace engine

// The cat's marker children the sensors test at, as its template sets them.
struct CatMarkers {
  engine::GameObject* ceilingCheck = nullptr;           // "CeilingCheck"
  engine::GameObject* groundCheck = nullptr;            // "GroundCheck"
  engine::GameObject* returnCheckTop = nullptr;         // "ReturnCheckTop"
  engine::GameObject* returnCheckBottom = nullptr;      // "ReturnCheckBottom"
  engine::GameObject* returnCheckTopBack = nullptr;     // "ReturnCheckTopBack"
  engine::GameObject* returnCheckBottomBack = nullptr;  // "ReturnCheckBottomBack"
};

// The overlap tests the cat decides by, at its marker children, against the physics
// layers "Ground" and "Trap". A missing marker is logged once at start and its tests
// answer "nothing there".
class CatSensors {
 public:
  static constexpr float kGroundCheckRadius = 0.2f;  // units
  static constexpr float kReturnCheckRadius = 0.1f;  // units

  // Takes the six markers and the layer masks.
  void Attach(const CatMarkers& markers, const engine::PhysicsLayers& layers);

  bool OnGround(engine::PhysicsWorld& physics) const;
  // The ceiling box (size `range`, angle 0, at "CeilingCheck") on "Ground" / on "Trap".
  bool CeilingBlocked(engine::PhysicsWorld& physics, engine::Vec2 range) const;
  bool CeilingOnTrap(engine::PhysicsWorld& physics, engine::Vec2 range) const;
  // A wall ahead touches the front point while the back point is free; inside a gap where
  // both touch there is none. The crouching pair when `crouching`.
  bool WallAhead(engine::PhysicsWorld& physics, bool crouching) const;
  // Whether a box of `size` centred at `center` touches a trap.
  bool TrapAt(engine::PhysicsWorld& physics, engine::Vec2 center, engine::Vec2 size) const;

  engine::Transform* ceilingCheck = nullptr;          // centre of the ceiling test box
  engine::Transform* groundCheck = nullptr;           // centre of the ground test circle
  engine::Transform* returnCheckTop = nullptr;        // front point, standing
  engine::Transform* returnCheckBottom = nullptr;     // front point, crouching
  engine::Transform* returnCheckTopBack = nullptr;    // back point, standing
  engine::Transform* returnCheckBottomBack = nullptr; // back point, crouching

 private:
  uint32_t groundMask_ = 0;
  uint32_t trapMask_ = 0;
};
