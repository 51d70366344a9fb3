/*
 * Keeps a game object's transform and a Box2D body in step, in both directions. Moves by code
 * reach the body through SyncToTransform and simulated poses come back in AfterStep, with the
 * transform's change counter telling the two apart. Around each simulation step the world calls
 * SyncToTransform, BeforeStep and AfterStep in that order, and continuous forces wait in
 * pendingForce_ for BeforeStep. The body is created on first need from the public fields.
 * Colliders put their fixtures on it, so they are reattached when it appears and rebuilt elsewhere
 * when it is destroyed.
 */
#include "engine/physics/rigidbody_2d.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

// EnsureBody copies these fields into the new body. Once it exists, bodyType, mass, gravityScale
// and freezeRotation should change through their setters, which update the field and the body
// together.
ENGINE_REGISTER_COMPONENT(
    Rigidbody2D,
    Field("bodyType", &Rigidbody2D::bodyType,
          EnumNames<RigidbodyType2D>{{"Dynamic", RigidbodyType2D::Dynamic},
                                     {"Kinematic", RigidbodyType2D::Kinematic},
                                     {"Static", RigidbodyType2D::Static}}),
    Field("mass", &Rigidbody2D::mass), Field("gravityScale", &Rigidbody2D::gravityScale),
    Field("linearDrag", &Rigidbody2D::linearDrag), Field("angularDrag", &Rigidbody2D::angularDrag),
    Field("freezeRotation", &Rigidbody2D::freezeRotation));
namespace {

b2BodyType ToB2(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Dynamic:
      return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
  }
  // Reached only for a value outside the enum, which is then treated as dynamic.
  return b2_dynamicBody;
}

// A body with no colliders still needs a rotational inertia to spin (the dying cat
// loses its boxes and keeps turning): that of a unit disc of the body's mass.
constexpr float kBareInertiaPerMass = 0.5f;  // world units², I = m r² / 2 with r = 1
// SetMass refuses zero and negative values, but the mass field can also be set directly; this
// floor keeps such a body's mass positive.
constexpr float kMinMass = 1e-4f;

}  // namespace

// SyncTransforms reads this kind to decide which static_cast to make, so it must match the class.
Rigidbody2D::Rigidbody2D() { SetWatchKind(kWatchBody); }

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::EnsureBody() {
  // Safe to call repeatedly. It runs from OnCreate or from Internal::Body, whichever comes first,
  // and gone_ stops a destroyed or detached component from getting a new body.
  if (body_ != nullptr || gone_) return;
  if (world_ == nullptr) {
    world_ = &scene().physics();
    world_->Internal().AddBody(this, worldSlot_);
    if (!watching_) gameObject().AddTransformWatcher(1);
    watching_ = true;
  }
  b2BodyDef def;
  def.type = ToB2(bodyType);
  def.position = engine::ToB2(transform().position().xy());
  def.angle = transform().rotation() * kDegToRad;
  def.gravityScale = gravityScale;
  def.linearDamping = linearDrag;
  def.angularDamping = angularDrag;
  def.fixedRotation = freezeRotation;
  def.enabled = gameObject().ActiveInHierarchy() && enabled();
  body_ = world_->Internal().world.CreateBody(&def);
  // The body was just made at this pose, so the count is marked as seen; otherwise the next sync
  // would treat it as a teleport.
  seenChange_ = transform().changeCount();
  // Previous and current start equal, so interpolation before the first step stays in place
  // instead of sweeping in from the origin.
  previousPosition_ = currentPosition_ = transform().position().xy();
  previousRotation_ = currentRotation_ = transform().rotation();
  ApplyMass();
}

void Rigidbody2D::ApplyMass() {
  if (body_ == nullptr || body_->GetType() != b2_dynamicBody) return;
  const float wanted = std::max(mass, kMinMass);
  // Recomputes mass and inertia from the fixtures, so that the scaling below starts from the
  // shapes and not from an earlier result. If the shapes give mass 4 and inertia 2 and the wanted
  // mass is 1, the inertia becomes 2 * 1 / 4 = 0.5. Without fixtures, a mass of 2 gets an inertia
  // of 1.
  body_->ResetMassData();
  b2MassData data;
  body_->GetMassData(&data);
  if (data.mass > 0.0f && body_->GetFixtureList() != nullptr) {
    // Keep the shapes' distribution, scale it to the mass the content asked for.
    data.I *= wanted / data.mass;
  } else {
    data.center.SetZero();
    data.I = wanted * kBareInertiaPerMass;
  }
  data.mass = wanted;
  body_->SetMassData(&data);
}

