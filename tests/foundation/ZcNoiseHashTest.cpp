// The fixed noise function: the same value for the same arguments, built
// from four permutation tables of the byte values.

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>

#include "foundation/ZcNoiseHash.h"

namespace {

// Whether f(0..255) takes all 256 byte values.
template <typename F>
bool TakesEveryByte(F f) {
  std::bitset<256> seen;
  for (int32_t i = 0; i < 256; ++i) seen.set(f(i));
  return seen.all();
}

TEST(NoiseHashTest, EqualArgumentsGiveEqualValues) {
  for (int32_t a : {0, 1, -1, 12345, -98765, INT32_MAX, INT32_MIN}) {
    for (int32_t b : {0, 7, -7, 65536, INT32_MIN}) EXPECT_EQ(NoiseHash16(a, b), NoiseHash16(a, b)) << a << "," << b;
  }
  // Only the low 16 bits of each argument take part, in two's complement.
  EXPECT_EQ(NoiseHash16(-1, -1), NoiseHash16(65535, 65535));
  EXPECT_EQ(NoiseHash16(0x12345, 0x7F0042), NoiseHash16(0x2345, 0x0042));
  // It is not constant.
  EXPECT_NE(NoiseHash16(0, 0), NoiseHash16(1, 0));
}

TEST(NoiseHashTest, TablesArePermutations) {
  // High byte: P0 at (P1 at the low byte of b) + a; varying a walks all of P0.
  EXPECT_TRUE(TakesEveryByte([](int32_t i) { return NoiseHash16(i, 0) >> 8; }));
  // With P0 a permutation, varying the low byte of b walks all of P1.
  EXPECT_TRUE(TakesEveryByte([](int32_t i) { return NoiseHash16(0, i) >> 8; }));
  // Low byte: P3 at the second byte of b, exclusive-or P2 at the second byte of a.
  EXPECT_TRUE(TakesEveryByte([](int32_t i) { return NoiseHash16(i << 8, 0) & 0xFF; }));
  EXPECT_TRUE(TakesEveryByte([](int32_t i) { return NoiseHash16(0, i << 8) & 0xFF; }));
}

}  // namespace
