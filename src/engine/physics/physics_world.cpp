/*
 * Steps the Box2D world, hands trigger contacts to game objects and answers overlap queries. Moves
 * made by code are pushed into Box2D first, by Step and by the overlap queries alike, so both work
 * on current poses. While Box2D steps, the filter decides which pairs may touch and the listener
 * only queues collider ids; DispatchContacts later looks the ids up again and calls the objects. A
 * query narrows its candidates from Box2D's tree to a cheap box test and, where that leaves doubt,
 * to an exact distance test. Bodies and colliders live in unordered lists whose owners hold their
 * own slot numbers, which removal has to keep correct.
 */
#include "engine/physics/physics_world.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {
namespace {

Collider2D* ColliderOf(b2Fixture& fixture) {
  return reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer);
}

// Box2D's filter bits are 16 wide and we have 32 layers, so the layer lives on the
// collider (the fixture's user data) instead.
int LayerOf(b2Fixture& fixture) {
  const Collider2D* collider = ColliderOf(fixture);
  // The -1 of a fixture without a collider becomes an empty mask in CategoryOf, so such a fixture
  // matches no query mask and no layer row.
  return collider == nullptr ? -1 : Collider2D::Internal::Layer(*collider);
}

uint32_t CategoryOf(b2Fixture& fixture) {
  const int layer = LayerOf(fixture);
  // Layer 3 gives 1u << 3 = 8. The negative case must be caught first, because shifting by a
  // negative count is undefined, and the unsigned 1u keeps layer 31 well defined.
  return layer < 0 ? 0u : 1u << layer;
}

// Overlap of two shapes without Box2D's polygon skin, so a query box that only touches
// the ground's face within a hair does not count, while circles keep their radius.
bool ShapesOverlap(const b2Shape& query, const b2Transform& queryXf, b2Fixture& fixture,
                   int32 child) {
  b2DistanceInput input;
  input.proxyA.Set(&query, 0);
  input.proxyB.Set(fixture.GetShape(), child);
  input.transformA = queryXf;
  input.transformB = fixture.GetBody()->GetTransform();
  input.useRadii = false;
  b2SimplexCache cache;
  // b2Distance reads the cache as a starting guess; a count of zero tells it to start afresh.
  cache.count = 0;
  b2DistanceOutput output;
  b2Distance(&output, &cache, &input);
  // With useRadii off, the distance is measured between cores, so only circle radii are added
  // back. A circle of radius 0.5 whose centre is 0.4 from a box face overlaps, as 0.4 < 0.5. The
  // small epsilon matters for two polygons: when they intersect the distance is 0 and the radii
  // are 0, and a bare 0 < 0 would report no overlap.
  const float radii = (query.GetType() == b2Shape::e_circle ? query.m_radius : 0.0f) +
                      (fixture.GetType() == b2Shape::e_circle ? fixture.GetShape()->m_radius : 0.0f);
  return output.distance < radii + 10.0f * b2_epsilon;
}

// The box about a shape's core (a polygon's vertices without its skin, a circle's
// centre) in world space, for child 0 (what ShapesOverlap tests).
b2AABB CoreBox(const b2Shape& shape, const b2Transform& xf) {
  b2AABB box;
  if (shape.GetType() == b2Shape::e_polygon) {
    const auto& polygon = static_cast<const b2PolygonShape&>(shape);
    // Starting from a real vertex rather than from the origin keeps the origin out of the box when
    // the polygon lies far from it.
    box.lowerBound = box.upperBound = b2Mul(xf, polygon.m_vertices[0]);
    for (int32 i = 1; i < polygon.m_count; ++i) {
      const b2Vec2 v = b2Mul(xf, polygon.m_vertices[i]);
      box.lowerBound = b2Min(box.lowerBound, v);
      box.upperBound = b2Max(box.upperBound, v);
    }
  } else if (shape.GetType() == b2Shape::e_circle) {
    // The box shrinks to a single point; callers add the radius themselves, as QuickOverlap does
    // in its sum of radii.
    box.lowerBound = box.upperBound = b2Mul(xf, static_cast<const b2CircleShape&>(shape).m_p);
  } else {
    shape.ComputeAABB(&box, xf, 0);  // edges and chains: their own box, skin and all
  }
  return box;
}

