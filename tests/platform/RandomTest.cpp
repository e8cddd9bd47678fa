#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/kernel/Random.h"

namespace {

TEST(KernelRandom, ALargeRequestIsFilledToItsLastByte) {
  // Far beyond what one call of the source answers at once; the tail must be
  // random too, not left as it was.
  std::vector<uint8_t> bytes(1 << 20, 0);
  ASSERT_TRUE(ZkRandomBytes(bytes.data(), bytes.size()));
  std::array<int, 256> seen{};
  for (size_t i = bytes.size() - 65536; i < bytes.size(); ++i) ++seen[bytes[i]];
  for (int value = 0; value < 256; ++value) EXPECT_GT(seen[value], 0) << value;
}

TEST(KernelRandom, EveryDrawIsNew) {
  std::array<uint8_t, 32> first{};
  std::array<uint8_t, 32> second{};
  ASSERT_TRUE(ZkRandomBytes(first.data(), first.size()));
  ASSERT_TRUE(ZkRandomBytes(second.data(), second.size()));
  EXPECT_NE(first, second);
  EXPECT_TRUE(ZkRandomBytes(nullptr, 0));
}

}  // namespace
