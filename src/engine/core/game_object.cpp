/*
 * Implements the object tree: ownership moves, cached active state, component hooks, name lookups
 * and deferred destruction. An object is owned by its parent's child list or by the scene's root
 * list. Changes of flag or parent go through RefreshActive, which runs component hooks and then
 * descends into the children. Those hooks may alter the tree or the object itself, so the loops
 * around them use indices and read the state again.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/component_registry.h"
#include "engine/core/component_scheduler.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/sequence_runner.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // The scene's moved list holds raw pointers, so a queued object must leave it before it is
  // freed.
  if (moveQueued_) scene_->ForgetMoved(*this);
}

void GameObject::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  NoteMoved();  // colliders refilter on their next sync
}

void GameObject::AddTransformWatcher(int delta) {
  ownWatchers_ += delta;
  // The delta goes to this object and every ancestor, so NoteMoved can decide from one counter. A
  // watcher added two levels below a root raises three subtree counts by 1.
  for (GameObject* g = this; g != nullptr; g = g->parent_) g->subtreeWatchers_ += delta;
}

void GameObject::QueueMoved() {
  moveQueued_ = true;
  scene_->moved_.push_back(this);
}

RectTransform& GameObject::AddRectTransform() {
  if (!rect_) rect_ = std::make_unique<RectTransform>();
  return *rect_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ != nullptr ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = activeSelf_ && !loading_ && parentActive;
  // Children depend on this object only through the effective state, so an unchanged value ends
  // the descent. Toggling activeSelf_ under an inactive parent stops here and runs no hooks.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    ActivateComponents();
  } else {
    DeactivateComponents();
  }
  // Hooks above may have changed the tree or this object's state again, so each child
  // looks at the state as it is now.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    children_[i]->RefreshActive(activeInHierarchy_);
  }
}

void GameObject::ActivateComponents() {
  // OnCreate or OnEnable may attach components or deactivate this object, so both conditions are
  // read on each turn. Components attached meanwhile are not set up twice, because created_ and
  // enabledCalled_ are already set.
  for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    Component& c = *components_[i];
    if (c.destroyRequested_) continue;
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
    }
    if (activeInHierarchy_ && c.enabled_ && !c.enabledCalled_ && !c.destroyRequested_) {
      c.enabledCalled_ = true;
      c.OnEnable();
    }
  }
}

void GameObject::DeactivateComponents() {
  SequenceRunner& runner = scene_->sequences();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    // enabledCalled_ pairs the hooks: OnDisable runs only after a matching OnEnable, and clearing
    // the flag first prevents a repeat.
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      c.OnDisable();
    }
    // Kept outside the branch above, so sequences also end for a component that was disabled at
    // this point.
    if (c.liveSequences_ > 0) runner.StopAllOwnedBy(c);
  }
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() const {
  return parent_ != nullptr ? parent_->children_ : scene_->roots_;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent != nullptr && parent->IsChildOf(*this)) {
    Log::Error("SetParent: '" + name_ + "' cannot become a child of itself or its descendant");
    return;
  }
  if (parent != nullptr && parent->scene_ != scene_) {
    Log::Error("SetParent: '" + name_ + "' and '" + parent->name_ + "' are in different scenes");
    return;
  }
  // The world pose depends on the parent chain, so it must be read before the object is relinked.
  const Vec3 worldPosition = transform_.position();
  const float worldRotation = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();
  const uint32_t countBefore = transform_.changeCount();

  auto& from = SiblingList();
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  // The local pointer keeps the object alive between its removal from the old list and its
  // insertion into the new one. The object must already be in its sibling list.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  // Both loops start at parent_, so one runs before and one after it changes. Moving a subtree
  // with 3 watchers takes 3 from each old ancestor and adds 3 to each new one.
  for (GameObject* g = parent_; g != nullptr; g = g->parent_) g->subtreeWatchers_ -= subtreeWatchers_;
  parent_ = parent;
  for (GameObject* g = parent_; g != nullptr; g = g->parent_) g->subtreeWatchers_ += subtreeWatchers_;
  // With parent_ updated, SiblingList now returns the new owner's list; the object becomes its
  // last entry.
  SiblingList().push_back(std::move(self));

  transform_.NoteReparented(countBefore);
  if (keepWorld) {
    transform_.SetLossyScale(worldScale);
    transform_.SetRotation(worldRotation);
    transform_.SetPosition(worldPosition);
  }
  RefreshActive(parent_ != nullptr ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::GetChild(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

int GameObject::GetSiblingIndex() const {
  const auto& list = SiblingList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  const int from = GetSiblingIndex();
  const int to = Clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from < 0 || from == to) return;
  auto first = list.begin();
  // In {A, B, C, D}, moving 0 to 2 gives {B, C, A, D}, and moving 3 to 1 gives {A, D, B, C}. The
  // other siblings keep their relative order.
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    std::rotate(first + to, first + from, first + from + 1);
  }
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size()) - 1); }

bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* g = this; g != nullptr; g = g->parent_) {
    if (g == &ancestor) return true;
  }
  return false;
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at != nullptr) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const GameObject* next = nullptr;
    // The first sibling with a matching name is taken and there is no backtracking: if two are
    // called "Panel" and only the second has the wanted child, the result is null.
    for (const auto& child : at->children_) {
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    at = next;
  }
  // An empty path never leaves this object and so gives null.
  return at == this ? nullptr : const_cast<GameObject*>(at);
}

GameObject* GameObject::FindDescendant(std::string_view name, bool includeInactive) const {
  for (const auto& child : children_) {
    // Skipping an inactive child also skips everything below it.
    if (!includeInactive && !child->activeInHierarchy_) continue;
    if (child->name_ == name) return child.get();
    if (GameObject* found = child->FindDescendant(name, includeInactive)) return found;
  }
  return nullptr;
}

void GameObject::Destroy() {
  if (destroyRequested_) return;
  destroyRequested_ = true;
  // Under an object already going, it goes with that one.
  for (const GameObject* p = parent_; p != nullptr; p = p->parent_) {
    // The ancestor's destruction covers this object, so it is flagged but not queued separately.
    if (p->destroyRequested_) return;
  }
  scene_->destroyQueue_.push_back(this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, uint32_t hookMask) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  raw->hookMask_ = hookMask;
  components_.push_back(std::move(component));
  if ((hookMask & kHookTriggerContact) != 0 && !hearsTriggerContacts_) {
    hearsTriggerContacts_ = true;
    ++scene_->triggerListenerSerial_;
  }
  ComponentScheduler& scheduler = scene_->scheduler();
  // Registration happens even on an inactive object, since the scheduler checks the state before
  // each call. OnCreate and OnEnable then wait for ActivateComponents.
  scheduler.Add(*raw);
  scheduler.QueueStart(*raw);
  if (activeInHierarchy_) {
    raw->created_ = true;
    raw->OnCreate();
    // OnCreate may have disabled, deactivated or destroyed the component, or already triggered
    // OnEnable, so everything is tested again.
    if (activeInHierarchy_ && raw->enabled_ && !raw->enabledCalled_ && !raw->destroyRequested_) {
      raw->enabledCalled_ = true;
      raw->OnEnable();
    }
  }
  return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  const ComponentTypeInfo* info = ComponentRegistry::Instance().Find(typeName);
  if (info == nullptr) return nullptr;
  for (const auto& c : components_) {
    const Component& component = *c;
    // The type must match exactly; a component derived from the named type is not found.
    if (!component.isDestroyRequested() && std::type_index(typeid(component)) == info->type) return c.get();
  }
  return nullptr;
}

void GameObject::SendTriggerContact(Collider2D& other) {
  for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    Component& c = *components_[i];
    // Unlike the frame hooks, this requires created_ but not started_, so a contact can arrive
    // before OnStart.
    if ((c.hookMask_ & kHookTriggerContact) != 0 && c.enabled_ && c.created_ && !c.destroyRequested_) {
      c.OnTriggerContact(other);
    }
  }
}

}  // namespace engine
