#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioBackend;
class Component;
class ComponentScheduler;
class Engine;
class GameObject;
class Input;
class PhysicsLayers;
class PhysicsWorld;
class Resources;
class Scene;
class SequenceRunner;
struct Time;
struct Vec2;
// engine/ui/text_language.h names the values.
enum class TextLanguage;

// What the engine that owns a scene lends it. The clock, scheduler and sequence runner are
// core's; the services above core (resources, audio, input, physics, template loading)
// are reached through these pointers, so core itself does not depend on them. All of it
// is the engine's own state: two engines in one process share none of it.
struct SceneServices {
  Engine* engine = nullptr;
  Time* time = nullptr;
  ComponentScheduler* scheduler = nullptr;
  SequenceRunner* sequences = nullptr;
  Resources* resources = nullptr;
  AudioBackend* audio = nullptr;
  Input* input = nullptr;
  const PhysicsLayers* physicsLayers = nullptr;
  const TextLanguage* textLanguage = nullptr;
  const Vec2* screenSize = nullptr;  // pixels, kept current by the window layer
  // Makes the scene's physics world; the deleter travels with it.
  std::shared_ptr<PhysicsWorld> (*makePhysics)(Scene& scene) = nullptr;
  GameObject* (*instantiate)(Scene& scene, std::string_view templatePath, GameObject* parent) = nullptr;
};

// One loaded scene: its root objects (in sibling order) and its physics world.
// Created by Engine::LoadScene (from "Scenes/<name>.json").
// Destroying a scene tears down every object in it (OnDisable, OnDestroy).
class Scene {
 public:
  Scene(const SceneServices& services, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return *services_.engine; }
  PhysicsWorld& physics() { return *physics_; }
  Time& time() const { return *services_.time; }
  ComponentScheduler& scheduler() const { return *services_.scheduler; }
  SequenceRunner& sequences() const { return *services_.sequences; }
  Resources& resources() const { return *services_.resources; }
  AudioBackend& audio() const { return *services_.audio; }
  // The engine's input: this frame's button states, and where scripts inject presses.
  Input& input() const { return *services_.input; }
  // The engine's layer table (names, masks, which layers touch).
  const PhysicsLayers& physicsLayers() const { return *services_.physicsLayers; }
  // The language whose font faces the labels use.
  TextLanguage textLanguage() const { return *services_.textLanguage; }
  const Vec2& screenSize() const { return *services_.screenSize; }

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
  // Counts the objects that got their first trigger-contact hook (see
  // GameObject::hearsTriggerContacts). For the physics world's contact filter.
  std::uint64_t triggerListenerSerial() const { return triggerListenerSerial_; }

  // Work that only drawing the UI or hit-testing it with a pointer needs (sizing a box to
  // its measured text opens the fonts): the next UI build (UiDrawList::Build) runs it, in
  // the order queued, so a run that does neither never pays for it. Dropped when `owner`
  // is destroyed first.
  void QueueUiWork(Component& owner, std::function<void()> work);
  // Runs the queued UI work (and any it queues meanwhile).
  void RunUiWork();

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
  void DropUiWorkOf(const Component& owner);

  SceneServices services_;
  std::string name_;
  std::shared_ptr<PhysicsWorld> physics_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentQueue_;  // removed components waiting to be freed
  std::vector<GameObject*> moved_;          // GameObject::QueueMoved
  bool tearingDown_ = false;
  std::uint64_t triggerListenerSerial_ = 0;
  struct UiWork {
    Component* owner;
    std::function<void()> work;
  };
  std::vector<UiWork> uiWork_;
};

}  // namespace engine
