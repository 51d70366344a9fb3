/*
 * Keeps a collider's Box2D fixtures in step with its game object. CreateFixtures picks the body,
 * notes the layer, placement and change count it builds from, and calls the subclass's
 * BuildFixtures, which hands its shapes back through AddShape. Internal::SyncToTransform later
 * compares those notes with the present state and refilters, moves or rebuilds as needed. `live_`
 * guards both ways: creation stops when it is set, destruction and syncing when it is not.
 * OnCreate has to run first, since nothing is built without `world_`.
 */
#include "engine/physics/collider_2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {
namespace {

// Shapes are rebuilt only when the object's place on its body really changed, not for
// float noise from composing transforms.
constexpr float kPlacementTolerance = 1e-5f;  // world units (and matrix entries)

bool SamePlacement(const Affine2& a, const Affine2& b) {
  return std::fabs(a.a - b.a) < kPlacementTolerance && std::fabs(a.b - b.b) < kPlacementTolerance &&
         std::fabs(a.c - b.c) < kPlacementTolerance && std::fabs(a.d - b.d) < kPlacementTolerance &&
         std::fabs(a.tx - b.tx) < kPlacementTolerance && std::fabs(a.ty - b.ty) < kPlacementTolerance;
}

// The search starts at the object itself, so its own body wins over an ancestor's.
Rigidbody2D* NearestBody(const GameObject& object) {
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    if (auto* body = o->GetComponent<Rigidbody2D>()) return body;
  }
  return nullptr;
}

// Folds every out-of-range layer into -1, so a change from one invalid layer to another causes no
// refilter.
int ValidLayer(int layer) {
  return layer >= 0 && layer < PhysicsLayers::kMaxLayers ? layer : -1;
}

// The pose a body has when it sits on this object: position and z rotation, no scale.
Affine2 BodyFrame(const Transform& transform) {
  // A Box2D body has no scale, so scale is left out here and ends up in the matrix that ToBody
  // returns.
  return Affine2::FromTRS(transform.position().xy(), transform.rotation(), {1.0f, 1.0f});
}

}  // namespace

Collider2D::Collider2D() { SetWatchKind(kWatchCollider); }

Collider2D::~Collider2D() = default;

int Collider2D::physicsLayer() const { return gameObject().layer(); }

void Collider2D::SetTrigger(bool trigger) {
  if (trigger == isTrigger) return;
  isTrigger = trigger;
  Rebuild();
}

void Collider2D::SetOffset(Vec2 localOffset) {
  offset = localOffset;
  Rebuild();
}

void Collider2D::OnCreate() {
  world_ = &scene().physics();
  creationId_ = world_->Internal().AddCollider(this, worldSlot_);
  // Paired with the -1 in OnDestroy; `watching_` keeps the count balanced if OnDestroy runs twice
  // or without OnCreate.
  gameObject().AddTransformWatcher(1);
  watching_ = true;
}

void Collider2D::OnEnable() { CreateFixtures(); }

void Collider2D::OnDisable() { DestroyFixtures(); }

void Collider2D::OnDestroy() {
  // Must come before `world_` is cleared: without a world, DestroyFixtures only forgets its
  // pointers.
  DestroyFixtures();
  if (watching_) gameObject().AddTransformWatcher(-1);
  watching_ = false;
  if (world_ != nullptr) world_->Internal().RemoveCollider(this, worldSlot_);
  world_ = nullptr;
}

void Collider2D::Rebuild() {
  // A collider that is not live needs no work, because the next CreateFixtures reads the current
  // values.
  if (!live_) return;
  DestroyFixtures();
  CreateFixtures();
}

Affine2 Collider2D::ToBody() const {
  const Transform& own = transform();
  const Transform& bodyTransform = attached_ != nullptr ? attached_->transform() : own;
  // Goes from local to world, then back into the body's unscaled frame. With the object at (3, 0),
  // scale 2 and no body above it, local (1, 0) becomes world (5, 0) and body (2, 0).
  return BodyFrame(bodyTransform).Inverse() * own.LocalToWorld();
}

void Collider2D::Attach() {
  attached_ = NearestBody(gameObject());
  if (attached_ != nullptr && Rigidbody2D::Internal::Body(*attached_) == nullptr) {
    attached_ = nullptr;  // a body being destroyed; stand alone until it is gone
  }
}

