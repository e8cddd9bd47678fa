#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gdi/PixelBuffer.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/ZeroedPool.h"
#include "platform/testing/OwnMemory.h"

namespace {

bool AllZero(const unsigned char* data, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) {
    if (data[i] != 0) return false;
  }
  return true;
}

TEST(ZeroedPool, SizesOutsideItsRangeAreRefused) {
  for (const size_t bytes : {size_t{0}, kZkPooledBlockBytes - 1, kZkPooledBlockLimit, kZkPooledBlockLimit + 1}) {
    EXPECT_EQ(ZkTakeZeroed(bytes), nullptr) << bytes;
  }
  ZkGiveBackZeroed(nullptr, kZkPooledBlockBytes);  // ignored
}

// Blocks of the smallest, odd and largest sizes, taken side by side: each is
// aligned, zeroed to its last byte, apart from the others, and comes back
// zeroed after being written and given back (it may have shown decrypted
// pixels).
TEST(ZeroedPool, BlocksAreZeroedApartAndClearedWhenGivenBack) {
  const size_t sizes[] = {kZkPooledBlockBytes, kZkPooledBlockBytes + 1, 100003, kZkPooledBlockLimit - 1};
  for (int round = 0; round < 2; ++round) {
    std::vector<std::pair<unsigned char*, size_t>> taken;
    for (const size_t bytes : sizes) {
      auto* data = static_cast<unsigned char*>(ZkTakeZeroed(bytes));
      ASSERT_NE(data, nullptr) << bytes;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 64, 0u) << bytes;
      EXPECT_TRUE(AllZero(data, bytes)) << "round " << round << ", " << bytes << " bytes";
      for (const auto& [other, otherBytes] : taken) {
        EXPECT_TRUE(data + bytes <= other || other + otherBytes <= data) << bytes << " overlaps " << otherBytes;
      }
      taken.emplace_back(data, bytes);
    }
    // Written whole only once all are taken, so a block that overlapped
    // another would show the other's bytes.
    for (size_t i = 0; i < taken.size(); ++i) std::memset(taken[i].first, 0x11 * static_cast<int>(i + 1), taken[i].second);
    for (size_t i = 0; i < taken.size(); ++i) {
      const auto& [data, bytes] = taken[i];
      EXPECT_EQ(data[0], 0x11 * (i + 1));
      EXPECT_EQ(data[bytes - 1], 0x11 * (i + 1));
    }
    for (const auto& [data, bytes] : taken) ZkGiveBackZeroed(data, bytes);
  }
}

