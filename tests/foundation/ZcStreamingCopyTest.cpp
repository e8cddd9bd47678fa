// Streamed copies land the same bytes as a plain copy wherever the
// destination's lines begin and end, touch nothing around the destination,
// and copy overlapping ranges as the memory's own copy does.

#include "foundation/ZcStreamingCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/ZcMemory.h"

namespace {

struct CopyCase {
  int64_t destinationOffset;
  int64_t sourceOffset;
  int64_t bytes;
};

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// A 64-byte aligned base inside `buffer`, so the offsets say where the
// destination stands against its lines.
uint8_t* LineStart(std::vector<uint8_t>& buffer) {
  const auto address = reinterpret_cast<uintptr_t>(buffer.data());
  return buffer.data() + ((64 - (address & 63)) & 63);
}

TEST(ZcStreamingCopyTest, CopiesExactlyTheBytesAskedForWhereverTheLinesFall) {
  const CopyCase cases[] = {
      {0, 0, 0},    {0, 0, 1},    {0, 0, 63},    {0, 0, 64},   {0, 3, 64},  {5, 0, 127},
      {5, 0, 200},  {60, 1, 1000}, {0, 0, 4096}, {17, 33, 129}, {63, 0, 65}, {1, 1, 512},
  };
  for (const CopyCase& c : cases) {
    std::vector<uint8_t> sourceBuffer = Pattern(8192, 11);
    std::vector<uint8_t> targetBuffer = Pattern(8192, 200);
    uint8_t* target = LineStart(targetBuffer);
    const uint8_t* source = LineStart(sourceBuffer) + c.sourceOffset;
    std::vector<uint8_t> expected = targetBuffer;
    const size_t at = static_cast<size_t>(target - targetBuffer.data() + c.destinationOffset);
    std::copy(source, source + c.bytes, expected.begin() + static_cast<std::ptrdiff_t>(at));
    {
      ZcStreamingCopy copier;
      copier.Copy(target + c.destinationOffset, source, c.bytes);
    }
    EXPECT_EQ(targetBuffer, expected) << "destination offset " << c.destinationOffset << ", source offset "
                                      << c.sourceOffset << ", " << c.bytes << " bytes";
  }
}

TEST(ZcStreamingCopyTest, OverlappingRangesCopyAsTheMemorysOwnCopy) {
  // Each buffer's bytes are laid from its own line start (the two blocks
  // need not stand alike against their lines), and compared from there.
  constexpr size_t kSpan = 900;
  for (const int64_t shift : {-70, -8, 8, 70}) {
    std::vector<uint8_t> streamedBuffer(1024);
    std::vector<uint8_t> plainBuffer(1024);
    uint8_t* streamed = LineStart(streamedBuffer);
    uint8_t* plain = LineStart(plainBuffer);
    const std::vector<uint8_t> pattern = Pattern(kSpan, 3);
    std::copy(pattern.begin(), pattern.end(), streamed);
    std::copy(pattern.begin(), pattern.end(), plain);
    {
      ZcStreamingCopy copier;
      copier.Copy(streamed + 200 + shift, streamed + 200, 300);
    }
    ZcMemory::CopyBytes(plain + 200 + shift, plain + 200, 300);
    EXPECT_EQ(std::vector<uint8_t>(streamed, streamed + kSpan), std::vector<uint8_t>(plain, plain + kSpan))
        << "shift " << shift;
  }
}

}  // namespace
