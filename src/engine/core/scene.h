#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Engine;
class GameObject;
class PhysicsWorld;

// One loaded scene: its root objects (in sibling order) and its physics world.
// Created by Engine::LoadScene (from "Scenes/<name>.json") or directly in tests.
// Destroying a scene tears down every object in it (OnDisable, OnDestroy).
class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return *engine_; }
  PhysicsWorld& physics() { return *physics_; }

  // A new empty object, active, as the last child of `parent` (a root when null).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);

  // Instantiates the template at a resource path ("Prefabs/Items/Heart") as the last
  // child of `parent` (a root when null). Returns the new root, or null after logging
  // an error that names the file and the object; nothing is left behind on failure.
  GameObject* Instantiate(std::string_view templatePath, GameObject* parent = nullptr);

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // Active objects only, depth-first in sibling order with the parent before its
  // children. A name with '/' is a path from a root object ("Canvas/Panel_Pause").
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  // Every object, depth-first, parent first (inactive ones too when asked).
  std::vector<GameObject*> AllObjects(bool includeInactive = false) const;

  // Objects waiting for the end-of-frame destroy pass.
  std::size_t pendingDestroyCount() const { return destroyQueue_.size() + componentQueue_.size(); }
  // Runs the destroy requests made so far (and those made by OnDestroy hooks).
  void FlushDestroyed();

  // The objects whose transform or layer changed (GameObject::NoteMoved) since the last
  // call, each once, moved into `out` (its old content dropped); their subtrees hold the
  // transform watchers to tell. For the physics sync.
  void TakeMovedObjects(std::vector<GameObject*>& out);

  // For loaders: a new object that stays inactive, hook-free and invisible to Find
  // until FinishLoading; DiscardLoading removes it (and its subtree) without any hook.
  GameObject& CreateLoadingObject(std::string name, GameObject* parent);
  void FinishLoading(GameObject& object);
  void DiscardLoading(GameObject& object);

 private:
  friend class GameObject;
  friend class Component;
  friend class Engine;

  // OnDisable/OnDestroy for a subtree, without freeing it.
  void TearDown(GameObject& object);
  // Takes a subtree out of the frame lists, the sequence runner and the queues.
  void Unhook(GameObject& object);
  // Frees a subtree that is unhooked.
  void Free(GameObject& object);
  GameObject& AddObject(std::string name, GameObject* parent, bool loading);
  void ForgetMoved(GameObject& object);

  Engine* engine_;
  std::string name_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentQueue_;  // removed components waiting to be freed
  std::vector<GameObject*> moved_;          // GameObject::QueueMoved
  bool tearingDown_ = false;
};

}  // namespace engine
