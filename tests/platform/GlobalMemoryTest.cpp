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

}  // namespace