// Whether the exact test can be left out: a query and a fixture whose cores lie farther
// apart than the circles' radii (and more than rounding) never overlap; a fixture whose
// core lies inside an upright query box always does. Anything nearer is tested exactly.
enum class Quick { No, Yes, Test };
Quick QuickOverlap(const b2AABB& query, float queryRadius, bool uprightBox, b2Fixture& fixture) {
  const b2Shape& shape = *fixture.GetShape();
  const b2AABB core = CoreBox(shape, fixture.GetBody()->GetTransform());
  const float radii = queryRadius + (shape.GetType() == b2Shape::e_circle ? shape.m_radius : 0.0f);
  constexpr float kRounding = 1e-3f;  // world units, far above GJK's error at these sizes
  // The larger of the separations along x and y, negative when the boxes overlap. The cores are at
  // least this far apart, so a large gap is proof enough. With a query spanning x 0 to 2 and a
  // core spanning 2.7 to 3 at the same height, the gap is 0.7: radii of 0.5 give No, radii of 1
  // give Test.
  const float gap = std::max(std::max(query.lowerBound.x - core.upperBound.x, core.lowerBound.x - query.upperBound.x),
                             std::max(query.lowerBound.y - core.upperBound.y, core.lowerBound.y - query.upperBound.y));
  if (gap > radii + kRounding) return Quick::No;
  // Only an upright box fills its own bounding box, so only then does lying inside the bounds mean
  // lying inside the shape. For a query from 0 to 2, a core from 0.5 to 1.5 on both axes is a Yes,
  // while one starting at 0.0005 is within the rounding margin and goes to the exact test.
  if (uprightBox && shape.GetType() != b2Shape::e_edge && shape.GetType() != b2Shape::e_chain &&
      core.lowerBound.x > query.lowerBound.x + kRounding && core.upperBound.x < query.upperBound.x - kRounding &&
      core.lowerBound.y > query.lowerBound.y + kRounding && core.upperBound.y < query.upperBound.y - kRounding) {
    return Quick::Yes;
  }
  return Quick::Test;
}

// Whether a query shape is a box with upright sides.
bool IsUprightBox(const b2Shape& shape) {
  if (shape.GetType() != b2Shape::e_polygon) return false;
  const auto& polygon = static_cast<const b2PolygonShape&>(shape);
  if (polygon.m_count != 4) return false;
  for (int32 i = 0; i < 4; ++i) {
    // An upright side has a normal with one component exactly zero. A box turned by 90 degrees may
    // keep a tiny remainder from the cosine and be turned down here; that costs it the Yes
    // shortcut but does not change the result.
    if (polygon.m_normals[i].x != 0.0f && polygon.m_normals[i].y != 0.0f) return false;
  }
  return true;
}

// Collects colliders whose fixtures overlap a query shape.
class OverlapCollector : public b2QueryCallback {
 public:
  OverlapCollector(const b2Shape& shape, uint32_t mask, bool stopAtFirst, bool skipTileMaps)
      : shape_(shape), mask_(mask), stopAtFirst_(stopAtFirst), skipTileMaps_(skipTileMaps) {
    // Query shapes are built with their world position and angle already in their vertices or
    // centre, so the transform has to be the identity.
    transform_.SetIdentity();
    queryCore_ = CoreBox(shape, transform_);
    queryRadius_ = shape.GetType() == b2Shape::e_circle ? shape.m_radius : 0.0f;
    uprightBox_ = IsUprightBox(shape);
  }

  // Called by Box2D for each candidate fixture; returning true continues the search and false ends
  // it. The cheap rejections by collider, tile map and layer come before any geometry.
  bool ReportFixture(b2Fixture* fixture) override {
    Collider2D* collider = ColliderOf(*fixture);
    if (collider == nullptr) return true;
    if (skipTileMaps_ && collider->isTileMap()) return true;
    if ((CategoryOf(*fixture) & mask_) == 0) return true;
    const Quick quick = QuickOverlap(queryCore_, queryRadius_, uprightBox_, *fixture);
    if (quick == Quick::No || (quick == Quick::Test && !ShapesOverlap(shape_, transform_, *fixture, 0))) return true;
    any = true;
    if (stopAtFirst_) return false;  // the caller wants a yes or no: nothing to keep
    found.push_back(collider);
    return true;
  }