void Rigidbody2D::ReattachColliders() {
  for (Collider2D* collider : gameObject().GetComponentsInChildren<Collider2D>(true)) {
    Collider2D::Internal::Reattach(*collider);
  }
}

void Rigidbody2D::OnCreate() {
  // The body must exist before the colliders are told to reattach.
  EnsureBody();
  ReattachColliders();
}

void Rigidbody2D::OnEnable() {
  if (body_ == nullptr) return;
  // Moves made while disabled are applied first, so the body enters the simulation at its present
  // place and not at its old one.
  Internal::SyncToTransform(*this);
  body_->SetEnabled(true);
}

void Rigidbody2D::OnDisable() {
  if (body_ != nullptr) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
  // Set before the riders are rebuilt, so that one of them asking for this body cannot make
  // EnsureBody create it again.
  gone_ = true;
  if (watching_) gameObject().AddTransformWatcher(-1);
  watching_ = false;
  if (world_ == nullptr) return;
  // Colliders leave first (they own fixtures on this body), then find a new home.
  std::vector<Collider2D*> riders;
  // DestroyBody also frees the fixtures on the body, so the attached colliders must release theirs
  // beforehand or be left with dangling pointers.
  for (Collider2D* collider : gameObject().GetComponentsInChildren<Collider2D>(true)) {
    if (Collider2D::Internal::IsLive(*collider) && Collider2D::Internal::Attached(*collider) == this) {
      Collider2D::Internal::Release(*collider);
      riders.push_back(collider);
    }
  }
  if (body_ != nullptr) world_->Internal().world.DestroyBody(body_);
  body_ = nullptr;
  world_->Internal().RemoveBody(worldSlot_);
  for (Collider2D* collider : riders) {
    // Colliders that are being destroyed themselves, or whose object is, get no new fixtures.
    if (!collider->isDestroyRequested() && !collider->gameObject().isDestroyRequested()) {
      Collider2D::Internal::Build(*collider);
    }
  }
  world_ = nullptr;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType = type;
  if (body_ == nullptr) return;
  body_->SetType(ToB2(type));
  // Box2D recomputes the mass from the fixtures when the type changes, so the wanted mass has to
  // be set again.
  ApplyMass();
}

void Rigidbody2D::SetMass(float massIn) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(massIn > 0.0f)) {
    Log::Error("Rigidbody2D: mass must be > 0 on " + gameObject().name());
    return;
  }
  mass = massIn;
  ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale = scale;
  if (body_ != nullptr) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation = freeze;
  if (body_ != nullptr) body_->SetFixedRotation(freeze);
  ApplyMass();  // Box2D drops the inertia with fixed rotation; give it back when freed
}

Vec2 Rigidbody2D::velocity() const {
  return body_ != nullptr ? FromB2(body_->GetLinearVelocity()) : Vec2{};
}

