/*
 * Stores a local position, rotation and scale and works out the world pose on demand. Local
 * setters bump a change counter and take a fresh stamp; Pose compares the newest stamp up the
 * parent chain with the one it cached, so children need no notice when a parent moves. World
 * setters convert through the parent's pose and end in the local setters. Physics writes take the
 * same path but are counted and reported separately.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

namespace {

// Stamps for world-pose caching. One clock for every transform, so that a chain mixing
// transforms of several scenes still compares; relaxed because only order per transform
// matters, and transforms are used on one thread at a time.
std::atomic<uint64_t> gStampClock{0};

}  // namespace

// fetch_add returns the old value, so the first stamp is 1 and 0 is never given out.
void Transform::Restamp() { stamp_ = gStampClock.fetch_add(1, std::memory_order_relaxed) + 1; }

// Stamps only grow, so a change anywhere up the chain raises the maximum: own 5 and parent 9 give
// 9, and a grandparent that then moves and gets 12 gives 12.
uint64_t Transform::ChainStamp() const {
  uint64_t newest = stamp_;
  for (const GameObject* p = owner_->parent(); p != nullptr; p = p->parent()) {
    newest = std::max(newest, p->transform().stamp_);
  }
  return newest;
}

// The reference points at the cache, which a later call overwrites after a change.
const Transform::WorldPose& Transform::Pose() const {
  const uint64_t chain = ChainStamp();
  if (poseStamp_ == chain) return pose_;
  const Transform* p = parent();
  const WorldPose parentPose = p != nullptr ? p->Pose() : WorldPose{};
  WorldPose out;
  const Vec3 lp = localPosition_;
  const Vec3 ls = localScale_;
  out.matrix = parentPose.matrix * Affine2::FromTRS(lp.xy(), localRotation_, ls.xy());
  out.z = parentPose.z + parentPose.scale.z * lp.z;
  // Takes no account of rotation between levels, so under an unevenly scaled parent it only
  // approximates the matrix.
  out.scale = Scale(parentPose.scale, ls);
  // A flip on exactly one axis reverses the turning direction: parent at 30 degrees with scale
  // (-1, 1) and local 10 gives 20. Two flips cancel out.
  const bool mirrored = parentPose.scale.x * parentPose.scale.y < 0.0f;
  out.rotation = parentPose.rotation + (mirrored ? -localRotation_ : localRotation_);
  pose_ = out;
  poseStamp_ = chain;
  return pose_;
}

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p != nullptr ? &p->transform() : nullptr;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++ownChanges_;
  Restamp();
  // During a physics write this stays quiet; SetWorldPoseFromPhysics reports the whole move once.
  if (!physicsWrite_) owner_->NoteMoved();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  ++ownChanges_;
  Restamp();
  if (!physicsWrite_) owner_->NoteMoved();
}

void Transform::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  ++ownChanges_;
  Restamp();
  if (!physicsWrite_) owner_->NoteMoved();
}

Vec3 Transform::position() const {
  const WorldPose& pose = Pose();
  return {pose.matrix.tx, pose.matrix.ty, pose.z};
}

float Transform::rotation() const { return Pose().rotation; }

Vec3 Transform::lossyScale() const { return Pose().scale; }

Affine2 Transform::LocalToWorld() const { return Pose().matrix; }

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  if (p == nullptr) {
    SetLocalPosition(world);
    return;
  }
  const WorldPose& parentPose = p->Pose();
  const Vec2 xy = parentPose.matrix.Inverse().Apply(world.xy());
  float z = localPosition_.z;
  // A parent flattened in z cannot be divided out, so the local z is kept. Otherwise, parent z 2
  // with scale 4 and world 10 gives 2.
  if (std::fabs(parentPose.scale.z) > 1e-12f) z = (world.z - parentPose.z) / parentPose.scale.z;
  SetLocalPosition({xy.x, xy.y, z});
}

// Undoes the rotation step in Pose: for a mirrored parent at 30 degrees, world 20 becomes -(20 -
// 30) = 10.
void Transform::SetRotation(float worldDegrees) {
  const Transform* p = parent();
  if (p == nullptr) {
    SetLocalRotation(worldDegrees);
    return;
  }
  const WorldPose& parentPose = p->Pose();
  const bool mirrored = parentPose.scale.x * parentPose.scale.y < 0.0f;
  const float local = worldDegrees - parentPose.rotation;
  SetLocalRotation(mirrored ? -local : local);
}

// Each axis is solved alone: parent 2 and world 3 give local 1.5. An axis where the parent's scale
// is near zero keeps its local value.
void Transform::SetLossyScale(Vec3 world) {
  const Transform* p = parent();
  if (p == nullptr) {
    SetLocalScale(world);
    return;
  }
  const Vec3 ps = p->Pose().scale;
  Vec3 local = localScale_;
  if (std::fabs(ps.x) > 1e-12f) local.x = world.x / ps.x;
  if (std::fabs(ps.y) > 1e-12f) local.y = world.y / ps.y;
  if (std::fabs(ps.z) > 1e-12f) local.z = world.z / ps.z;
  SetLocalScale(local);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  const WorldPose& pose = Pose();
  const Vec2 xy = pose.matrix.Apply(local.xy());
  return {xy.x, xy.y, pose.z + pose.scale.z * local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const WorldPose& pose = Pose();
  const Vec2 xy = pose.matrix.Inverse().Apply(world.xy());
  // With z flattened no local z can be recovered, so 0 is returned.
  const float z = std::fabs(pose.scale.z) > 1e-12f ? (world.z - pose.z) / pose.scale.z : 0.0f;
  return {xy.x, xy.y, z};
}

uint32_t Transform::ChainCount() const {
  const Transform* p = parent();
  return ownChanges_ + physicsMoves_ + (p != nullptr ? p->ChainCount() : 0u);
}

// Leaves out this transform's own physics moves but includes those of its ancestors, which
// ChainCount adds in.
uint32_t Transform::changeCount() const {
  const Transform* p = parent();
  return ownChanges_ + (p != nullptr ? p->ChainCount() : 0u);
}

// countBefore is the changeCount from before the move. With 10 before and a new parent chain of 4,
// the own counter becomes 7 and the total 11; unsigned wrap keeps the sum right when the parent's
// count is larger.
void Transform::NoteReparented(uint32_t countBefore) {
  const Transform* p = parent();
  // Choose our own counter so the total moves on by exactly one: no stale value repeats.
  ownChanges_ = countBefore + 1u - (p != nullptr ? p->ChainCount() : 0u);
  // Without a new stamp the newest one could still be our own, and Pose would return the pose
  // under the old parent.
  Restamp();
  owner_->NoteMoved();
}

void Transform::SetWorldPoseFromPhysics(Vec2 worldPosition, float worldRotationDeg) {
  // The setters below bump this counter; restoring it afterwards leaves the move counted in
  // physicsMoves_ alone.
  const uint32_t own = ownChanges_;
  physicsWrite_ = true;
  // Physics works in the plane, so the current world z is passed back in.
  SetPosition({worldPosition.x, worldPosition.y, position().z});
  SetRotation(worldRotationDeg);
  physicsWrite_ = false;
  ownChanges_ = own;
  ++physicsMoves_;
  owner_->NoteMovedByPhysics();
}

}  // namespace engine
