#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/rect_transform.h"

namespace engine {

class GameObject;

// Position, scale and z rotation of a GameObject relative to its parent.
//
// Local values are stored; world values are composed on demand by walking the parent
// chain and kept until this transform or an ancestor changes (a read costs one walk
// up the chain comparing stamps, O(depth), typically < 6; a recomposition after a change
// the same walk with the matrix products). Rotation is about z in degrees, counter-clockwise.
// World composition: position = parent matrix * local position (xy), z adds parent z plus
// local z times the parent's z scale; rotation adds (mirrored when the parent's xy scale
// flips handedness); world ("lossy") scale is the component-wise product of the chain.
//
// Change counting, for the physics sync: changeCount() differs from any earlier value
// after this transform or any ancestor changed through a setter or was re-parented, and
// also after an ancestor was moved by physics. It is this transform's own counter plus
// the counters of its ancestors (uint32, wrapping), so a setter costs O(1) and the read
// O(depth). SetWorldPoseFromPhysics moves the object without changing its own count.
// Every change also tells the owner (GameObject::NoteMoved), which queues it for the
// physics sync when physics components live in its subtree.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) { Restamp(); }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }
  // The parent's transform, or null for a root object.
  Transform* parent() const;

  // Local values (relative to the parent; world values for root objects).
  Vec3 localPosition() const { return localPosition_; }
  Vec3 localScale() const { return localScale_; }
  float localRotation() const { return localRotation_; }  // degrees
  void SetLocalPosition(Vec3 p);
  void SetLocalScale(Vec3 s);
  void SetLocalRotation(float degrees);

  // World values.
  Vec3 position() const;
  float rotation() const;  // degrees
  Vec3 lossyScale() const;
  void SetPosition(Vec3 world);
  void SetRotation(float worldDegrees);
  // Sets the local scale so that the world scale becomes `world` (a zero parent scale
  // component leaves that local component unchanged).
  void SetLossyScale(Vec3 world);
  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }

  // Local -> world map of the xy plane, including this transform.
  Affine2 LocalToWorld() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // See the class comment. Equal values mean "unchanged since you last looked".
  uint32_t changeCount() const;
  // For the physics world only: writes a simulated world pose (xy position, z rotation)
  // back without counting it as a change of this transform (descendants do count it).
  void SetWorldPoseFromPhysics(Vec2 worldPosition, float worldRotationDeg);

  // Called by GameObject when the parent changes: keeps changeCount() strictly moving.
  void NoteReparented(uint32_t countBefore);

 private:
  // What descendants add to their own count for this transform.
  uint32_t ChainCount() const;

  // The world pose, composed through the parents.
  struct WorldPose {
    Affine2 matrix;
    float z = 0.0f;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    float rotation = 0.0f;
  };
  const WorldPose& Pose() const;
  // Any change of the local values or of the parent takes a new stamp from one clock of
  // the process, so a pose is current while no stamp on its chain is newer than it.
  void Restamp();
  uint64_t ChainStamp() const;

  GameObject* owner_;
  Vec3 localPosition_{};
  Vec3 localScale_{1.0f, 1.0f, 1.0f};
  float localRotation_ = 0.0f;
  uint32_t ownChanges_ = 0;
  uint32_t physicsMoves_ = 0;
  bool physicsWrite_ = false;  // inside SetWorldPoseFromPhysics
  uint64_t stamp_ = 0;
  mutable uint64_t poseStamp_ = 0;  // of pose_; 0 never matches (stamps start at 1)
  mutable WorldPose pose_;
};

}  // namespace engine
