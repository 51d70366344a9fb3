#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class GameObject;
class PhysicsLayers;
class Rigidbody2D;
class Scene;

// Settings of one scene's physics world. Units are world units (one tile = 1).
struct PhysicsWorldDef {
  // World units / s². Box2D's default downward pull.
  float gravityX = 0.0f;
  float gravityY = -9.81f;
  // Solver passes per step; more = stiffer stacks, cost grows linearly. Range 1..20.
  int velocityIterations = 8;
  int positionIterations = 3;
};

// One Box2D world per scene. The scene's frame loop calls, for every fixed step:
//   physics-step hooks -> Step(dt) -> DispatchContacts() -> sequences waiting for a step.
// Rigidbody2D and the colliders register themselves here when they are created; game
// code talks to the components and to the queries below, never to Box2D directly.
class PhysicsWorld {
 public:
  // Filters contacts by `layers`, which must outlive the world (the engine's table).
  explicit PhysicsWorld(const PhysicsLayers& layers, const PhysicsWorldDef& def = PhysicsWorldDef());
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Advances the simulation by dt seconds (the fixed step, 0.02 s). Before simulating it
  // pushes every body whose transform was moved by code, applies forces added since the
  // last step; afterwards it writes body poses back to the transforms and queues the
  // trigger begin-contacts of this step. Cost: Box2D step + O(bodies).
  void Step(float dt);

  // Delivers the queued trigger begin-contacts: OnTriggerContact(other) on every enabled
  // component of both objects, once per begin-contact. Objects destroyed or deactivated
  // since the step are skipped. Call after Step, outside Box2D callbacks, so handlers may
  // create, move or destroy bodies freely.
  void DispatchContacts();

  // Number of begin-contacts waiting for DispatchContacts.
  int PendingContactCount() const;

  // Colliders whose shape overlaps the circle / box and whose object's layer is in
  // layerMask (bit n = layer n). Sorted by creation order, so results are stable between
  // runs. Disabled colliders and inactive objects are never reported. Bodies moved by code
  // since the last step are synced first. Cost: AABB tree query + exact shape test.
  std::vector<Collider2D*> OverlapCircle(Vec2 center, float radius, uint32_t layerMask);
  std::vector<Collider2D*> OverlapBox(Vec2 center, Vec2 size, float angleDeg,
                                      uint32_t layerMask);
  // As OverlapBox, but tile map colliders are passed over before their shapes are tested
  // (the rest are tested exactly, in the same order): for callers that read the tiles from
  // the map itself and want only the objects in the box.
  std::vector<Collider2D*> OverlapBoxSkippingTileMaps(Vec2 center, Vec2 size, float angleDeg,
                                                      uint32_t layerMask);
  // True when at least one collider would be returned; stops at the first hit.
  bool AnyOverlapCircle(Vec2 center, float radius, uint32_t layerMask);
  bool AnyOverlapBox(Vec2 center, Vec2 size, float angleDeg, uint32_t layerMask);

  // Pushes transforms moved by code into their bodies now (Step and the queries do it).
  // With a scene tracked, only the bodies and colliders under the objects it reports as
  // moved are looked at (cost O(what moved), nothing when nothing did); a world without
  // one looks at every body and collider.
  void SyncTransforms();
  // The scene whose moved objects (Scene::TakeMovedObjects) drive SyncTransforms. The
  // scene that owns the world sets itself.
  void TrackMovesOf(Scene& scene);
  // The layer table the world filters by.
  const PhysicsLayers& layers() const;

  // The fixed step last passed to Step, seconds. Forces use it to turn into Δv.
  float LastStepSeconds() const;

  struct Impl;
  // For the physics components only.
  Impl& Internal() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
