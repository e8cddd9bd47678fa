#include <gtest/gtest.h>

#include <utility>

#include "crypt/ZcByteBuffer.h"
#include "platform/kernel/GlobalMemory.h"

namespace {

// Small blocks come from the heap and whole files' blocks are mapped on
// their own: every size on both sides of that line is zero-filled to its
// last spare byte, keeps what is written when moved, and goes back the way
// it came (a mapped block handed to free, or the reverse, fails under the
// sanitizers).
TEST(ZcByteBuffer, ZeroFilledWithSpareRoomAndSizedWithinItAtEverySize) {
  const size_t mappedFrom = kZkMappedBlockBytes - ZcByteBuffer::kSpare;
  for (const size_t size : {size_t{10}, mappedFrom - 1, mappedFrom, size_t{9} << 20}) {
    SCOPED_TRACE(size);
    ZcByteBuffer buffer;
    EXPECT_TRUE(buffer.IsEmpty());
    ASSERT_TRUE(buffer.Allocate(size));
    EXPECT_EQ(buffer.Size(), size);
    for (const size_t at : {size_t{0}, size / 2, size - 1, size + ZcByteBuffer::kSpare - 1}) {
      ASSERT_EQ(buffer.Data()[at], 0) << at;
    }
    if (size < 4096) {
      for (size_t i = 0; i < size + ZcByteBuffer::kSpare; ++i) ASSERT_EQ(buffer.Data()[i], 0) << i;
    }

    for (size_t i = 0; i < size; ++i) buffer.Data()[i] = 0xAB;
    EXPECT_TRUE(buffer.SetSize(4));  // shrinking clears what it drops
    for (const size_t at : {size_t{4}, size / 2, size - 1}) EXPECT_EQ(buffer.Data()[at], 0) << at;
    EXPECT_EQ(buffer.Data()[3], 0xAB);
    EXPECT_TRUE(buffer.SetSize(size + ZcByteBuffer::kSpare));
    EXPECT_FALSE(buffer.SetSize(size + 1 + ZcByteBuffer::kSpare));
    EXPECT_EQ(buffer.Size(), size + ZcByteBuffer::kSpare);
    buffer.Data()[size + ZcByteBuffer::kSpare - 1] = 0xCD;

    ZcByteBuffer moved(std::move(buffer));
    EXPECT_TRUE(buffer.IsEmpty());  // NOLINT: checking the moved-from state
    EXPECT_EQ(moved.Data()[0], 0xAB);
    EXPECT_EQ(moved.Data()[size + ZcByteBuffer::kSpare - 1], 0xCD);
    // Assigned over a block of the other kind, each is freed its own way.
    ZcByteBuffer other;
    ASSERT_TRUE(other.Allocate(size < mappedFrom ? size_t{9} << 20 : size_t{10}));
    other = std::move(moved);
    EXPECT_TRUE(moved.IsEmpty());  // NOLINT: checking the moved-from state
    EXPECT_EQ(other.Data()[0], 0xAB);
    other.Free();
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(other.Size(), 0u);
    EXPECT_FALSE(other.Allocate(SIZE_MAX - 10));
    EXPECT_TRUE(other.IsEmpty());
  }
}

}  // namespace