  std::vector<Collider2D*> found;
  bool any = false;

 private:
  // Held by reference, so the shape must outlive the collector. The temporaries passed to Query
  // and QueryAny last until those calls return, which is long enough.
  const b2Shape& shape_;
  b2Transform transform_;
  b2AABB queryCore_;
  float queryRadius_ = 0.0f;
  bool uprightBox_ = false;
  uint32_t mask_;
  bool stopAtFirst_;
  bool skipTileMaps_;
};

// Runs `collector` over the fixtures whose boxes meet the query shape's.
void Collect(b2World& world, const b2Shape& shape, OverlapCollector& collector) {
  b2AABB box;
  b2Transform identity;
  identity.SetIdentity();
  // This box includes the radius or skin, and Box2D's tree stores enlarged boxes, so the
  // candidates can include fixtures clear of the shape. The collector makes the final decision.
  shape.ComputeAABB(&box, identity, 0);
  world.QueryAABB(&collector, box);
}

// True when some collider overlaps; stops at the first.
bool QueryAny(b2World& world, const b2Shape& shape, uint32_t mask) {
  OverlapCollector collector(shape, mask, true, false);
  Collect(world, shape, collector);
  return collector.any;
}

std::vector<Collider2D*> Query(b2World& world, const b2Shape& shape, uint32_t mask,
                               bool skipTileMaps = false) {
  OverlapCollector collector(shape, mask, false, skipTileMaps);
  Collect(world, shape, collector);
  auto& found = collector.found;
  // The tree reports hits in no useful order. Sorting by creation id makes the order repeatable
  // and also puts repeats of one collider side by side, which std::unique needs: ids 7, 3, 7
  // become 3, 7, 7 and then 3, 7.
  std::sort(found.begin(), found.end(), [](const Collider2D* a, const Collider2D* b) {
    return a->creationId() < b->creationId();
  });
  // A tile map reports one hit per merged box.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

b2PolygonShape QueryBox(Vec2 center, Vec2 size, float angleDeg) {
  b2PolygonShape box;
  // Box2D refuses degenerate polygons; a zero-size query becomes a tiny box.
  constexpr float kMinHalfExtent = 1e-4f;  // world units
  // SetAsBox takes half extents, while size is the full width and height. A size of (2, -1) gives
  // halves of 1 and 0.5, the sign being dropped.
  box.SetAsBox(std::max(std::fabs(size.x) * 0.5f, kMinHalfExtent),
               std::max(std::fabs(size.y) * 0.5f, kMinHalfExtent), ToB2(center),
               angleDeg * kDegToRad);
  return box;
}

b2CircleShape QueryCircle(Vec2 center, float radius) {
  b2CircleShape circle;
  circle.m_p = ToB2(center);
  // A negative radius is treated as zero, which makes the query a test of the centre point.
  circle.m_radius = std::max(radius, 0.0f);
  return circle;
}

}  // namespace

bool LayerContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
  const int layerA = LayerOf(*fixtureA);
  if (layerA < 0) return false;
  // One sensor is enough to make the pair a trigger pair, judged by the contact matrix instead of
  // the collision matrix.
  const uint32_t row = (fixtureA->IsSensor() || fixtureB->IsSensor())
                           ? layers_.ContactRow(layerA)
                           : layers_.CollideRow(layerA);
  // A fixture B without a collider has category 0 and is refused here, so both ColliderOf results
  // below are non-null.
  if ((row & CategoryOf(*fixtureB)) == 0) return false;
  if (!skipUnheardTriggers || (!fixtureA->IsSensor() && !fixtureB->IsSensor())) return true;
  return ColliderOf(*fixtureA)->gameObject().hearsTriggerContacts() ||
         ColliderOf(*fixtureB)->gameObject().hearsTriggerContacts();
}

