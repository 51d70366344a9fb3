#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

class PhysicsWorld;

enum class RigidbodyType2D {
  Dynamic,    // moved by gravity, forces and contacts
  Kinematic,  // moved by its velocity only; pushes dynamic bodies, is never pushed
  Static,     // does not move unless code moves the object
};

enum class ForceMode2D {
  Force,    // acts during the next step: Δv = F / m × step
  Impulse,  // changes the velocity at once: Δv = I / m
};

// A Box2D body that carries the object's colliders (its own and its descendants'
// that have no nearer body). The body's pose and the object's transform stay in step:
// code that moves the object moves the body before the next step or query; after a step
// the simulated pose is written back. Contacts need at least one dynamic body, as in
// Box2D: give a moving trigger a dynamic body with gravityScale 0 when it must meet
// static ones.
class Rigidbody2D : public Component {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  // Template fields; read when the body is created. Change them later through the
  // setters below.
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  // kg-like units, > 0. Forces divide by it. Independent of the collider sizes.
  float mass = 1.0f;
  // Multiplies world gravity for this body; 0 = floats.
  float gravityScale = 1.0f;
  // Velocity loss per second, ≥ 0 (Box2D damping).
  float linearDrag = 0.0f;
  float angularDrag = 0.05f;
  // True keeps the body upright whatever hits it.
  bool freezeRotation = false;

  void SetBodyType(RigidbodyType2D type);
  void SetMass(float massIn);
  void SetGravityScale(float scale);
  void SetFreezeRotation(bool freeze);

  // World units / s.
  Vec2 velocity() const;
  void SetVelocity(Vec2 velocityIn);
  // Degrees / s, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // Force: accumulates until the next step, which applies it at the centre and clears
  // it. Impulse: applied now. Ignored by kinematic and static bodies.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  // Force waiting for the next step.
  Vec2 pendingForce() const { return pendingForce_; }

  // Moves the body (and the object) to a world position now, like setting the transform.
  void MovePosition(Vec2 worldPosition);

  // Pose after the last step and the one before, so that drawing between steps can
  // blend them; both equal after code teleported the object.
  Vec2 previousPosition() const { return previousPosition_; }
  Vec2 currentPosition() const { return currentPosition_; }
  // Position at `fraction` (0..1) of the way from the previous step to the current one.
  Vec2 InterpolatedPosition(float fraction) const;
  float InterpolatedRotation(float fraction) const;  // degrees

  bool isAwake() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // For PhysicsWorld and the colliders only.
  struct Internal;

 private:
  friend struct Internal;

  void EnsureBody();
  void ApplyMass();
  void ReattachColliders();

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  int32_t worldSlot_ = -1;
  uint32_t seenChange_ = 0;
  bool gone_ = false;  // OnDestroy ran: colliders must not attach any more
  bool watching_ = false;  // counted as a transform watcher of its object
  Vec2 pendingForce_{};
  Vec2 previousPosition_{};
  Vec2 currentPosition_{};
  float previousRotation_ = 0.0f;
  float currentRotation_ = 0.0f;
};

}  // namespace engine