void Collider2D::CreateFixtures() {
  if (world_ == nullptr || live_ || !isActiveAndEnabled()) return;
  Attach();
  b2Body* body = nullptr;
  if (attached_ != nullptr) {
    body = Rigidbody2D::Internal::Body(*attached_);
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(transform().position().xy());
    def.angle = transform().rotation() * kDegToRad;
    ownBody_ = world_->Internal().world.CreateBody(&def);
    body = ownBody_;
  }
  builtLayer_ = ValidLayer(physicsLayer());
  builtHeard_ = gameObject().hearsTriggerContacts();
  // ToBody reads `attached_`, so Attach must have run by now.
  builtToBody_ = ToBody();
  seenChange_ = transform().changeCount();

  b2FixtureDef base;
  base.isSensor = isTrigger;
  base.friction = friction;
  base.restitution = bounciness;
  base.density = 1.0f;  // the body's mass is set on the body, not by area
  base.userData.pointer = reinterpret_cast<uintptr_t>(this);
  buildBody_ = body;
  buildBase_ = &base;
  // `base` lives on this stack frame, so the two build pointers are valid only during this call
  // and are cleared right after it; AddShape does nothing outside it.
  BuildFixtures(builtToBody_);
  buildBody_ = nullptr;
  buildBase_ = nullptr;
  live_ = true;
  // Box2D recomputes a body's mass from its fixtures' density when one is added or destroyed, so
  // the body's own mass has to be applied again.
  if (attached_ != nullptr) Rigidbody2D::Internal::ApplyMass(*attached_);
}

void Collider2D::AddShape(const b2Shape& shape) {
  if (buildBody_ == nullptr || buildBase_ == nullptr) return;
  b2FixtureDef def = *buildBase_;
  def.shape = &shape;
  // Box2D clones the shape, so subclasses may pass a local variable.
  fixtures_.push_back(buildBody_->CreateFixture(&def));
}

void Collider2D::DestroyFixtures() {
  if (!live_) return;
  live_ = false;
  if (world_ == nullptr) {
    fixtures_.clear();
    ownBody_ = nullptr;
    return;
  }
  if (ownBody_ != nullptr) {
    world_->Internal().world.DestroyBody(ownBody_);  // takes its fixtures along
    ownBody_ = nullptr;
  } else if (attached_ != nullptr) {
    b2Body* body = Rigidbody2D::Internal::Body(*attached_);
    if (body != nullptr) {
      for (b2Fixture* fixture : fixtures_) body->DestroyFixture(fixture);
      Rigidbody2D::Internal::ApplyMass(*attached_);
    }
  }
  fixtures_.clear();
}

Rect Collider2D::bounds() const {
  if (fixtures_.empty()) return {};
  b2AABB total = fixtures_.front()->GetAABB(0);
  bool first = true;
  for (const b2Fixture* fixture : fixtures_) {
    b2AABB box;
    // Computed from the shape because the box kept by the broad phase is enlarged by a margin.
    fixture->GetShape()->ComputeAABB(&box, fixture->GetBody()->GetTransform(), 0);
    if (first) {
      total = box;
      first = false;
    } else {
      total.Combine(box);
    }
  }
  return {total.lowerBound.x, total.lowerBound.y, total.upperBound.x - total.lowerBound.x,
          total.upperBound.y - total.lowerBound.y};
}

void Collider2D::Internal::SyncToTransform(Collider2D& c) {
  if (!c.live_) return;
  const int layer = ValidLayer(c.physicsLayer());
  // Compared on its own, ahead of the early return below; a new layer needs only new filtering,
  // not new shapes.
  if (layer != c.builtLayer_) {
    c.builtLayer_ = layer;
    for (b2Fixture* fixture : c.fixtures_) fixture->Refilter();
  }
  const uint32_t change = c.transform().changeCount();
  if (change == c.seenChange_) return;
  c.seenChange_ = change;
  if (c.ownBody_ != nullptr) {
    c.ownBody_->SetTransform(ToB2(c.transform().position().xy()),
                             c.transform().rotation() * kDegToRad);
  }
  // For a collider with its own body, a pure move or turn cancels out in ToBody and SetTransform
  // is enough, while a scale change rebuilds. The comparison is with the placement last built, so
  // small drifts add up until they pass the tolerance.
  if (!SamePlacement(c.ToBody(), c.builtToBody_)) c.Rebuild();
}

void Collider2D::Internal::NoteListener(Collider2D& c) {
  // Works in one direction only: once noted, the flag stays set until the fixtures are built
  // again.
  if (!c.live_ || c.builtHeard_ || !c.gameObject().hearsTriggerContacts()) return;
  c.builtHeard_ = true;
  for (b2Fixture* fixture : c.fixtures_) fixture->Refilter();
}

void Collider2D::Internal::Reattach(Collider2D& c) {
  if (!c.live_) return;
  if (NearestBody(c.gameObject()) == c.attached_) return;
  c.Rebuild();
}

void Collider2D::Internal::Detach(Collider2D& c) {
  // Drops the pointers without destroying anything in Box2D. With `world_` null, a later OnDestroy
  // skips RemoveCollider but still gives back its transform watcher.
  c.fixtures_.clear();
  c.ownBody_ = nullptr;
  c.attached_ = nullptr;
  c.live_ = false;
  c.world_ = nullptr;
  c.worldSlot_ = -1;
}

}  // namespace engine
