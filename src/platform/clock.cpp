/*
 * Answers the time from a swappable source guarded by a mutex, or from DateTime::Now() while none
 * is set.
 */
#include "platform/clock.h"

#include <mutex>

namespace engine {

namespace {
std::mutex& SourceMutex() {
  static std::mutex mutex;
  return mutex;
}
Clock::Source& CurrentSource() {
  static Clock::Source source;
  return source;
}
}  // namespace

DateTime Clock::Now() {
  // Copied under the lock but called after it, so a source may itself call SetSource without
  // deadlock.
  Source source;
  {
    std::lock_guard<std::mutex> lock(SourceMutex());
    source = CurrentSource();
  }
  return source ? source() : DateTime::Now();
}

void Clock::SetSource(Source source) {
  std::lock_guard<std::mutex> lock(SourceMutex());
  CurrentSource() = std::move(source);
}

}  // namespace engine