// Runs inside the Box2D step, while the world is locked. Ids are stored instead of pointers
// because a collider may be gone before delivery, and a stale id simply fails its lookup. Box2D
// reports per pair of fixtures, so colliders made of several fixtures can queue the same pair more
// than once.
void TriggerContactQueue::BeginContact(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  if (!a->IsSensor() && !b->IsSensor()) return;
  const Collider2D* colliderA = ColliderOf(*a);
  const Collider2D* colliderB = ColliderOf(*b);
  if (colliderA == nullptr || colliderB == nullptr || colliderA == colliderB) return;
  pending.push_back({colliderA->creationId(), colliderB->creationId()});
}

PhysicsWorld::Impl::Impl(const PhysicsLayers& layersIn, const PhysicsWorldDef& defIn)
    : layers(layersIn), world(b2Vec2(defIn.gravityX, defIn.gravityY)), filter(layersIn), def(defIn) {
  // Box2D keeps raw pointers to the filter and the listener, so an Impl must stay at one address;
  // PhysicsWorld holds it through a unique_ptr.
  world.SetContactFilter(&filter);
  world.SetContactListener(&contacts);
  layersRevision = layers.revision();
}

// The address of the caller's slot variable is kept so that RemoveBody can rewrite it later. The
// variable must therefore stay where it is for as long as the body is registered.
void PhysicsWorld::Impl::AddBody(Rigidbody2D* body, int32_t& slot) {
  slot = static_cast<int32_t>(bodies.size());
  bodies.push_back(body);
  bodySlots.push_back(&slot);
}

// Removing slot 0 from [A, B, C] moves C into index 0, sets C's own slot to 0 and leaves [C, B]. A
// negative slot means not registered, so a second removal does nothing.
void PhysicsWorld::Impl::RemoveBody(int32_t& slot) {
  if (slot < 0) return;
  const auto index = static_cast<size_t>(slot);
  // Swap-remove: the order of bodies does not matter, only of colliders (ids do).
  bodies[index] = bodies.back();
  bodySlots[index] = bodySlots.back();
  *bodySlots[index] = slot;
  bodies.pop_back();
  bodySlots.pop_back();
  // This has to come last: when the removed body is also the final entry, the repointing step
  // writes its old slot back into this same variable.
  slot = -1;
}

uint64_t PhysicsWorld::Impl::AddCollider(Collider2D* collider, int32_t& slot) {
  // Ids only grow and are not reused, so they give the creation order for query results, and a
  // queued contact cannot resolve to a newer collider.
  const uint64_t id = nextColliderId++;
  slot = static_cast<int32_t>(colliders.size());
  colliders.push_back(collider);
  colliderSlots.push_back(&slot);
  byId.emplace(id, collider);
  return id;
}

void PhysicsWorld::Impl::RemoveCollider(Collider2D* collider, int32_t& slot) {
  // Dropping the id first, whatever the slot says, means contacts still queued for this collider
  // are skipped at dispatch.
  byId.erase(collider->creationId());
  if (slot < 0) return;
  const auto index = static_cast<size_t>(slot);
  colliders[index] = colliders.back();
  colliderSlots[index] = colliderSlots.back();
  *colliderSlots[index] = slot;
  colliders.pop_back();
  colliderSlots.pop_back();
  slot = -1;
}

PhysicsWorld::PhysicsWorld(const PhysicsLayers& layers, const PhysicsWorldDef& def)
    : impl_(std::make_unique<Impl>(layers, def)) {}

const PhysicsLayers& PhysicsWorld::layers() const { return impl_->layers; }

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the world during a scene's teardown; they must not touch
  // Box2D memory after this.
  for (Collider2D* collider : impl_->colliders) Collider2D::Internal::Detach(*collider);
  // The lists and the Box2D world still exist here, since impl_ is destroyed after this body has
  // run.
  for (Rigidbody2D* body : impl_->bodies) Rigidbody2D::Internal::Detach(*body);
}

