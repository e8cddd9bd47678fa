// The blocks and containers that hold a picture's values outside an image:
// zero-filled when made, and cleared whenever their memory goes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "image/core/ZcPictureMemory.h"
#include "tests/support/PictureClearLog.h"

namespace {

TEST(PictureMemoryTest, ABlockIsMadeZeroAndClearedWhenItsLastHolderLetsItGo) {
  const PictureClearLog log;
  ZcPictureBlock block = NewPictureBlock(40);
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(block[i], 0) << i;
  std::memset(block.get(), 0xA5, 40);
  const uint8_t* data = block.get();
  // Passed on, the block goes with its new holder, not before.
  ZcPictureBlock holder = std::move(block);
  EXPECT_TRUE(log.Cleared().empty());
  holder.reset();
  ASSERT_EQ(log.Cleared().size(), 1u);
  EXPECT_TRUE(log.ClearedAt(data));
  EXPECT_EQ(log.Cleared()[0].size, 40);
  // An empty block is a block.
  EXPECT_NE(NewPictureBlock(0), nullptr);
}

TEST(PictureMemoryTest, AContainerClearsTheBlocksItOutgrowsAndTheLastOne) {
  const PictureClearLog log;
  const uint16_t* first = nullptr;
  const uint16_t* last = nullptr;
  {
    ZcPictureVector<uint16_t> samples(8, 0xBEEF);
    first = samples.data();
    samples.resize(1000, 0xBEEF);
    last = samples.data();
    ASSERT_NE(first, last);
    EXPECT_TRUE(log.ClearedAt(first));
    EXPECT_FALSE(log.ClearedAt(last));
  }
  EXPECT_TRUE(log.ClearedAt(last));
  EXPECT_EQ(log.ClearedOfSize(1000 * sizeof(uint16_t)), 1);
}

}  // namespace
