#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

// Timed sequences: game flows written as C++20 coroutines that read top to bottom.
//
//   Sequence PlayManager::StartStage() {
//     co_await Wait(1.0f);          // scaled seconds; stops while the time scale is 0
//     co_await NextPhysicsStep();   // after the next physics simulation step
//     co_await NextFrame();         // the next frame's sequence pass
//     co_await WaitUnscaled(0.3f);  // real seconds, also while paused
//     co_await Blink();             // another Sequence, run inline to its end
//   }
//   handle = StartSequence(StartStage());   // Component::StartSequence
//
// A Sequence is lazy: it does nothing until a component starts it (then it runs at once
// up to its first wait) or another sequence awaits it. The engine's SequenceRunner owns
// started sequences; destroying a Sequence destroys its coroutine frame and every nested
// frame it is awaiting, so stopping mid-wait leaks nothing.
//
// Lifetime rule: a sequence ends when stopped by handle, when its owner component is
// destroyed or when the owner's object becomes inactive. The end takes effect at the next
// wait: code after a deactivation runs on until the sequence would suspend, and is then
// dropped. Resumption points (Engine::RunFrame): physics-step waits right after each
// step's contacts; frame and seconds waits in the frame pass after the OnFrame hooks.
// Wait(0) and NextFrame() resume in the next frame, never the same one.

// Identifies a started sequence; the zero value means "none".
struct SequenceHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};

enum class WaitKind : uint8_t { None, NextFrame, NextPhysicsStep, ScaledSeconds, UnscaledSeconds };

// Shared by every frame of one started sequence (the root and what it awaits): where it
// stopped and what it waits for. Owned by the SequenceRunner.
struct SequenceState {
  WaitKind wait = WaitKind::None;
  float seconds = 0.0f;           // requested length of a seconds wait
  std::coroutine_handle<> leaf;   // the innermost suspended frame, resumed next
};

struct WaitAwaiter;

class Sequence {
 public:
  struct promise_type;
  struct NestedAwaiter;
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  // False for a default-constructed or moved-from Sequence.
  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return handle_ && handle_.done(); }
  // Destroys the coroutine frame (and the frames it awaits).
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  struct promise_type {
    SequenceState* state = nullptr;
    std::coroutine_handle<> continuation;  // the awaiting parent, if nested
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        // A nested sequence hands control straight back to its parent.
        if (auto parent = h.promise().continuation) return parent;
        return std::noop_coroutine();
      }
      void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Only the engine's waits and other Sequences may be awaited: anything else could
    // suspend without telling the runner when to resume.
    WaitAwaiter await_transform(WaitAwaiter wait) noexcept;
    NestedAwaiter await_transform(Sequence&& child) noexcept;
  };

  // `co_await child` runs the child inside this sequence until it ends; a failure in the
  // child is rethrown in the parent.
  NestedAwaiter operator co_await() && noexcept;

  // For the SequenceRunner.
  Handle handle() const { return handle_; }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

struct Sequence::NestedAwaiter {
  Sequence child;
  bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    child.handle_.promise().state = parent.promise().state;
    child.handle_.promise().continuation = parent;
    return child.handle_;
  }
  void await_resume() {
    if (child.handle_ && child.handle_.promise().error) {
      std::rethrow_exception(child.handle_.promise().error);
    }
  }
};

inline Sequence::NestedAwaiter Sequence::operator co_await() && noexcept {
  return NestedAwaiter{std::move(*this)};
}

// What the wait functions return; only usable inside a Sequence coroutine.
struct WaitAwaiter {
  WaitKind kind;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    SequenceState* state = h.promise().state;
    state->wait = kind;
    state->seconds = seconds;
    state->leaf = h;
  }
  void await_resume() const noexcept {}
};

inline WaitAwaiter Sequence::promise_type::await_transform(WaitAwaiter wait) noexcept { return wait; }
inline Sequence::NestedAwaiter Sequence::promise_type::await_transform(Sequence&& child) noexcept {
  return std::move(child).operator co_await();
}

// Scaled seconds (Time::time); frozen while the time scale is 0. Negative counts as 0.
inline WaitAwaiter Wait(float seconds) { return {WaitKind::ScaledSeconds, seconds}; }
// Real seconds (Time::unscaledTime); runs on during a pause.
inline WaitAwaiter WaitUnscaled(float seconds) { return {WaitKind::UnscaledSeconds, seconds}; }
// The next frame's sequence pass.
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0f}; }
// Right after the next physics step (its simulation and trigger contacts). Never resumes
// while the time scale is 0, because no steps run.
inline WaitAwaiter NextPhysicsStep() { return {WaitKind::NextPhysicsStep, 0.0f}; }

}  // namespace engine
