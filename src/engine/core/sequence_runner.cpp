/*
 * Runs coroutine sequences from wait to wait. Start and the two passes lead into Resume, which
 * runs the innermost frame until control returns, then finishes the entry or records when its new
 * wait began. Finish frees the coroutine frames but only marks the entry; Compact erases marked
 * entries once no pass is walking the list and no sequence is running. The frame pass relies on
 * the clock having moved to a new frame since a wait was registered.
 */
#include "engine/core/sequence_runner.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Seconds waits are due this close to their target, so 50 frames of 0.02 s make 1 s.
constexpr double kDueToleranceSeconds = 1e-5;
}  // namespace

// The coroutine promises point at `state`, so an Entry must keep its address while its frames
// live; the list holds pointers and may grow freely.
struct SequenceRunner::Entry {
  uint32_t id = 0;
  Sequence root;
  SequenceState state;
  Component* owner = nullptr;
  bool running = false;
  // Set only while the sequence runs, because a running coroutine cannot be destroyed; Resume acts
  // on it once control is back.
  bool stopRequested = false;
  bool finished = false;
  double target = 0.0;            // due time of a seconds wait
  int64_t registeredFrame = 0;    // Time::frameCount() when the wait began
  int64_t registeredPhysics = 0;  // physics pass count when the wait began
};

SequenceRunner::SequenceRunner(const Time& time) : time_(time) {}

// Finish also lowers each owner's live count, so owners of unfinished sequences must still exist
// here.
SequenceRunner::~SequenceRunner() {
  for (auto& e : entries_) {
    if (!e->finished) Finish(*e);
  }
}

SequenceHandle SequenceRunner::Start(Sequence sequence, Component* owner) {
  if (!sequence.valid() || sequence.done()) return {};
  auto entry = std::make_unique<Entry>();
  Entry& e = *entry;
  e.id = nextId_++;
  // After id 4294967295 the counter wraps to 0 and is moved on to 1.
  if (nextId_ == 0) nextId_ = 1;  // zero stays "none"
  e.root = std::move(sequence);
  e.root.handle().promise().state = &e.state;
  e.state.leaf = e.root.handle();
  e.owner = owner;
  if (owner != nullptr) ++owner->liveSequences_;
  entries_.push_back(std::move(entry));
  // Copied before running: the sequence may end at once, and Compact may then free the entry.
  const SequenceHandle handle{e.id};
  Resume(e);
  Compact();
  return handle;
}

void SequenceRunner::Resume(Entry& e) {
  e.running = true;
  e.state.wait = WaitKind::None;
  // Resumes the leaf, not the root. When a nested sequence ends it hands control to its parent, so
  // one call can run through several frames.
  e.state.leaf.resume();
  e.running = false;

  const auto root = e.root.handle();
  if (root.done()) {
    // The promise stored the exception, so nothing is thrown out of resume(). It is logged before
    // Finish destroys the frame and clears the owner.
    if (std::exception_ptr error = root.promise().error) {
      std::string what = "unknown error";
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& ex) {
        what = ex.what();
      } catch (...) {
      }
      const std::string where = e.owner != nullptr ? " on '" + e.owner->gameObject().name() + "'" : "";
      Log::Error("Sequence" + where + " failed: " + what);
    }
    Finish(e);
    return;
  }
  if (e.stopRequested) {
    Finish(e);
    return;
  }
  e.registeredFrame = time_.frameCount();
  e.registeredPhysics = physicsPass_;
  // A negative wait becomes 0. Wait(0.5) registered at time 2.0 gets target 2.5.
  const double seconds = std::max(0.0f, e.state.seconds);
  if (e.state.wait == WaitKind::ScaledSeconds) e.target = time_.time() + seconds;
  if (e.state.wait == WaitKind::UnscaledSeconds) e.target = time_.unscaledTime() + seconds;
}

void SequenceRunner::Finish(Entry& e) {
  // Marked before the frame is destroyed, so a local's destructor that calls Stop on this handle
  // finds nothing left to do.
  e.finished = true;
  e.root.Reset();
  if (e.owner != nullptr) {
    --e.owner->liveSequences_;
    e.owner = nullptr;
  }
  needsCompact_ = true;
}

void SequenceRunner::Stop(SequenceHandle handle) {
  for (auto& e : entries_) {
    if (e->id != handle.id || e->finished) continue;
    if (e->running) {
      e->stopRequested = true;
    } else {
      Finish(*e);
    }
    return;
  }
}

void SequenceRunner::StopAllOwnedBy(const Component& owner) {
  // Walks by index because destroying a frame runs its locals' destructors, which could add
  // entries. Finished entries stay listed until a later Start or pass compacts.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.owner != &owner) continue;
    if (e.running) {
      e.stopRequested = true;
    } else {
      Finish(e);
    }
  }
}

// Turns false as soon as a stop is requested, even if the code is still running towards its next
// wait.
bool SequenceRunner::IsRunning(SequenceHandle handle) const {
  for (const auto& e : entries_) {
    if (e->id == handle.id) return !e->finished && !e->stopRequested;
  }
  return false;
}

// Unlike IsRunning, still answers while a requested stop is pending.
Component* SequenceRunner::OwnerOf(SequenceHandle handle) const {
  for (const auto& e : entries_) {
    if (e->id == handle.id) return e->finished ? nullptr : e->owner;
  }
  return nullptr;
}

int SequenceRunner::runningCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const auto& e) { return !e->finished && !e->stopRequested; }));
}

void SequenceRunner::ResumePhysicsStepWaiters() {
  // Counted up first: if the count goes from 4 to 5, waits registered at 4 are due, while one
  // registered during this pass carries 5 and is left for the next.
  ++physicsPass_;
  // Holds off Compact, which a resumed sequence can reach through Start; erasing now would shift
  // the indices below.
  ++passDepth_;
  const std::size_t count = entries_.size();  // sequences started now wait for the next pass
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.running || e.state.wait != WaitKind::NextPhysicsStep) continue;
    if (e.registeredPhysics >= physicsPass_) continue;
    Resume(e);
  }
  --passDepth_;
  Compact();
}

void SequenceRunner::ResumeFrameWaiters() {
  ++passDepth_;
  const int64_t frame = time_.frameCount();
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    // A wait begun in frame 7 is looked at from frame 8 on, even with zero seconds or when begun
    // earlier in frame 7 by a physics pass.
    if (e.finished || e.running || e.registeredFrame >= frame) continue;
    bool due = false;
    switch (e.state.wait) {
      case WaitKind::NextFrame:
        due = true;
        break;
      case WaitKind::ScaledSeconds:
        due = time_.time() + kDueToleranceSeconds >= e.target;
        break;
      case WaitKind::UnscaledSeconds:
        due = time_.unscaledTime() + kDueToleranceSeconds >= e.target;
        break;
      case WaitKind::NextPhysicsStep:
      case WaitKind::None:
        break;
    }
    if (due) Resume(e);
  }
  --passDepth_;
  Compact();
}

void SequenceRunner::Compact() {
  if (!needsCompact_ || passDepth_ > 0) return;
  for (const auto& e : entries_) {
    // Checked as well as the pass depth, because a nested Start can get here outside any pass.
    if (e->running) return;  // a sequence up the call stack still uses its entry
  }
  std::erase_if(entries_, [](const auto& e) { return e->finished; });
  needsCompact_ = false;
}

}  // namespace engine
