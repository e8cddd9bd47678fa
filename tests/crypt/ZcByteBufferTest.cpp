#include <gtest/gtest.h>

#include <utility>

#include "crypt/ZcByteBuffer.h"

namespace {

TEST(ZcByteBuffer, ZeroFilledWithSpareRoomAndSizedWithinIt) {
  ZcByteBuffer buffer;
  EXPECT_TRUE(buffer.IsEmpty());
  ASSERT_TRUE(buffer.Allocate(10));
  EXPECT_EQ(buffer.Size(), 10u);
  for (size_t i = 0; i < 10 + ZcByteBuffer::kSpare; ++i) ASSERT_EQ(buffer.Data()[i], 0) << i;

  for (size_t i = 0; i < 10; ++i) buffer.Data()[i] = 0xAB;
  EXPECT_TRUE(buffer.SetSize(4));  // shrinking clears what it drops
  for (size_t i = 4; i < 10; ++i) EXPECT_EQ(buffer.Data()[i], 0) << i;
  EXPECT_TRUE(buffer.SetSize(10 + ZcByteBuffer::kSpare));
  EXPECT_FALSE(buffer.SetSize(11 + ZcByteBuffer::kSpare));
  EXPECT_EQ(buffer.Size(), 10 + ZcByteBuffer::kSpare);

  ZcByteBuffer moved(std::move(buffer));
  EXPECT_TRUE(buffer.IsEmpty());  // NOLINT: checking the moved-from state
  EXPECT_EQ(moved.Data()[0], 0xAB);
  moved.Free();
  EXPECT_TRUE(moved.IsEmpty());
  EXPECT_EQ(moved.Size(), 0u);
  EXPECT_FALSE(moved.Allocate(SIZE_MAX - 10));
  EXPECT_TRUE(moved.IsEmpty());
}

}  // namespace
