#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Something that happens, told to whoever listens. A lower layer emits; a higher one
// subscribes, so the lower one needs no header of the higher. A Subscription stops the
// listening when it is destroyed: a component that keeps one as a member is never
// called after it is gone. Listeners run in subscription order; one may unsubscribe
// (itself or another) while the signal is being emitted.
template <class... Args>
class Signal {
  struct Listener {
    std::uint64_t id;
    std::function<void(Args...)> call;
  };
  using Listeners = std::vector<Listener>;

 public:
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
      if (this != &other) {
        Reset();
        listeners_ = std::move(other.listeners_);
        id_ = std::exchange(other.id_, 0);
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
      if (auto list = listeners_.lock()) std::erase_if(*list, [this](const Listener& l) { return l.id == id_; });
      listeners_.reset();
      id_ = 0;
    }

   private:
    friend class Signal;
    Subscription(std::weak_ptr<Listeners> listeners, std::uint64_t id) : listeners_(std::move(listeners)), id_(id) {}
    std::weak_ptr<Listeners> listeners_;
    std::uint64_t id_ = 0;
  };

  [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> call) {
    const std::uint64_t id = ++lastId_;
    listeners_->push_back({id, std::move(call)});
    return Subscription(listeners_, id);
  }

  void Emit(Args... args) const {
    // A copy of the ids: a listener may change the list while we walk it.
    std::vector<std::uint64_t> ids;
    ids.reserve(listeners_->size());
    for (const Listener& l : *listeners_) ids.push_back(l.id);
    for (std::uint64_t id : ids) {
      auto it = std::find_if(listeners_->begin(), listeners_->end(), [id](const Listener& l) { return l.id == id; });
      if (it == listeners_->end()) continue;
      auto call = it->call;  // the listener may unsubscribe itself while it runs
      call(args...);
    }
  }

  std::size_t listenerCount() const { return listeners_->size(); }

 private:
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
  std::uint64_t lastId_ = 0;
};

}  // namespace engine