void PhysicsWorld::SyncTransforms() {
  Impl& impl = *impl_;
  // Box2D remembers its filtering decisions for existing pairs, so after a change to the layer
  // table each fixture must be filtered again. This and the listener check come before the early
  // returns, so they take effect even when nothing has moved.
  if (impl.layersRevision != impl.layers.revision()) {
    impl.layersRevision = impl.layers.revision();
    for (b2Body* body = impl.world.GetBodyList(); body != nullptr; body = body->GetNext()) {
      for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) f->Refilter();
    }
  }
  if (impl.scene != nullptr && impl.listenerSerial != impl.scene->triggerListenerSerial()) {
    impl.listenerSerial = impl.scene->triggerListenerSerial();
    for (Collider2D* collider : impl.colliders) Collider2D::Internal::NoteListener(*collider);
  }
  // Without a scene there is no list of moved objects, so every component is visited; a body whose
  // transform is unchanged returns early from its own sync.
  if (impl.scene == nullptr) {
    for (Rigidbody2D* body : impl.bodies) Rigidbody2D::Internal::SyncToTransform(*body);
    for (Collider2D* collider : impl.colliders) Collider2D::Internal::SyncToTransform(*collider);
    return;
  }
  impl.scene->TakeMovedObjects(impl.moved);
  if (impl.moved.empty()) return;
  // The physics components under what moved (subtrees without any are skipped), then
  // synced in the order of the world's own lists, bodies first, as a full pass would.
  impl.movedBodies.clear();
  impl.movedColliders.clear();
  // An explicit stack for walking the hierarchy without recursion. An object that moved along with
  // its parent is reached twice, once from the list and once as a child, which is why duplicates
  // are removed below.
  impl.walk.assign(impl.moved.begin(), impl.moved.end());
  while (!impl.walk.empty()) {
    GameObject* g = impl.walk.back();
    impl.walk.pop_back();
    // Rigidbody2D adds one to its object's watcher count when it registers and takes it away in
    // OnDestroy, so a count of zero lets a whole branch of plain objects be skipped.
    if (g->subtreeTransformWatchers() <= 0) continue;
    if (g->ownTransformWatchers() > 0) {
      for (const auto& c : g->components()) {
        if (c->watchKind() == kWatchBody) {
          auto* body = static_cast<Rigidbody2D*>(c.get());
          const int32_t slot = Rigidbody2D::Internal::Slot(*body);
          // The slot must lead back to this very component. That excludes bodies not registered
          // (slot -1) and bodies whose slot number belongs to a different world's list.
          if (slot >= 0 && static_cast<std::size_t>(slot) < impl.bodies.size() && impl.bodies[slot] == body) {
            impl.movedBodies.push_back(body);
          }
        } else if (c->watchKind() == kWatchCollider) {
          auto* collider = static_cast<Collider2D*>(c.get());
          const int32_t slot = Collider2D::Internal::Slot(*collider);
          if (slot >= 0 && static_cast<std::size_t>(slot) < impl.colliders.size() &&
              impl.colliders[slot] == collider) {
            impl.movedColliders.push_back(collider);
          }
        }
      }
    }
    for (const auto& child : g->children()) impl.walk.push_back(child.get());
  }
  const auto bySlot = [](auto* a, auto* b) {
    using Internal = typename std::remove_pointer_t<decltype(a)>::Internal;
    return Internal::Slot(*a) < Internal::Slot(*b);
  };
  // Equal slots mean the same component, so sorting by slot restores list order and groups
  // duplicates: slots 4, 1, 4 end up as 1, 4.
  std::sort(impl.movedBodies.begin(), impl.movedBodies.end(), bySlot);
  impl.movedBodies.erase(std::unique(impl.movedBodies.begin(), impl.movedBodies.end()), impl.movedBodies.end());
  std::sort(impl.movedColliders.begin(), impl.movedColliders.end(), bySlot);
  impl.movedColliders.erase(std::unique(impl.movedColliders.begin(), impl.movedColliders.end()),
                            impl.movedColliders.end());
  for (Rigidbody2D* body : impl.movedBodies) Rigidbody2D::Internal::SyncToTransform(*body);
  for (Collider2D* collider : impl.movedColliders) Collider2D::Internal::SyncToTransform(*collider);
}

void PhysicsWorld::TrackMovesOf(Scene& scene) {
  impl_->scene = &scene;
  impl_->listenerSerial = scene.triggerListenerSerial();
  // Unheard pairs may be refused only from now on, because SyncTransforms needs the scene's serial
  // to notice a new listener and filter again. Without a scene, a refused pair would not be
  // reconsidered when a listener appears.
  impl_->filter.skipUnheardTriggers = true;
}

