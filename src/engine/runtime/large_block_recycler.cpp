/*
 * Keeps large freed blocks in a small pool and hands them out again, with the C allocator behind
 * it for everything else. Free measures a block and pools it, then evicts old entries; Allocate
 * and AllocateZeroed ask Take for a close fit before turning to the heap. The pool list and its
 * byte total change together under one mutex, and the heap is called outside that lock.
 */
#include "engine/runtime/large_block_recycler.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#include <malloc.h>

namespace engine {
namespace {

#if !defined(__SANITIZE_ADDRESS__)
LargeBlockRecycler& Shared() {
  static LargeBlockRecycler* recycler = new LargeBlockRecycler();  // lives past static destruction
  return *recycler;
}

void* SdlMalloc(size_t bytes) { return Shared().Allocate(bytes); }
void* SdlCalloc(size_t count, size_t size) { return Shared().AllocateZeroed(count, size); }
void* SdlRealloc(void* block, size_t bytes) { return Shared().Reallocate(block, bytes); }
void SdlFree(void* block) { Shared().Free(block); }
#endif

}  // namespace

void LargeBlockRecycler::InstallForSdl() {
#if !defined(__SANITIZE_ADDRESS__)
  Shared();
  SDL_SetMemoryFunctions(&SdlMalloc, &SdlCalloc, &SdlRealloc, &SdlFree);
#endif
}

void* LargeBlockRecycler::Take(size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t best = kept_.size();
  for (size_t i = 0; i < kept_.size(); ++i) {
    const size_t have = kept_[i].bytes;
    // Asking for 1,000,000 bytes accepts kept blocks of 1,000,000 to 1,250,000, so a small request
    // does not tie up a huge block.
    if (have < bytes || have - bytes > bytes / 4) continue;
    if (best == kept_.size() || have <= kept_[best].bytes) best = i;  // ties: the newest, warmest
  }
  if (best == kept_.size()) return nullptr;
  void* block = kept_[best].block;
  keptBytes_ -= kept_[best].bytes;
  kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(best));
  return block;
}

void* LargeBlockRecycler::Allocate(size_t bytes) {
  if (bytes >= kMinBytes) {
    if (void* block = Take(bytes)) return block;
  }
  return std::malloc(bytes);
}

void* LargeBlockRecycler::AllocateZeroed(size_t count, size_t size) {
  // Tested by division because the product itself could wrap round and yield a block that is too
  // small.
  if (size != 0 && count > std::numeric_limits<size_t>::max() / size) return nullptr;
  const size_t bytes = count * size;
  if (bytes >= kMinBytes) {
    if (void* block = Take(bytes)) {
      // A reused block still holds its former contents, unlike fresh memory from calloc.
      std::memset(block, 0, bytes);
      return block;
    }
  }
  return std::calloc(count, size);
}

void* LargeBlockRecycler::Reallocate(void* block, size_t bytes) { return std::realloc(block, bytes); }

void LargeBlockRecycler::Free(void* block) {
  if (block == nullptr) return;
  // The allocator's own figure, which may exceed what was asked for; it needs no size header, so
  // blocks allocated elsewhere on the C heap work too.
  const size_t bytes = malloc_usable_size(block);
  if (bytes < kMinBytes || bytes > kKeptBytes) {
    std::free(block);
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  std::vector<void*> gone;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    kept_.push_back({block, bytes, now});
    keptBytes_ += bytes;
    // Oldest first, until what is kept fits; of those that waited too long, one a call:
    // giving many megabytes back at once is itself a long frame.
    size_t drop = 0;
    size_t dropped = 0;
    bool expiredOne = false;
    while (drop < kept_.size()) {
      // With 20 MB kept, freeing 6 MB more makes 26, over the limit of 24, so the oldest go until
      // the rest fits. Drops for space do not use up the single drop for age.
      const bool over = keptBytes_ - dropped > kKeptBytes;
      const bool expired = !expiredOne && now - kept_[drop].since > kKeptFor;
      if (!over && !expired) break;
      expiredOne = expiredOne || !over;
      dropped += kept_[drop].bytes;
      gone.push_back(kept_[drop].block);
      ++drop;
    }
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(drop));
    keptBytes_ -= dropped;
  }
  // Freed after the lock is released, so other threads do not wait while mappings are returned.
  for (void* old : gone) std::free(old);
}

size_t LargeBlockRecycler::keptBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keptBytes_;
}

size_t LargeBlockRecycler::keptCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return kept_.size();
}

void LargeBlockRecycler::Clear() {
  std::vector<Kept> gone;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    gone.swap(kept_);
    keptBytes_ = 0;
  }
  for (const Kept& k : gone) std::free(k.block);
}

}  // namespace engine
