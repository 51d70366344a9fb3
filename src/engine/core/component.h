#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/sequence.h"

namespace engine {

class Collider2D;
class Engine;
class GameObject;
class Scene;
class Time;
class Transform;

// Which hooks a component type overrides; the engine keeps one list per hook so a frame
// only calls components that do something in it.
enum ComponentHook : uint32_t {
  kHookPhysicsStep = 1u << 0,
  kHookFrame = 1u << 1,
  kHookLateFrame = 1u << 2,
  kHookTriggerContact = 1u << 3,
  kHookInput = 1u << 4,
  kHookBeforeDraw = 1u << 5,
  kAllHooks = kHookPhysicsStep | kHookFrame | kHookLateFrame | kHookTriggerContact | kHookInput | kHookBeforeDraw,
};

// Base of every behaviour and data block attached to a GameObject.
//
// Lifecycle (all on the main thread):
//   OnCreate   once, when the component first finds its object active in the hierarchy
//              (at once for AddComponent on an active object; for loaded documents after
//              the whole tree is built and its fields and references are set);
//   OnEnable   after OnCreate and whenever it becomes enabled and active again;
//   OnStart    once, in the frame pass before its first OnFrame (physics-step hooks are
//              not called before OnStart either);
//   OnInput    every frame right after the input step, before the frame's physics steps
//              (for components that turn buttons into requests the next step consumes,
//              so a press acts in the first step after it); not before OnStart;
//   OnPhysicsStep / OnFrame / OnLateFrame   every step / frame while active and enabled;
//   OnTriggerContact(other)  after a physics step, for each trigger begin-contact;
//   OnBeforeDraw  before a picture of the scene is drawn or its UI is hit-tested, while
//              active and enabled (for work only a picture needs, put off until then);
//   OnDisable  when it stops being active and enabled (also before OnDestroy);
//   OnDestroy  once, when its object is destroyed or the component is removed.
// Hooks are public so that engine parts (physics, UI) can call them; game code doesn't.
// Overrides must not call the base versions (they are empty).
class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnInput() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnTriggerContact(Collider2D& /*other*/) {}
  virtual void OnBeforeDraw() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;
  const Time& time() const;

  // A disabled component gets no hooks; its sequences keep running (only deactivating
  // the object or destroying the component ends them).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;  // inline below (called for every hook of every frame)

  // The name this type was registered under in the ComponentRegistry ("" if none).
  std::string_view typeName() const;

  // Shortcuts to the object's lookups.
  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Runs `sequence` owned by this component: at once up to its first wait, later from
  // the engine's passes. Returns a null handle (and logs) when the object is inactive or
  // the sequence is empty. Any component may start a sequence on another one; the owner
  // decides its lifetime.
  SequenceHandle StartSequence(Sequence sequence);
  // Ends a sequence this component owns; a null, finished or foreign handle is ignored.
  void StopSequence(SequenceHandle handle);
  void StopAllSequences();
  bool IsSequenceRunning(SequenceHandle handle) const;

  // Removes this component: it is disabled and stops getting hooks at once, OnDestroy
  // runs and the memory is freed at the end of the frame.
  void Destroy();
  bool isDestroyRequested() const { return destroyRequested_; }
  // OnStart has run.
  bool hasStarted() const { return started_; }
  // What kind of transform watcher this is (GameObject::AddTransformWatcher); 0 = none.
  // Set by the engine parts that watch (physics: body, collider) so they can find their
  // own among an object's components without a cast per component.
  uint8_t watchKind() const { return watchKind_; }


 protected:
  Component() = default;
  void SetWatchKind(uint8_t kind) { watchKind_ = kind; }

 private:
  friend class GameObject;
  friend class ComponentScheduler;
  friend class SequenceRunner;
  friend class Scene;

  GameObject* gameObject_ = nullptr;
  uint32_t hookMask_ = kAllHooks;
  int32_t hookSlot_[5] = {-1, -1, -1, -1, -1};  // index in each per-hook list, -1 when absent
  int32_t startSlot_ = -1;
  int32_t liveSequences_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyRequested_ = false;
  bool destroyed_ = false;      // OnDestroy ran
  uint8_t watchKind_ = 0;
};

namespace detail {
// A hook counts as overridden when &T::Hook is not Component's own member, or when T
// redeclared it inaccessible (then the address cannot even be taken here).
template <typename T>
constexpr bool OverridesPhysicsStep() {
  if constexpr (requires { &T::OnPhysicsStep; }) {
    return !std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>;
  } else {
    return true;
  }
}
template <typename T>
constexpr bool OverridesFrame() {
  if constexpr (requires { &T::OnFrame; }) {
    return !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
  } else {
    return true;
  }
}
template <typename T>
constexpr bool OverridesLateFrame() {
  if constexpr (requires { &T::OnLateFrame; }) {
    return !std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>;
  } else {
    return true;
  }
}
template <typename T>
constexpr bool OverridesInput() {
  if constexpr (requires { &T::OnInput; }) {
    return !std::is_same_v<decltype(&T::OnInput), void (Component::*)()>;
  } else {
    return true;
  }
}
template <typename T>
constexpr bool OverridesBeforeDraw() {
  if constexpr (requires { &T::OnBeforeDraw; }) {
    return !std::is_same_v<decltype(&T::OnBeforeDraw), void (Component::*)()>;
  } else {
    return true;
  }
}
template <typename T>
constexpr bool OverridesTriggerContact() {
  if constexpr (requires { &T::OnTriggerContact; }) {
    return !std::is_same_v<decltype(&T::OnTriggerContact), void (Component::*)(Collider2D&)>;
  } else {
    return true;
  }
}
}  // namespace detail

// Bits of the hooks that T (or a class between T and Component) overrides. Computed at
// compile time from the member types, so nothing has to be declared by hand.
template <typename T>
constexpr uint32_t HookMaskFor() {
  static_assert(std::is_base_of_v<Component, T>);
  return (detail::OverridesPhysicsStep<T>() ? kHookPhysicsStep : 0u) |
         (detail::OverridesFrame<T>() ? kHookFrame : 0u) |
         (detail::OverridesLateFrame<T>() ? kHookLateFrame : 0u) |
         (detail::OverridesTriggerContact<T>() ? kHookTriggerContact : 0u) |
         (detail::OverridesInput<T>() ? kHookInput : 0u) |
         (detail::OverridesBeforeDraw<T>() ? kHookBeforeDraw : 0u);
}

}  // namespace engine

// GameObject completes the templates above.
#include "engine/core/game_object.h"
