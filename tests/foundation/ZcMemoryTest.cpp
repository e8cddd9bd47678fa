/*
 * Checks the guarded blocks of ZcMemory and its fill, copy and string routines byte by byte. A
 * block is framed by a head mark and its size in front and a tail mark behind; Free goes by this
 * frame to decide whether the memory can be given back. Real allocations show the layout and the
 * count of live blocks, while FakeBlock shows what Retire writes, which could not be read after a
 * real release. The routine tests compare whole buffers, so that bytes beyond the limit are
 * checked too.
 */
#include "foundation/ZcMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/GlobalMemory.h"

namespace {

// Builds the value from the highest byte down, so bytes 05 00 00 00 give 5 whatever the host's
// byte order.
uint32_t WordAt(const void* base, int64_t offset) {
  uint32_t word = 0;
  const auto* bytes = static_cast<const uint8_t*>(base) + offset;
  for (int i = 3; i >= 0; --i) word = (word << 8) | bytes[i];  // little-endian in memory
  return word;
}

std::string BytesAt(const void* base, int64_t offset, int count) {
  return std::string(static_cast<const char*>(base) + offset, static_cast<size_t>(count));
}

// A guarded block laid out by hand in a local buffer, so the marks a free
// leaves can be read back without touching released memory.
struct FakeBlock {
  // Head at 0, size at 4, block at 8, tail behind the rounded block. Size 5 rounds to 8 and puts
  // the tail at 16.
  explicit FakeBlock(uint32_t head, uint32_t size, uint32_t tail) : bytes(64, 0) {
    Put(0, head);
    Put(4, size);
    const int64_t tailOffset = 8 + ZcMemory::RoundedSize(size);
    if (tailOffset + 4 <= static_cast<int64_t>(bytes.size())) Put(tailOffset, tail);  // huge sizes: no tail
  }
  void Put(int64_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(value >> (8 * i));
  }
  void* Block() { return bytes.data() + 8; }
  std::vector<uint8_t> bytes;
};

TEST(ZcMemoryBlocks, FramesOfAllocatedBlocks) {
  struct Case {
    int64_t n;
    int64_t tailOffset;
  };
  // Tail offsets count from the head: 8 bytes of frame plus the size rounded up to a multiple of
  // 4. For 5 bytes that is 8 + 8 = 16, and a size of 0 puts the tail right behind the size word.
  const Case cases[] = {{0, 8}, {1, 12}, {4, 12}, {5, 16}, {8, 16}};
  for (const Case& c : cases) {
    void* global = ZcMemory::Alloc(c.n);
    void* heap = ZcMemory::AllocWithTag(c.n, "TagD");
    ASSERT_NE(global, nullptr);
    ASSERT_NE(heap, nullptr);
    const uint8_t* gh = static_cast<uint8_t*>(global) - 8;
    const uint8_t* hh = static_cast<uint8_t*>(heap) - 8;
    EXPECT_EQ(BytesAt(gh, 0, 4), "tsLA") << c.n;
    EXPECT_EQ(BytesAt(hh, 0, 4), "tsMN") << c.n;
    EXPECT_EQ(WordAt(gh, 4), static_cast<uint32_t>(c.n));
    EXPECT_EQ(WordAt(hh, 4), static_cast<uint32_t>(c.n));
    EXPECT_EQ(WordAt(gh, c.tailOffset), ZcMemory::kTail) << c.n;
    EXPECT_EQ(WordAt(hh, c.tailOffset), ZcMemory::kTail) << c.n;
    EXPECT_EQ(BytesAt(hh, c.tailOffset + 4, 4), "TagD");
    for (int64_t i = 0; i < c.n; ++i) {
      EXPECT_EQ(static_cast<uint8_t*>(global)[i], 0);  // zero-filled
      EXPECT_EQ(static_cast<uint8_t*>(heap)[i], 0);
    }
    EXPECT_EQ(ZcMemory::Free(global), nullptr);
    EXPECT_EQ(ZcMemory::Free(heap), nullptr);
  }
}

TEST(ZcMemoryBlocks, ShortLabelsAreNotReadPastTheirEnd) {
  void* block = ZcMemory::AllocWithTag(3, "ab");
  ASSERT_NE(block, nullptr);
  // Three bytes round to 4 and the tail takes the next 4, so the label sits at 8. The explicit
  // length keeps the two NULs in the comparison.
  EXPECT_EQ(BytesAt(block, 8, 4), std::string("ab\0\0", 4));
  ZcMemory::Free(block);
}

TEST(ZcMemoryBlocks, FreeMarksTheFrameAndSaysWhichAllocatorGetsItBack) {
  struct Case {
    uint32_t head;
    uint32_t size;
    uint32_t tail;
    ZcBlockOrigin origin;
  };
  const Case cases[] = {
      {ZcMemory::kFrameworkHead, 5, ZcMemory::kTail, ZcBlockOrigin::kGlobal},
      {ZcMemory::kRuntimeHead, 0, ZcMemory::kTail, ZcBlockOrigin::kHeap},
      {ZcMemory::kFrameworkHead, 5, ZcFourCC("xLen"), ZcBlockOrigin::kNone},  // overrun tail
      {ZcFourCC("ZZst"), 5, ZcMemory::kTail, ZcBlockOrigin::kNone},           // foreign head
      {ZcMemory::kFreedHead, 5, ZcMemory::kFreedTail, ZcBlockOrigin::kNone},  // second free
      {ZcMemory::kFrameworkHead, 400000001, ZcMemory::kTail, ZcBlockOrigin::kNone},
  };
  for (const Case& c : cases) {
    // For the size 400000001 the tail would lie at offset 400000012, far outside this 64-byte
    // buffer. Retire therefore has to refuse on the size alone, before it looks for a tail.
    FakeBlock fake(c.head, c.size, c.tail);
    const std::vector<uint8_t> before = fake.bytes;
    EXPECT_EQ(ZcMemory::Retire(fake.Block()), c.origin) << c.size;
    // A refused block must keep its bytes exactly, so that a damaged frame is not marked as freed.
    if (c.origin == ZcBlockOrigin::kNone) {
      EXPECT_EQ(fake.bytes, before);
      continue;
    }
    EXPECT_EQ(BytesAt(fake.bytes.data(), 0, 4), "tsRF");
    EXPECT_EQ(BytesAt(fake.bytes.data(), 8 + ZcMemory::RoundedSize(c.size), 4), "neRF");
  }
  EXPECT_EQ(ZcMemory::Retire(nullptr), ZcBlockOrigin::kNone);
  EXPECT_EQ(ZcMemory::Free(nullptr), nullptr);
}

TEST(ZcMemoryBlocks, OverrunBlockIsKeptUntilItsTailIsRepaired) {
  const size_t live = ZkLiveGlobalBlocks();
  auto* block = static_cast<uint8_t*>(ZcMemory::Alloc(5));
  ASSERT_NE(block, nullptr);
  // Five bytes round to 8, so block[8] is the first byte of the tail mark. Flipping it makes Free
  // refuse, which is why the block can still be touched afterwards; flipping it again restores the
  // mark and lets the second Free succeed.
  block[8] ^= 0xFF;  // the first byte after the rounded block
  ZcMemory::Free(block);
  EXPECT_EQ(ZkLiveGlobalBlocks(), live + 1);
  block[8] ^= 0xFF;
  ZcMemory::Free(block);
  EXPECT_EQ(ZkLiveGlobalBlocks(), live);
}

TEST(ZcMemoryBlocks, LargestBlockIsGivenBackAndLargerOnesAreRefused) {
  // Counts are compared with this starting value, since other code in the process may hold global
  // blocks.
  const size_t live = ZkLiveGlobalBlocks();
  void* largest = ZcMemory::Alloc(ZcMemory::kMaxBlockSize);
  ASSERT_NE(largest, nullptr);
  EXPECT_EQ(ZkLiveGlobalBlocks(), live + 1);
  ZcMemory::Free(largest);
  EXPECT_EQ(ZkLiveGlobalBlocks(), live);

  EXPECT_EQ(ZcMemory::Alloc(ZcMemory::kMaxBlockSize + 1), nullptr);
  EXPECT_EQ(ZcMemory::Alloc(-1), nullptr);
  EXPECT_EQ(ZcMemory::Alloc(int64_t{0xFFFFFFFF}), nullptr);  // would wrap the 32-bit frame size
  EXPECT_EQ(ZcMemory::AllocWithTag(ZcMemory::kMaxBlockSize + 1, "Tscn"), nullptr);
  EXPECT_EQ(ZkLiveGlobalBlocks(), live);
}

TEST(ZcMemoryRoutines, FillsAndSets) {
  uint8_t bytes[12];
  std::memset(bytes, 0xEE, sizeof bytes);
  // Eleven bytes are two whole words and three bytes over. Fill32 goes on with the pattern, 44 33
  // 22, whereas Set below repeats the lowest byte, 44 44 44. The twelfth byte must stay 0xEE in
  // both.
  ZcMemory::Fill32(bytes, 0x11223344, 11);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 12),
            (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0xEE}));
  std::memset(bytes, 0xEE, sizeof bytes);
  ZcMemory::Set(bytes, 0x11223344, 11);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 12),
            (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11, 0x44, 0x44, 0x44, 0xEE}));
}

