#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/sequence.h"

namespace engine {

class Component;
class Time;

// Owns and resumes the started sequences (see sequence.h for the rules). One per Engine.
// Cost: a pass walks the sequences waiting for that pass kind; a resume is one indirect
// jump into the coroutine.
class SequenceRunner {
 public:
  explicit SequenceRunner(const Time& time);
  ~SequenceRunner();  // destroys every frame still suspended
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  // Runs `sequence` up to its first wait and keeps it if it did not end. owner may be
  // null for engine-owned flows (they end only by handle or with the runner).
  SequenceHandle Start(Sequence sequence, Component* owner);
  // Ends it at its next wait (at once when it is suspended). Unknown handles are ignored.
  void Stop(SequenceHandle handle);
  void StopAllOwnedBy(const Component& owner);
  bool IsRunning(SequenceHandle handle) const;
  Component* OwnerOf(SequenceHandle handle) const;
  int runningCount() const;

  // After a physics step (its contacts delivered): sequences waiting for a step.
  void ResumePhysicsStepWaiters();
  // The frame pass: sequences waiting for a frame or for seconds that are due.
  void ResumeFrameWaiters();

 private:
  struct Entry;
  void Resume(Entry& entry);
  void Finish(Entry& entry);
  void Compact();

  const Time& time_;
  std::vector<std::unique_ptr<Entry>> entries_;
  uint32_t nextId_ = 1;
  int64_t physicsPass_ = 0;
  int passDepth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace engine
