#pragma once

#include <functional>

#include "platform/date_time.h"

namespace engine {

// The local wall clock, replaceable for tests (timed rewards, daily resets).
class Clock {
 public:
  using Source = std::function<DateTime()>;

  // Local date and time now (kind Local), or the injected source's value.
  static DateTime Now();
  // Injects a source; an empty function restores the system clock.
  static void SetSource(Source source);

  // Sets a fixed source for its lifetime, restoring the system clock afterwards.
  class ScopedOverride {
   public:
    explicit ScopedOverride(Source source) { SetSource(std::move(source)); }
    ~ScopedOverride() { SetSource({}); }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;
  };
};

}  // namespace engine