TEST(ZcMemoryRoutines, CopiesRunForward) {
  char text[17] = "abcdefghijklmnop";
  ZcMemory::CopyBytes(text, text + 4, 11);  // destination before the source: faithful
  EXPECT_STREQ(text, "efghijklmnolmnop");

  // Destination one past the source: each 32-bit word is read after the
  // previous one was written, one byte further on.
  char words[17] = "abcdefghijklmnop";
  // The first word copies abcd to 1..4 and so replaces the e at 4 with d. The second word then
  // reads dfgh and writes it to 5..8. The last two bytes go singly and each picks up the h just
  // written.
  ZcMemory::CopyBytes(words + 1, words, 10);
  EXPECT_STREQ(words, "aabcddfghhhlmnop");
  char bytewise[17] = "abcdefghijklmnop";
  // Going byte by byte, each step reads what the previous one wrote, so the first a spreads over
  // all ten places.
  ZcMemory::MoveBytes(bytewise + 1, bytewise, 10);
  EXPECT_STREQ(bytewise, "aaaaaaaaaaalmnop");

  char apart[8] = {};
  ZcMemory::Copy(apart, "12345", 6);
  EXPECT_STREQ(apart, "12345");
  ZcMemory::CopyForward(apart, "xy", 2);
  EXPECT_STREQ(apart, "xy345");
  EXPECT_FALSE(ZcMemory::Differs("abcX", "abcY", 3));
  EXPECT_TRUE(ZcMemory::Differs("abcX", "abcY", 4));
  EXPECT_FALSE(ZcMemory::Differs("a", "b", 0));
}

