/*
 * Keeps one array of component pointers per hook plus one for pending starts, and runs a hook by
 * walking its array. A component stores its own index in each array, negative when absent, so
 * removal needs no search. During a walk entries are nulled or appended; gaps close once no walk
 * of that list remains.
 */
#include "engine/core/component_scheduler.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {
// Entry i is the mask bit for lists_[i], so the order must match the kPhysics to kDraw constants.
constexpr uint32_t kListHook[5] = {kHookPhysicsStep, kHookFrame, kHookLateFrame, kHookInput, kHookBeforeDraw};
}  // namespace

int32_t& ComponentScheduler::SlotOf(Component& c, int listIndex) {
  return listIndex == kStart ? c.startSlot_ : c.hookSlot_[listIndex];
}

void ComponentScheduler::Put(List& list, Component& c, int32_t& slot) {
  if (slot >= 0) return;
  slot = static_cast<int32_t>(list.items.size());
  list.items.push_back(&c);
}

void ComponentScheduler::Take(List& list, int32_t& slot) {
  if (slot < 0) return;
  // Erasing would shift later entries and invalidate both the slots stored in their components and
  // a running walk's index.
  list.items[static_cast<std::size_t>(slot)] = nullptr;
  slot = -1;
  list.hasHoles = true;
}

void ComponentScheduler::Compact(List& list, int listIndex) {
  if (!list.hasHoles || list.walking > 0) return;
  std::size_t out = 0;
  // With items {A, null, C}, C moves from slot 2 to slot 1 and the size becomes 2.
  for (Component* c : list.items) {
    if (c == nullptr) continue;
    SlotOf(*c, listIndex) = static_cast<int32_t>(out);
    list.items[out++] = c;
  }
  list.items.resize(out);
  list.hasHoles = false;
}

void ComponentScheduler::Add(Component& component) {
  for (int i = 0; i < kHookLists; ++i) {
    if ((component.hookMask_ & kListHook[i]) != 0) Put(lists_[i], component, component.hookSlot_[i]);
  }
}

void ComponentScheduler::Remove(Component& component) {
  for (int i = 0; i < kHookLists; ++i) {
    Take(lists_[i], component.hookSlot_[i]);
    Compact(lists_[i], i);
  }
  Take(lists_[kStart], component.startSlot_);
  Compact(lists_[kStart], kStart);
}

void ComponentScheduler::QueueStart(Component& component) {
  if (!component.started_) Put(lists_[kStart], component, component.startSlot_);
}

void ComponentScheduler::RunStarts() {
  List& list = lists_[kStart];
  ++list.walking;
  // Components queued by these OnStart calls wait for the next frame.
  const std::size_t count = list.items.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list.items[i];
    // Skipped entries keep their slot and are tried again on the next run; testing created_ keeps
    // OnStart after OnCreate.
    if (c == nullptr || !c->isActiveAndEnabled() || !c->created_) continue;
    // Dequeuing and setting started_ before the call stops a nested run or QueueStart from
    // starting it twice.
    Take(list, c->startSlot_);
    c->started_ = true;
    c->OnStart();
  }
  --list.walking;
  Compact(list, kStart);
}

namespace {
// State is tested just before each call, so a hook that disables a later component takes effect in
// this walk. Indexing survives reallocation when hooks add components.
template <typename Call>
void Walk(std::vector<Component*>& items, int& walking, Call call) {
  ++walking;
  const std::size_t count = items.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = items[i];
    if (c != nullptr && c->isActiveAndEnabled() && c->hasStarted()) call(*c);
  }
  --walking;
}
}  // namespace

void ComponentScheduler::RunPhysicsStep() {
  List& list = lists_[kPhysics];
  Walk(list.items, list.walking, [](Component& c) { c.OnPhysicsStep(); });
  Compact(list, kPhysics);
}

void ComponentScheduler::RunInput() {
  List& list = lists_[kInput];
  Walk(list.items, list.walking, [](Component& c) { c.OnInput(); });
  Compact(list, kInput);
}

void ComponentScheduler::RunFrame() {
  List& list = lists_[kFrame];
  Walk(list.items, list.walking, [](Component& c) { c.OnFrame(); });
  Compact(list, kFrame);
}

void ComponentScheduler::RunLateFrame() {
  List& list = lists_[kLate];
  Walk(list.items, list.walking, [](Component& c) { c.OnLateFrame(); });
  Compact(list, kLate);
}

void ComponentScheduler::RunBeforeDraw() {
  List& list = lists_[kDraw];
  Walk(list.items, list.walking, [](Component& c) { c.OnBeforeDraw(); });
  Compact(list, kDraw);
}

}  // namespace engine