// More than an arena's worth: the pool maps more, and unmaps what it mapped
// once every block is back, keeping at most one empty arena.
TEST(ZeroedPool, MemoryGivenBackIsUnmappedBeyondOneArena) {
  const size_t before = ZkPoolMappedBytes();
  constexpr size_t kBlockBytes = size_t{1} << 20;
  std::vector<void*> blocks;
  for (size_t taken = 0; taken < 3 * kZkPoolArenaBytes; taken += kBlockBytes) {
    void* block = ZkTakeZeroed(kBlockBytes);
    ASSERT_NE(block, nullptr);
    blocks.push_back(block);
  }
  EXPECT_GE(ZkPoolMappedBytes(), before + 2 * kZkPoolArenaBytes);
  // Every other block first, so that the runs given back must merge.
  for (size_t i = 0; i < blocks.size(); i += 2) ZkGiveBackZeroed(blocks[i], kBlockBytes);
  for (size_t i = 1; i < blocks.size(); i += 2) ZkGiveBackZeroed(blocks[i], kBlockBytes);
  // Arenas mapped before (and empty) may have gone back too.
  EXPECT_LE(ZkPoolMappedBytes(), std::max(before, kZkPoolArenaBytes));
  // What is mapped next may lie where an unmapped arena was: in the
  // sanitizer builds it must not inherit the pool's marks.
  for (int i = 0; i < 4; ++i) {
    size_t mapped = 0;
    auto* data = static_cast<unsigned char*>(ZkMapZeroed(kZkPoolArenaBytes, mapped));
    ASSERT_NE(data, nullptr);
    data[0] = 1;
    data[mapped - 1] = 1;
    ZkUnmapZeroed(data, mapped);
  }
  // The merged runs serve a block of the largest size again.
  void* large = ZkTakeZeroed(kZkPooledBlockLimit - 1);
  ASSERT_NE(large, nullptr);
  ZkGiveBackZeroed(large, kZkPooledBlockLimit - 1);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer builds still see a write past a pooled block's end, or into
// a block given back, as they would with heap blocks.
TEST(ZeroedPoolDeathTest, WritesOutsideATakenBlockAreReported) {
  constexpr size_t kBytes = kZkPooledBlockBytes + 3;
  auto* data = static_cast<volatile unsigned char*>(ZkTakeZeroed(kBytes));
  ASSERT_NE(data, nullptr);
  data[kBytes - 1] = 1;
  EXPECT_DEATH(data[kBytes] = 1, "AddressSanitizer");
  ZkGiveBackZeroed(const_cast<unsigned char*>(data), kBytes);
  EXPECT_DEATH(data[0] = 1, "AddressSanitizer");
}
#endif

TEST(ZeroedPool, ThreadsTakeAndGiveBackSideBySide) {
  std::vector<std::thread> threads;
  std::vector<int> dirty(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &dirty] {
      for (int i = 0; i < 200; ++i) {
        const size_t bytes = kZkPooledBlockBytes + static_cast<size_t>((t * 7919 + i * 104729) % 300000);
        auto* data = static_cast<unsigned char*>(ZkTakeZeroed(bytes));
        if (data == nullptr || data[0] != 0 || data[bytes / 2] != 0 || data[bytes - 1] != 0) ++dirty[t];
        if (data == nullptr) continue;
        std::memset(data, 0xFF, bytes);
        ZkGiveBackZeroed(data, bytes);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(dirty[t], 0) << "thread " << t;
}

// A pixel buffer's pixels may be decrypted: whichever memory it has (the
// heap's for a few pixels, the pool's for a window's picture, a mapping of
// its own for a whole picture), none of them is left once it goes.
TEST(ZeroedPool, PixelBuffersOfEveryKindLeaveNoPixelWhenTheyGo) {
  const std::pair<int32_t, int32_t> sizes[] = {{8, 8}, {344, 80}, {1048, 1024}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    // A pattern only this buffer ever holds: the test keeps its complements.
    uint32_t state = static_cast<uint32_t>(width * 7919 + height);
    const auto next = [&state] {
      state = state * 1103515245u + 12345u;
      return static_cast<uint8_t>(state >> 16);
    };
    std::vector<uint8_t> complements;
    {
      std::shared_ptr<ZgPixelBuffer> buffer = ZgPixelBuffer::Create(width, height, 32, true);
      ASSERT_NE(buffer, nullptr);
      for (size_t i = 0; i < buffer->byteSize; ++i) buffer->base[i] = next();
      // From byte 64 on: an allocator may write into the first bytes of a
      // block it takes back.
      state = static_cast<uint32_t>(width * 7919 + height);
      for (int i = 0; i < 64; ++i) next();
      for (int i = 0; i < 48; ++i) complements.push_back(static_cast<uint8_t>(~next()));
      ASSERT_EQ(ZhFindInOwnMemory(complements).found.size(), 1u) << "the look finds the live buffer";
    }
    EXPECT_TRUE(ZhFindInOwnMemory(complements).found.empty());
  }
}

// Pixel buffers from a few rows to a large window's picture come from the
// pool; each is zeroed, whichever pixels the one before it held.
TEST(ZeroedPool, PixelBuffersOfEveryPooledSizeStartCleared) {
  const std::pair<int32_t, int32_t> sizes[] = {{64, 64}, {344, 80}, {800, 600}, {1, 4096}, {1048, 752}};
  for (const auto& [width, height] : sizes) {
    for (int round = 0; round < 2; ++round) {
      std::shared_ptr<ZgPixelBuffer> buffer = ZgPixelBuffer::Create(width, height, 32, round == 0);
      ASSERT_NE(buffer, nullptr) << width << " x " << height;
      EXPECT_NE(buffer->pooledBytes, 0u) << width << " x " << height;
      EXPECT_EQ(buffer->byteSize, static_cast<size_t>(width) * height * 4);
      EXPECT_TRUE(AllZero(buffer->base, buffer->byteSize)) << width << " x " << height << ", round " << round;
      std::memset(buffer->base, 0xC3, buffer->byteSize);
    }
  }
  // Below and above the pool's range the buffer has memory of its own.
  EXPECT_EQ(ZgPixelBuffer::Create(16, 16, 32, true)->pooledBytes, 0u);
  EXPECT_EQ(ZgPixelBuffer::Create(1024, 1024, 32, true)->pooledBytes, 0u);
}

}  // namespace