TEST(ZcMemoryRoutines, StringCopiesStopAtTheirLimit) {
  char four[8];
  std::memset(four, 'z', sizeof four);
  ZcMemory::CopyString(four, "seventy", 4);
  EXPECT_EQ(std::string(four, 8), "sevezzzz");  // four characters and no NUL

  char buffer[60] = "Saving ";
  ZcMemory::AppendString(buffer, "24-bit ", 60);
  ZcMemory::AppendString(buffer, "Targa", 60);
  EXPECT_STREQ(buffer, "Saving 24-bit Targa");

  char joined[60] = "1234567";
  ZcMemory::AppendString(joined, "abcdefg", 60);
  EXPECT_EQ(std::string(joined, 15), std::string("1234567abcdefg\0", 15));

  // The limit is the size of the whole buffer, not the number of characters to add: three are
  // taken, so only def fits.
  char tight[6] = "abc";
  ZcMemory::AppendString(tight, "defgh", 6);
  EXPECT_EQ(std::string(tight, 6), "abcdef");  // stops at the limit, no NUL
  char full[3] = {'x', 'y', 'z'};
  ZcMemory::AppendString(full, "q", 3);  // no NUL among the first 3 bytes
  EXPECT_EQ(std::string(full, 3), "xyz");
}

TEST(ZcMemoryRoutines, RawBlocksAreZeroFilled) {
  uint8_t* raw = ZcMemory::RawAlloc(16);
  ASSERT_NE(raw, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(raw[i], 0);
  ZcMemory::RawFree(raw);
  EXPECT_EQ(ZcMemory::RawAlloc(-1), nullptr);
  EXPECT_EQ(kNoTag, 0u);
}

}  // namespace
