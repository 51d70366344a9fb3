#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

// `component` as a T, or null. For a final T the exact type test gives dynamic_cast's
// answer for a compare instead of a walk of the class hierarchy (component lookups run
// every frame in the cat's, the camera's and the autopilot's code).
template <typename T>
T* ComponentCast(Component* component) {
  if constexpr (std::is_final_v<T>) {
    return typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
  } else {
    return dynamic_cast<T*>(component);
  }
}

class Collider2D;
class Scene;

// A scene object: name, tag, physics layer, active flag, a Transform, components and
// ordered children. Objects belong to a Scene (Scene::CreateObject, template loading) and
// own their children and components. Pointers to objects stay valid until the end of
// the frame in which they are destroyed.
class GameObject {
 public:
  // Use Scene::CreateObject; the scene keeps its objects in its hierarchy.
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // "Untagged" by default, as content expects.
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Physics layer index 0..31 (see PhysicsLayers); 0 = "Default".
  int layer() const { return layer_; }
  void SetLayer(int layer);

  // Own flag / effective state (false when any ancestor is inactive). Cost: O(1), the
  // effective state is cached and updated when flags or parents change.
  bool activeSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Runs OnCreate/OnEnable or OnDisable for the affected subtree right away; becoming
  // inactive also ends the sequences owned by components in that subtree.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  // The layout rectangle of a UI object; null for world objects.
  RectTransform* rect() { return rect_.get(); }
  const RectTransform* rect() const { return rect_.get(); }
  // Makes this a UI object (idempotent) and returns its rectangle.
  RectTransform& AddRectTransform();

  Scene& scene() const { return *scene_; }

  // Hierarchy. keepWorld keeps the world position/rotation/scale; otherwise the local
  // values stay. parent == null makes it a root object of its scene (last root).
  // Parenting under oneself or a descendant is refused (logged).
  GameObject* parent() const { return parent_; }
  void SetParent(GameObject* parent, bool keepWorld = true);
  std::size_t childCount() const { return children_.size(); }
  GameObject* GetChild(std::size_t index) const;
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Position among its siblings (roots: among the scene's roots). Setting clamps to range.
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const GameObject& ancestor) const;  // true for itself too

  // Child by path of names ("Panel/Button_OK"), inactive ones included; null if none.
  GameObject* FindChild(std::string_view path) const;
  // First descendant with that name, depth-first with the parent before its children;
  // not this object itself.
  GameObject* FindDescendant(std::string_view name, bool includeInactive = true) const;

  // Destroys this object and its subtree at the end of the current frame (OnDisable,
  // OnDestroy, then freed). Calling it again does nothing.
  void Destroy();
  bool isDestroyRequested() const { return destroyRequested_; }

  // Survives scene changes (see Engine::MarkPersistent).
  bool isPersistent() const { return persistent_; }

  // Components, in the order they were added.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component), HookMaskFor<T>());
    return raw;
  }
  // For factories that know the concrete type only as a base (the registry passes the
  // exact hook mask of the type it created).
  Component* AttachComponent(std::unique_ptr<Component> component, uint32_t hookMask);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // First component of type T (or derived) that is not being removed; null if none.
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->isDestroyRequested()) continue;
      if (auto* typed = ComponentCast<T>(c.get())) return typed;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->isDestroyRequested()) continue;
      if (auto* typed = ComponentCast<T>(c.get())) out.push_back(typed);
    }
    return out;
  }
  // This object first, then descendants depth-first, parent first. Inactive objects (and
  // their subtrees) are skipped unless includeInactive.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(includeInactive, out);
    return out;
  }
  // Component by its registered type name (ComponentRegistry); null if none.
  Component* GetComponentByTypeName(std::string_view typeName) const;

  // Calls OnTriggerContact(other) on every enabled component with that hook, when this
  // object is active. For the physics world's contact dispatch.
  void SendTriggerContact(Collider2D& other);
  // True once a component with that hook was added (it stays true when the component
  // goes). The physics world makes no trigger contact between two objects that never had
  // one: nobody would hear it. The first such component bumps the scene's
  // triggerListenerSerial so that colliders already in the world are filtered again.
  bool hearsTriggerContacts() const { return hearsTriggerContacts_; }

  // Transform watchers: components that must hear when this object's world pose or
  // layer changes (the physics bodies and colliders register here, +1 / -1). A change
  // of a transform with watchers in its subtree queues the object once with its scene
  // (Scene::TakeMovedObjects), so that the physics sync visits only what moved. O(depth).
  void AddTransformWatcher(int delta);
  int ownTransformWatchers() const { return ownWatchers_; }
  int subtreeTransformWatchers() const { return subtreeWatchers_; }
  // Queues this object for the watchers when its subtree has any (Transform calls it).
  void NoteMoved() {
    if (subtreeWatchers_ > 0 && !moveQueued_) QueueMoved();
  }
  // The same after a move by physics, which the object's own watchers already know.
  void NoteMovedByPhysics() {
    if (subtreeWatchers_ > ownWatchers_ && !moveQueued_) QueueMoved();
  }


 private:
  friend class Scene;
  friend class Engine;

  template <typename T>
  void CollectInChildren(bool includeInactive, std::vector<T*>& out) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (c->isDestroyRequested()) continue;
      if (auto* typed = ComponentCast<T>(c.get())) out.push_back(typed);
    }
    for (const auto& child : children_) child->CollectInChildren<T>(includeInactive, out);
  }

  // Re-evaluates the cached hierarchy state of this subtree and runs the hooks.
  void RefreshActive(bool parentActive);
  void ActivateComponents();
  void DeactivateComponents();
  std::vector<std::unique_ptr<GameObject>>& SiblingList() const;
  void QueueMoved();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once placed in an active hierarchy
  bool destroyRequested_ = false;
  bool persistent_ = false;
  bool loading_ = false;  // under construction by a loader: no hooks yet
  bool moveQueued_ = false;  // listed in the scene's moved objects
  bool hearsTriggerContacts_ = false;
  int ownWatchers_ = 0;
  int subtreeWatchers_ = 0;  // own + all descendants'
  Transform transform_;
  std::unique_ptr<RectTransform> rect_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyRequested_ && gameObject_->ActiveInHierarchy();
}

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
