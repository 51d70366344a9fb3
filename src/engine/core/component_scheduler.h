#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The per-hook call lists of the frame loop. Components enter the lists of the hooks
// their type overrides when they are attached and leave them when removed, so a frame
// touches only components that do something in it (no scan, no dynamic_cast). Calls
// go in attach order; components that are inactive or disabled are skipped. A list may
// change while it is being walked: additions wait for the next walk, removals are
// nulled and compacted afterwards.
class ComponentScheduler {
 public:
  ComponentScheduler() = default;
  ComponentScheduler(const ComponentScheduler&) = delete;
  ComponentScheduler& operator=(const ComponentScheduler&) = delete;

  void Add(Component& component);
  void Remove(Component& component);
  // Queues OnStart (a component is added here when attached).
  void QueueStart(Component& component);

  // OnStart for queued components that are active and enabled now; the others wait.
  void RunStarts();
  void RunInput();
  void RunPhysicsStep();
  void RunFrame();
  void RunLateFrame();
  // OnBeforeDraw: the drawing code calls it before it reads the scene.
  void RunBeforeDraw();

  std::size_t size(int hookIndex) const { return lists_[hookIndex].items.size(); }

 private:
  struct List {
    std::vector<Component*> items;
    int walking = 0;
    bool hasHoles = false;
  };
  enum : int { kPhysics = 0, kFrame = 1, kLate = 2, kInput = 3, kDraw = 4, kHookLists = 5, kStart = 5, kLists = 6 };

  void Put(List& list, Component& c, int32_t& slot);
  void Take(List& list, int32_t& slot);
  void Compact(List& list, int listIndex);
  int32_t& SlotOf(Component& c, int listIndex);

  List lists_[kLists];
};

}  // namespace engine