void Rigidbody2D::SetVelocity(Vec2 velocityIn) {
  if (body_ == nullptr) return;
  body_->SetLinearVelocity(engine::ToB2(velocityIn));
  // A zero velocity leaves a sleeping body asleep; any other wakes it.
  if (velocityIn.LengthSquared() > 0.0f) body_->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const {
  return body_ != nullptr ? body_->GetAngularVelocity() * kRadToDeg : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (body_ == nullptr) return;
  body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
  if (degreesPerSecond != 0.0f) body_->SetAwake(true);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (body_ == nullptr || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse) {
    // An impulse changes the velocity at once by impulse / mass: 2 on a mass of 4 adds 0.5 units
    // per second.
    body_->ApplyLinearImpulseToCenter(engine::ToB2(force), true);
    return;
  }
  // Forces added between two steps are summed and act during the next one only. A force of 10 on a
  // mass of 2 over 0.02 s adds 10 / 2 * 0.02 = 0.1 to the velocity.
  pendingForce_ += force;
}

void Rigidbody2D::MovePosition(Vec2 worldPosition) {
  Vec3 position = transform().position();
  // The z coordinate is kept, since the physics plane has only x and y. Syncing right away moves
  // the body now, as a teleport without interpolation.
  transform().SetPosition({worldPosition.x, worldPosition.y, position.z});
  Internal::SyncToTransform(*this);
}

Vec2 Rigidbody2D::InterpolatedPosition(float fraction) const {
  // Fraction 0 is the pose before the last step and 1 the pose after it; from x = 1 to x = 3, a
  // fraction of 0.25 gives 1.5.
  return Lerp(previousPosition_, currentPosition_, fraction);
}

float Rigidbody2D::InterpolatedRotation(float fraction) const {
  // Box2D angles are not wrapped at a full turn, so a plain blend works: from 350 to 370 degrees,
  // the halfway value is 360.
  return Lerp(previousRotation_, currentRotation_, fraction);
}

bool Rigidbody2D::isAwake() const { return body_ != nullptr && body_->IsAwake(); }

b2Body* Rigidbody2D::Internal::Body(Rigidbody2D& rb) {
  rb.EnsureBody();
  return rb.body_;
}

void Rigidbody2D::Internal::SyncToTransform(Rigidbody2D& rb) {
  if (rb.body_ == nullptr) return;
  const uint32_t change = rb.transform().changeCount();
  // An unchanged counter means no move since the last sync or step, so a resting body is neither
  // repositioned nor woken.
  if (change == rb.seenChange_) return;
  rb.seenChange_ = change;
  const Vec2 position = rb.transform().position().xy();
  const float rotation = rb.transform().rotation();
  rb.body_->SetTransform(engine::ToB2(position), rotation * kDegToRad);
  rb.body_->SetAwake(true);
  // A teleport is not motion: nothing to blend.
  rb.previousPosition_ = rb.currentPosition_ = position;
  rb.previousRotation_ = rb.currentRotation_ = rotation;
}

void Rigidbody2D::Internal::BeforeStep(Rigidbody2D& rb) {
  if (rb.body_ == nullptr) return;
  if (rb.pendingForce_.x != 0.0f || rb.pendingForce_.y != 0.0f) {
    if (rb.body_->GetType() == b2_dynamicBody && rb.body_->IsEnabled()) {
      // Box2D integrates v += dt · F / m and clears the force after the step.
      rb.body_->ApplyForceToCenter(engine::ToB2(rb.pendingForce_), true);
    }
    // Cleared even when the force was not applied, so forces gathered while disabled do not burst
    // out once the body is enabled.
    rb.pendingForce_ = {};
  }
}

void Rigidbody2D::Internal::AfterStep(Rigidbody2D& rb) {
  // Shifted before the early return, so that a body that has fallen asleep ends with equal poses
  // and interpolation holds it still.
  rb.previousPosition_ = rb.currentPosition_;
  rb.previousRotation_ = rb.currentRotation_;
  if (rb.body_ == nullptr || !rb.body_->IsEnabled() || rb.body_->GetType() == b2_staticBody ||
      !rb.body_->IsAwake()) {
    return;
  }
  const Vec2 position = FromB2(rb.body_->GetPosition());
  const float rotation = rb.body_->GetAngle() * kRadToDeg;
  rb.currentPosition_ = position;
  rb.currentRotation_ = rotation;
  rb.transform().SetWorldPoseFromPhysics(position, rotation);
  // Read after the pose has been written, so the next SyncToTransform does not take this write for
  // a move by code and reset the interpolation.
  rb.seenChange_ = rb.transform().changeCount();
}

// Only forgets the pointers, because the Box2D world frees its own bodies. watching_ is left set
// so that OnDestroy still lowers the object's watcher count.
void Rigidbody2D::Internal::Detach(Rigidbody2D& rb) {
  rb.body_ = nullptr;
  rb.world_ = nullptr;
  rb.worldSlot_ = -1;
  rb.gone_ = true;
}

}  // namespace engine
