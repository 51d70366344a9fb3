#pragma once

// Private to src/engine/physics: the Box2D side of PhysicsWorld, shared by the
// components' .cpp files.

#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

// Component::watchKind of the physics components.
constexpr uint8_t kWatchBody = 1;
constexpr uint8_t kWatchCollider = 2;

struct Collider2D::Internal {
  static void SyncToTransform(Collider2D& collider);
  static void Reattach(Collider2D& collider);
  static void Release(Collider2D& collider) { collider.DestroyFixtures(); }
  static void Build(Collider2D& collider) { collider.CreateFixtures(); }
  // The world is going away: forget every Box2D pointer.
  static void Detach(Collider2D& collider);
  static bool IsLive(const Collider2D& collider) { return collider.live_; }
  static Rigidbody2D* Attached(const Collider2D& collider) { return collider.attached_; }
  static int Layer(const Collider2D& collider) { return collider.builtLayer_; }
  static int32_t Slot(const Collider2D& collider) { return collider.worldSlot_; }
  // Its object got its first trigger-contact hook after the fixtures were made: filter
  // them again, so that the pairs refused while nobody listened are found.
  static void NoteListener(Collider2D& collider);
};

struct Rigidbody2D::Internal {
  static b2Body* Body(Rigidbody2D& body);
  static void SyncToTransform(Rigidbody2D& body);
  static void BeforeStep(Rigidbody2D& body);
  static void AfterStep(Rigidbody2D& body);
  static void ApplyMass(Rigidbody2D& body) { body.ApplyMass(); }
  static void Detach(Rigidbody2D& body);
  static int32_t Slot(const Rigidbody2D& body) { return body.worldSlot_; }
};

// Filters by the layer matrix: triggers by the contact matrix, solid pairs by the
// collision matrix.
// A trigger pair is made only when one of the two objects has a trigger-contact hook
// (GameObject::hearsTriggerContacts), once the world follows a scene that reports new
// listeners: a sensor contact moves nothing, and one nobody hears only costs its
// overlap test every step (the parked flying coins lie on top of each other).
class LayerContactFilter : public b2ContactFilter {
 public:
  explicit LayerContactFilter(const PhysicsLayers& layers) : layers_(layers) {}
  bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
  bool skipUnheardTriggers = false;

 private:
  const PhysicsLayers& layers_;
};

// Queues trigger begin-contacts by collider id; delivery happens outside the step.
class TriggerContactQueue : public b2ContactListener {
 public:
  struct Pending {
    uint64_t a;
    uint64_t b;
  };
  void BeginContact(b2Contact* contact) override;
  std::vector<Pending> pending;
};

struct PhysicsWorld::Impl {
  Impl(const PhysicsLayers& layers, const PhysicsWorldDef& def);

  void AddBody(Rigidbody2D* body, int32_t& slot);
  void RemoveBody(int32_t& slot);
  uint64_t AddCollider(Collider2D* collider, int32_t& slot);
  void RemoveCollider(Collider2D* collider, int32_t& slot);

  const PhysicsLayers& layers;
  b2World world;
  LayerContactFilter filter;
  TriggerContactQueue contacts;
  PhysicsWorldDef def;
  std::vector<Rigidbody2D*> bodies;
  std::vector<int32_t*> bodySlots;
  std::vector<Collider2D*> colliders;
  std::vector<int32_t*> colliderSlots;
  std::unordered_map<uint64_t, Collider2D*> byId;
  uint64_t nextColliderId = 1;  // zero stays "no collider"
  int layersRevision = 0;
  uint64_t listenerSerial = 0;  // the scene's triggerListenerSerial last seen
  float lastStepSeconds = 0.0f;
  Scene* scene = nullptr;  // source of the moved objects, if any
  // Scratch of SyncTransforms, kept to reuse the memory.
  std::vector<GameObject*> moved;
  std::vector<GameObject*> walk;
  std::vector<Rigidbody2D*> movedBodies;
  std::vector<Collider2D*> movedColliders;
};

// Conversions between the engine's degrees and Box2D's radians.
inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

}  // namespace engine
