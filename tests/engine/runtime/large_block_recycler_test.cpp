#include "engine/runtime/large_block_recycler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

TEST(LargeBlockRecycler, AFreedLargeBlockServesTheNextOfAboutItsSize) {
  LargeBlockRecycler recycler;
  void* first = recycler.Allocate(4 * kMiB);
  ASSERT_NE(first, nullptr);
  std::memset(first, 0xAB, 4 * kMiB);
  recycler.Free(first);
  EXPECT_EQ(recycler.keptCount(), 1u);

  struct Case {
    size_t bytes;
    bool zeroed;
    bool reused;
  };
  const Case cases[] = {
      {4 * kMiB - 4096, false, true},  // a little smaller: the same block
      {4 * kMiB, true, true},          // zeroed as calloc promises, though reused
      {3 * kMiB, false, false},        // far smaller: a fresh block, the kept one stays
      {5 * kMiB, false, false},        // larger than the block
      {64 * 1024, false, false},       // small allocations never come from here
  };
  for (const Case& c : cases) {
    void* block = c.zeroed ? recycler.AllocateZeroed(c.bytes / 16, 16) : recycler.Allocate(c.bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block == first, c.reused) << c.bytes;
    if (c.zeroed) {
      const auto* bytes = static_cast<const uint8_t*>(block);
      size_t nonZero = 0;
      for (size_t i = 0; i < c.bytes; i += 4096) nonZero += bytes[i] != 0 ? 1 : 0;
      EXPECT_EQ(nonZero, 0u);
    }
    if (block == first) {
      recycler.Free(block);  // back for the next case
    } else {
      std::free(block);      // blocks are the C allocator's: free() takes them too
    }
  }
  recycler.Clear();
  EXPECT_EQ(recycler.keptBytes(), 0u);
}

TEST(LargeBlockRecycler, KeepsNoMoreThanItsBoundOldestGoingFirst) {
  LargeBlockRecycler recycler;
  std::vector<void*> blocks;
  for (int i = 0; i < 10; ++i) blocks.push_back(recycler.Allocate(4 * kMiB));
  for (void* block : blocks) recycler.Free(block);
  EXPECT_LE(recycler.keptBytes(), LargeBlockRecycler::kKeptBytes);
  EXPECT_GE(recycler.keptBytes(), LargeBlockRecycler::kKeptBytes - 5 * kMiB);
  // The newest were kept: the last one freed is handed out again.
  void* again = recycler.Allocate(4 * kMiB);
  EXPECT_EQ(again, blocks.back());
  recycler.Free(again);
  // A block larger than the whole bound is never kept.
  void* huge = recycler.Allocate(LargeBlockRecycler::kKeptBytes + kMiB);
  const size_t before = recycler.keptBytes();
  recycler.Free(huge);
  EXPECT_EQ(recycler.keptBytes(), before);
  recycler.Clear();
}

}  // namespace
}  // namespace engine
