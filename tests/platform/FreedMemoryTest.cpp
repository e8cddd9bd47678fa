// The freed-memory watch (FreedMemory.h) as the decrypted-memory tests rely
// on it, in both builds: a block freed holding the bytes it looks for is
// found, one cleared first is not, and a block that realloc moves is looked
// through as its old place goes; none of them is left holding the bytes
// once the clearing of every freed block has been (FreedBlocks.h).

#include "platform/testing/FreedMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The complements of the bytes looked for: the bytes themselves are made
// only in the blocks below.
const std::vector<uint8_t> kLooked = {0xB9, 0x8D, 0x9A, 0x9A, 0x9B, 0xD2, 0x92, 0x9A, 0x92, 0x90, 0x8D, 0x86};

// Called through pointers the compiler cannot see through, so that no
// allocation below is left out as unused.
void* (*volatile g_Allocate)(size_t) = std::malloc;
void* (*volatile g_Reallocate)(void*, size_t) = std::realloc;
void (*volatile g_Free)(void*) = std::free;

// A block of `size` bytes that holds the bytes looked for at its start.
char* BlockHolding(size_t size) {
  auto* block = static_cast<char*>(g_Allocate(size));
  if (block == nullptr) return nullptr;
  std::memset(block, 0, size);
  for (size_t i = 0; i < kLooked.size(); ++i) block[i] = static_cast<char>(~kLooked[i]);
  return block;
}

TEST(TestFreedMemory, ABlockFreedOrMovedHoldingTheBytesIsFoundAndOneClearedIsNot) {
  const int watch = ZhWatchFreedBlocks(kLooked);
  ASSERT_GE(watch, 0);

  char* cleared = BlockHolding(64);
  ASSERT_NE(cleared, nullptr);
  std::memset(cleared, 0, 64);
  g_Free(cleared);
  EXPECT_EQ(ZhFreedBlocksFound(watch).blocks, 0u);

  g_Free(BlockHolding(64));
  EXPECT_EQ(ZhFreedBlocksFound(watch).blocks, 1u);

  // Grown: the old place is freed holding the bytes, the new one is cleared
  // before it goes.
  char* moved = static_cast<char*>(g_Reallocate(BlockHolding(64), 4096));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(ZhFreedBlocksFound(watch).blocks, 2u);
  std::memset(moved, 0, 4096);
  g_Free(moved);
  EXPECT_EQ(ZhFreedBlocksFound(watch).blocks, 2u);
  EXPECT_EQ(ZhFreedBlocksFound(watch).left, 0u);
}

// The watches are few and last the process: a test that watches the same
// bytes each time it runs (repeated, as the Release tree runs every test
// twice) gets the same watch, its findings from none again, however often.
TEST(TestFreedMemory, BytesWatchedAgainAreWatchedByTheirWatchFromNothingFound) {
  const std::vector<uint8_t> again = {0x9E, 0x98, 0x9E, 0x96, 0x91};
  const int first = ZhWatchFreedBlocks(again);
  ASSERT_GE(first, 0);
  for (int run = 0; run < 12; ++run) {
    const int watch = ZhWatchFreedBlocks(again);
    ASSERT_EQ(watch, first) << "run " << run;
    EXPECT_EQ(ZhFreedBlocksFound(watch).blocks, 0u) << "run " << run;
    auto* block = static_cast<char*>(g_Allocate(32));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < again.size(); ++i) block[i] = static_cast<char>(~again[i]);
    g_Free(block);
    EXPECT_EQ(ZhFreedBlocksFound(watch).blocks, 1u) << "run " << run;
  }
}

}  // namespace
