#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

// Base of the 2D colliders: one or more Box2D fixtures that follow the object.
//
// A collider joins the Rigidbody2D on its own object or on the nearest ancestor; without
// one it gets a static body of its own at the object's pose (it still follows the object
// when code moves it). The object's world scale (a flipped cat) and its place under the
// body's object are baked into the shapes; they are rebuilt when those change.
// The filter layer is the object's layer, read again before every step and query.
// Disabling the component or deactivating the object removes the fixtures; enabling
// puts them back (which starts new trigger contacts, as a fresh overlap should).
class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  // A trigger reports begin-contacts to both objects but never pushes. Set before the
  // collider is created, or through SetTrigger later.
  bool isTrigger = false;
  // Shape centre relative to the object, local units (scaled with the object).
  Vec2 offset{};
  // Box2D surface values, used by solid contacts. friction 0..1; bounciness 0..1.
  float friction = 0.0f;
  float bounciness = 0.0f;

  void SetTrigger(bool trigger);
  void SetOffset(Vec2 localOffset);

  // Increasing number given at creation; queries sort by it so results are stable.
  uint64_t creationId() const { return creationId_; }
  // The rigid body this collider moves with; null when it has a static body of its own.
  Rigidbody2D* attachedRigidbody() const { return attached_; }
  // The layer the collider filters and is found on.
  virtual int physicsLayer() const;
  // A TilemapCollider2D: many boxes on one static body (queries may pass over them).
  bool isTileMap() const { return tileMap_; }

  // World-space bounds of the fixtures, for tools and tests; empty rect when none.
  Rect bounds() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // For PhysicsWorld and Rigidbody2D only.
  struct Internal;

 protected:
  // Adds this collider's shapes through AddShape. `toBody` maps the object's local space
  // to the body's frame (including the object's world scale).
  virtual void BuildFixtures(const Affine2& toBody) = 0;
  // Creates one fixture of `shape` (in body coordinates) with this collider's settings.
  void AddShape(const b2Shape& shape);
  // Shapes changed (size, cells...): rebuild at once if live.
  void Rebuild();

  bool tileMap_ = false;  // set by TilemapCollider2D only

 private:
  friend struct Internal;

  void Attach();
  void DestroyFixtures();
  void CreateFixtures();
  Affine2 ToBody() const;

  PhysicsWorld* world_ = nullptr;
  Rigidbody2D* attached_ = nullptr;
  b2Body* ownBody_ = nullptr;  // static body when there is no rigid body
  b2Body* buildBody_ = nullptr;  // target of AddShape during BuildFixtures
  const b2FixtureDef* buildBase_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  uint64_t creationId_ = 0;
  int32_t worldSlot_ = -1;
  // What the fixtures were built from, to notice changes cheaply.
  uint32_t seenChange_ = 0;
  int builtLayer_ = -1;
  Affine2 builtToBody_{};
  bool live_ = false;  // created, enabled and active: fixtures exist
  bool builtHeard_ = false;  // the object had a trigger-contact hook when they were made
  bool watching_ = false;  // counted as a transform watcher of its object
};

}  // namespace engine
