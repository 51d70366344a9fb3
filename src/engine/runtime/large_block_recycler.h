#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <vector>

namespace engine {

// Large blocks SDL frees (pictures, textures, read-back surfaces) are kept a little while
// for the next allocation of about their size. Each large block is a mapping of its own
// (so freeing one gives the memory back), and a fresh mapping costs a page fault per
// 4 KB on first touch: ten times the copy that fills it, and the longest frames of a
// window. Kept blocks are bounded in bytes and in age (checked as large blocks come and
// go). Blocks come from and go to the C
// allocator, so memory SDL frees that was not allocated here is handled alike.
class LargeBlockRecycler {
 public:
  static constexpr size_t kMinBytes = size_t{256} << 10;
  static constexpr size_t kKeptBytes = size_t{24} << 20;
  static constexpr std::chrono::milliseconds kKeptFor{2000};

  // Routes SDL's allocations through the shared recycler, for the rest of the process.
  // Not under the address sanitizer, which must see every block freed.
  static void InstallForSdl();

  void* Allocate(size_t bytes);
  void* AllocateZeroed(size_t count, size_t size);
  void* Reallocate(void* block, size_t bytes);
  void Free(void* block);

  size_t keptBytes() const;
  size_t keptCount() const;
  // Frees every kept block.
  void Clear();

 private:
  struct Kept {
    void* block = nullptr;
    size_t bytes = 0;
    std::chrono::steady_clock::time_point since;
  };
  // The kept block that best fits `bytes` (at most a quarter larger), taken; or null.
  void* Take(size_t bytes);

  mutable std::mutex mutex_;
  std::vector<Kept> kept_;
  size_t keptBytes_ = 0;
};

}  // namespace engine
