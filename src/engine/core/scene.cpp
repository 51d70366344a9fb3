/*
 * Owns the object tree of a scene and controls how objects enter it, are looked up and leave it.
 * Removal has three steps that must keep their order: TearDown runs the hooks, Unhook takes raw
 * pointers out of the scheduler, sequence runner and queues, and Free erases the owning pointer.
 * FlushDestroyed applies them to queued requests, the destructor to the whole tree, while
 * DiscardLoading skips the hooks. Deferred UI work is kept here too, tied to the component that
 * owns it.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/component_scheduler.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/sequence_runner.h"

namespace engine {

namespace {
// OnDestroy hooks may destroy more objects; this many rounds is far beyond any real chain.
constexpr int kMaxDestroyRounds = 64;

// Returns the first match in parent-first order. An inactive object is skipped together with its
// subtree.
GameObject* FindDepthFirst(const std::vector<std::unique_ptr<GameObject>>& list,
                           std::string_view name, bool byTag) {
  for (const auto& g : list) {
    if (!g->ActiveInHierarchy()) continue;
    if (byTag ? g->tag() == name : g->name() == name) return g.get();
    if (GameObject* found = FindDepthFirst(g->children(), name, byTag)) return found;
  }
  return nullptr;
}

void CollectDepthFirst(const std::vector<std::unique_ptr<GameObject>>& list, bool includeInactive,
                       std::vector<GameObject*>& out) {
  for (const auto& g : list) {
    if (!includeInactive && !g->ActiveInHierarchy()) continue;
    out.push_back(g.get());
    CollectDepthFirst(g->children(), includeInactive, out);
  }
}
}  // namespace

Scene::Scene(const SceneServices& services, std::string name) : services_(services), name_(std::move(name)) {
  if (services_.makePhysics != nullptr) physics_ = services_.makePhysics(*this);
}

void Scene::TakeMovedObjects(std::vector<GameObject*>& out) {
  out.clear();
  // The swap hands the caller's emptied buffer back to moved_, so its capacity is reused from call
  // to call.
  out.swap(moved_);
  for (GameObject* g : out) g->moveQueued_ = false;
}

void Scene::ForgetMoved(GameObject& object) {
  std::erase(moved_, &object);
  object.moveQueued_ = false;
}

Scene::~Scene() {
  tearingDown_ = true;
  // Hooks first for everything, so OnDestroy may still look at any other object.
  for (std::size_t i = 0; i < roots_.size(); ++i) TearDown(*roots_[i]);
  // Every subtree is unhooked before any is freed, so no list still points at an object when the
  // destructors run.
  for (const auto& root : roots_) Unhook(*root);
  moved_.clear();  // the objects' destructors look here
  roots_.clear();
  destroyQueue_.clear();
  componentQueue_.clear();
}

void Scene::QueueUiWork(Component& owner, std::function<void()> work) {
  uiWork_.push_back({&owner, std::move(work)});
}

void Scene::RunUiWork() {
  while (!uiWork_.empty()) {
    // Running a detached batch lets work queue more without disturbing the loop; the new entries
    // run in the next pass. DropUiWorkOf can't reach this batch, hence the owner check below.
    std::vector<UiWork> work = std::move(uiWork_);
    uiWork_.clear();
    for (std::size_t i = 0; i < work.size(); ++i) {
      // An earlier entry may have destroyed a later one's owner; freeing waits for the
      // end of the frame, so the pointer is still good to ask.
      if (!work[i].owner->isDestroyRequested()) work[i].work();
    }
  }
}

void Scene::DropUiWorkOf(const Component& owner) {
  if (uiWork_.empty()) return;
  std::erase_if(uiWork_, [&owner](const UiWork& w) { return w.owner == &owner; });
}

// A parent from another scene is logged and ignored, and the object becomes a root here. parent_
// and loading_ are set before RefreshActive, and a root counts as having an active parent.
GameObject& Scene::AddObject(std::string name, GameObject* parent, bool loading) {
  if (parent != nullptr && &parent->scene() != this) {
    Log::Error("CreateObject: parent '" + parent->name() + "' belongs to another scene");
    parent = nullptr;
  }
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = object.get();
  raw->parent_ = parent;
  raw->loading_ = loading;
  (parent != nullptr ? parent->children_ : roots_).push_back(std::move(object));
  raw->RefreshActive(parent != nullptr ? parent->activeInHierarchy_ : true);
  return *raw;
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  return AddObject(std::move(name), parent, false);
}

GameObject& Scene::CreateLoadingObject(std::string name, GameObject* parent) {
  return AddObject(std::move(name), parent, true);
}

void Scene::FinishLoading(GameObject& object) {
  object.loading_ = false;
  object.RefreshActive(object.parent_ != nullptr ? object.parent_->activeInHierarchy_ : true);
}

// Goes straight to Unhook and Free without TearDown, which is what keeps OnDisable and OnDestroy
// from running. The reference dangles afterwards.
void Scene::DiscardLoading(GameObject& object) {
  Unhook(object);
  Free(object);
}

GameObject* Scene::Instantiate(std::string_view templatePath, GameObject* parent) {
  if (services_.instantiate == nullptr) {
    Log::Error("Scene \"" + name_ + "\" cannot load templates: " + std::string(templatePath));
    return nullptr;
  }
  return services_.instantiate(*this, templatePath, parent);
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
  const std::size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) return FindDepthFirst(roots_, nameOrPath, false);
  const std::string_view rootName = nameOrPath.substr(0, slash);
  std::string_view rest = nameOrPath.substr(slash + 1);
  for (const auto& root : roots_) {
    if (!root->ActiveInHierarchy() || root->name() != rootName) continue;
    const GameObject* at = root.get();
    // Each pass consumes one path part. For "Canvas/Panel_Pause" the root is "Canvas", the only
    // part is "Panel_Pause", and rest is then empty. "Canvas/" leaves rest empty at once and
    // yields the root itself.
    while (at != nullptr && !rest.empty()) {
      const std::size_t next = rest.find('/');
      const std::string_view part = rest.substr(0, next);
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
      const GameObject* found = nullptr;
      for (const auto& child : at->children()) {
        if (child->ActiveInHierarchy() && child->name() == part) {
          found = child.get();
          break;
        }
      }
      at = found;
    }
    // The search doesn't backtrack: once a root's name matches, its result is final, even when
    // null and a later root has the same name.
    return const_cast<GameObject*>(at);
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const { return FindDepthFirst(roots_, tag, true); }

std::vector<GameObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> all;
  CollectDepthFirst(roots_, false, all);
  std::erase_if(all, [tag](GameObject* g) { return g->tag() != tag; });
  return all;
}

std::vector<GameObject*> Scene::AllObjects(bool includeInactive) const {
  std::vector<GameObject*> all;
  CollectDepthFirst(roots_, includeInactive, all);
  return all;
}

// Runs a parent's component hooks before its children's. Loops go by index because a hook may add
// components or children, which can reallocate the vectors.
void Scene::TearDown(GameObject& object) {
  SequenceRunner& runner = sequences();
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.enabledCalled_) {
      // Flags change before their hook runs, so a hook that leads back here doesn't fire twice.
      c.enabledCalled_ = false;
      c.OnDisable();
    }
    if (c.liveSequences_ > 0) runner.StopAllOwnedBy(c);
    if (c.created_ && !c.destroyed_) {
      c.destroyed_ = true;
      c.OnDestroy();
    }
  }
  object.activeInHierarchy_ = false;
  object.destroyRequested_ = true;
  for (std::size_t i = 0; i < object.children_.size(); ++i) TearDown(*object.children_[i]);
}

void Scene::Unhook(GameObject& object) {
  SequenceRunner& runner = sequences();
  ComponentScheduler& frameLists = scheduler();
  for (const auto& c : object.components_) {
    // Repeated from TearDown because DiscardLoading arrives without it, and a hook may have
    // started a sequence since.
    if (c->liveSequences_ > 0) runner.StopAllOwnedBy(*c);
    frameLists.Remove(*c);
    std::erase(componentQueue_, c.get());
    DropUiWorkOf(*c);
  }
  std::erase(destroyQueue_, &object);
  object.activeInHierarchy_ = false;
  for (const auto& child : object.children_) Unhook(*child);
}

// Erasing the owning pointer destroys the object and its whole subtree, so it must be unhooked
// first and not touched afterwards.
void Scene::Free(GameObject& object) {
  auto& list = object.SiblingList();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  if (it != list.end()) list.erase(it);
}

// Works in rounds: requests made by hooks land in the emptied queues and are handled by the next
// round. The round limit keeps an endless chain from hanging the frame.
void Scene::FlushDestroyed() {
  for (int round = 0; round < kMaxDestroyRounds; ++round) {
    if (destroyQueue_.empty() && componentQueue_.empty()) return;

    std::vector<Component*> components = std::move(componentQueue_);
    componentQueue_.clear();
    // All OnDestroy hooks of the batch run before any of its components is freed, so they can
    // still reach one another.
    for (Component* c : components) {
      if (c->created_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
      }
    }
    for (Component* c : components) {
      // OnDestroy above may have queued the owner's destruction; the component goes first.
      if (c->liveSequences_ > 0) sequences().StopAllOwnedBy(*c);
      scheduler().Remove(*c);
      DropUiWorkOf(*c);
      // The owner is still alive here, since queued objects are freed only further down in the
      // round.
      auto& list = c->gameObject_->components_;
      std::erase_if(list, [c](const auto& p) { return p.get() == c; });
    }

    std::vector<GameObject*> queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    std::vector<GameObject*> tops;
    for (GameObject* g : queue) {
      bool underAnother = false;
      // Only the topmost requested objects are kept, because freeing one frees its descendants. If
      // A and its child B are both queued, B's walk up finds A, so tops holds just A and B isn't
      // freed twice.
      for (GameObject* p = g->parent_; p != nullptr; p = p->parent_) {
        if (p->destroyRequested_) underAnother = true;
      }
      if (!underAnother) tops.push_back(g);
    }
    // Three separate passes, so a hook in one subtree may still look at objects in another that is
    // going away in the same round.
    for (GameObject* g : tops) TearDown(*g);
    for (GameObject* g : tops) Unhook(*g);
    for (GameObject* g : tops) Free(*g);
  }
  Log::Error("Scene '" + name_ + "': destroy requests keep creating more; some wait for the next frame");
}

}  // namespace engine