void PhysicsWorld::Step(float dt) {
  Impl& impl = *impl_;
  // Box2D cannot change bodies or step again while locked, so the call is refused before any
  // transform is synced or force applied.
  if (impl.world.IsLocked()) {
    Log::Error("PhysicsWorld::Step called from inside a physics callback");
    return;
  }
  // Moves by code must reach the bodies before the simulation, as AfterStep writes body poses over
  // the transforms and would erase them.
  SyncTransforms();
  for (Rigidbody2D* body : impl.bodies) Rigidbody2D::Internal::BeforeStep(*body);
  impl.lastStepSeconds = dt;
  impl.world.Step(dt, impl.def.velocityIterations, impl.def.positionIterations);
  for (Rigidbody2D* body : impl.bodies) Rigidbody2D::Internal::AfterStep(*body);
}

void PhysicsWorld::DispatchContacts() {
  Impl& impl = *impl_;
  // Handlers may add bodies and, through them, new contacts at the next step only, so
  // the queue taken here is complete.
  std::vector<TriggerContactQueue::Pending> pending;
  // The swap empties the shared queue, so the loop runs over a private list that handlers cannot
  // resize.
  pending.swap(impl.contacts.pending);
  for (const auto& contact : pending) {
    const auto a = impl.byId.find(contact.a);
    const auto b = impl.byId.find(contact.b);
    // Either collider may have been removed since the step, or by a handler of an earlier contact
    // in this same list.
    if (a == impl.byId.end() || b == impl.byId.end()) continue;
    Collider2D* colliderA = a->second;
    Collider2D* colliderB = b->second;
    GameObject& objectA = colliderA->gameObject();
    GameObject& objectB = colliderB->gameObject();
    if (!objectA.isDestroyRequested() && objectA.ActiveInHierarchy()) {
      objectA.SendTriggerContact(*colliderB);
    }
    // The first handler may have destroyed or deactivated the other side.
    if (impl.byId.count(contact.b) == 0 || impl.byId.count(contact.a) == 0) continue;
    // Both ids were checked again because colliderA is passed on and objectB is reached through
    // colliderB; either could dangle after the first handler.
    if (!objectB.isDestroyRequested() && objectB.ActiveInHierarchy()) {
      objectB.SendTriggerContact(*colliderA);
    }
  }
}

int PhysicsWorld::PendingContactCount() const {
  return static_cast<int>(impl_->contacts.pending.size());
}

float PhysicsWorld::LastStepSeconds() const { return impl_->lastStepSeconds; }

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(Vec2 center, float radius,
                                                     uint32_t layerMask) {
  SyncTransforms();
  return Query(impl_->world, QueryCircle(center, radius), layerMask);
}

std::vector<Collider2D*> PhysicsWorld::OverlapBox(Vec2 center, Vec2 size, float angleDeg,
                                                  uint32_t layerMask) {
  SyncTransforms();
  return Query(impl_->world, QueryBox(center, size, angleDeg), layerMask);
}

std::vector<Collider2D*> PhysicsWorld::OverlapBoxSkippingTileMaps(Vec2 center, Vec2 size,
                                                                  float angleDeg,
                                                                  uint32_t layerMask) {
  SyncTransforms();
  // The final true drops tile maps in ReportFixture before their geometry is looked at. As in the
  // other queries, bit n of the mask selects layer n, so a mask of 5 accepts layers 0 and 2.
  return Query(impl_->world, QueryBox(center, size, angleDeg), layerMask, true);
}

bool PhysicsWorld::AnyOverlapCircle(Vec2 center, float radius, uint32_t layerMask) {
  SyncTransforms();
  return QueryAny(impl_->world, QueryCircle(center, radius), layerMask);
}

// Goes through the same tests as OverlapBox but keeps no list and sorts nothing, which makes it
// the cheaper choice when the colliders themselves are not needed.
bool PhysicsWorld::AnyOverlapBox(Vec2 center, Vec2 size, float angleDeg, uint32_t layerMask) {
  SyncTransforms();
  return QueryAny(impl_->world, QueryBox(center, size, angleDeg), layerMask);
}

}  // namespace engine
