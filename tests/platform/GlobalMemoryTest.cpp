#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/GlobalMemory.h"
#include "platform/win32/Kernel32.h"

namespace {

TEST(KernelGlobalMemory, FixedBlocksAreTheirOwnAddressAndZeroFilled) {
  const size_t before = ZkLiveGlobalBlocks();
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 64);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_EQ(GlobalSize(block), 64u);
  const unsigned char* bytes = static_cast<const unsigned char*>(block);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(ZkLiveGlobalBlocks(), before + 1);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(ZkLiveGlobalBlocks(), before);
}

// Blocks from a few bytes below to well above the size from which whole
// images get memory of their own: every size is zeroed, writable to its
// last byte and given back.
TEST(KernelGlobalMemory, BlocksOfEverySizeAreZeroedWritableAndFreed) {
  const size_t before = ZkLiveGlobalBlocks();
  for (const SIZE_T bytes : {SIZE_T{(2u << 20) - 1}, SIZE_T{2u << 20}, SIZE_T{(2u << 20) + 1}, SIZE_T{9u << 20}}) {
    for (const UINT flags : {UINT{GMEM_FIXED}, UINT{GMEM_MOVEABLE}}) {
      HGLOBAL block = GlobalAlloc(flags, bytes);
      ASSERT_NE(block, nullptr) << bytes;
      auto* data = static_cast<unsigned char*>(GlobalLock(block));
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(GlobalSize(block), bytes);
      for (SIZE_T at : {SIZE_T{0}, bytes / 2, bytes - 1}) {
        EXPECT_EQ(data[at], 0) << bytes << " at " << at;
        data[at] = 0xA5;
      }
      EXPECT_EQ(data[bytes - 1], 0xA5);
      GlobalUnlock(block);
      EXPECT_EQ(GlobalFree(block), nullptr);
    }
  }
  EXPECT_EQ(ZkLiveGlobalBlocks(), before);
}

TEST(KernelGlobalMemory, MovableBlocksAreReachedThroughLocking) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
  ASSERT_NE(block, nullptr);
  void* address = GlobalLock(block);
  ASSERT_NE(address, nullptr);
  EXPECT_NE(address, block);
  std::memcpy(address, "text", 5);
  EXPECT_EQ(GlobalLock(block), address);  // locks nest
  EXPECT_NE(GlobalUnlock(block), FALSE);
  EXPECT_EQ(GlobalUnlock(block), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(GlobalSize(block), 5u);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(KernelGlobalMemory, UnknownAndFreedHandlesAreRefused) {
  int local = 0;
  HGLOBAL foreign = &local;
  EXPECT_EQ(GlobalLock(foreign), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalFree(foreign), foreign);
  EXPECT_EQ(GlobalSize(foreign), 0u);

  HGLOBAL block = GlobalAlloc(GHND, 0);  // a block of 0 bytes still has a handle
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block);  // a second free is refused
}

// The mapping under both GlobalAlloc's large blocks and the byte buffers of
// whole files: whole huge pages from a huge-page boundary, zeroed, nothing
// for nothing.
TEST(KernelGlobalMemory, MappedBlocksAreWholeHugePagesAndZeroed) {
  size_t mapped = 1;
  EXPECT_EQ(ZkMapZeroed(0, mapped), nullptr);
  EXPECT_EQ(mapped, 0u);
  for (const size_t bytes : {size_t{1}, kZkMappedBlockBytes, kZkMappedBlockBytes + 1}) {
    auto* data = static_cast<unsigned char*>(ZkMapZeroed(bytes, mapped));
    ASSERT_NE(data, nullptr) << bytes;
    EXPECT_EQ(mapped % kZkMappedBlockBytes, 0u) << bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % kZkMappedBlockBytes, 0u) << bytes;
    EXPECT_GE(mapped, bytes);
    EXPECT_LT(mapped - bytes, kZkMappedBlockBytes);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[mapped - 1], 0);
    data[mapped - 1] = 0xA5;
    ZkUnmapZeroed(data, mapped);
  }
}

}  // namespace
