/*
 * Checks how ZcMemoryStream keeps its bytes, either in a block it owns and grows or in a caller's
 * block of fixed size. The tests write or seek, then compare returned counts, position, size,
 * capacity and the error flag. Reads and writes share one position, so a test that reads back its
 * own output has to seek first. In the record tests one memory stream is the stored object while
 * another plays the file. ReadObject finds the class through the registry, so tests that use it
 * register the class beforehand.
 */
#include "foundation/ZcMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/ZcMemory.h"
#include "foundation/ZcParser.h"
#include "tests/support/TestSupport.h"

namespace {

// Looks the class up before registering it, so several tests can call this in one process, in
// whatever order they run.
void RegisterMemoryStreamClass() {
  if (!GetClassRegistry().Lookup(ZcString("ZcMemoryStream"))) ZcMemoryStream::RegisterClass(true);
}

TEST(ZcMemoryStreamTest, WrapsACallersBlockWithoutTakingItOver) {
  uint8_t block[6] = {1, 2, 3, 4, 5, 6};
  {
    // The inner scope destroys the stream before block is read again below. Passing false makes
    // the block borrowed; a stream that owned it would try to release an array on the stack.
    ZcMemoryStream stream(block, 6, false);
    EXPECT_EQ(stream.GetSize(), 6u);
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_TRUE(stream.IsWritable());
    EXPECT_TRUE(stream.IsRandomAccess());
    // Starts out filled so that the empty result proves GetPath overwrites it: the path given to
    // SetPath is dropped, while the name is kept.
    ZcString path("stale");
    stream.SetPath(ZcString("/x/Img.png"));
    stream.GetPath(path);
    EXPECT_TRUE(path.IsEmpty());
    stream.SetName(ZcString("Img"));
    ZcString name;
    stream.GetName(name);
    EXPECT_EQ(name.Std(), "Img");
    EXPECT_EQ(stream.ReadUInt16(), 0x0102);
  }
  EXPECT_EQ(block[5], 6);  // still the caller's

  ZcMemoryStream empty(nullptr, 0, false);
  uint8_t byte = 9;
  EXPECT_EQ(empty.ReadRaw(&byte, 1), 0u);
  EXPECT_EQ(byte, 0);
}

TEST(ZcMemoryStreamTest, ReadsPastTheEndZeroTheRest) {
  ZcMemoryStream empty;
  uint8_t four[4] = {7, 7, 7, 7};
  EXPECT_EQ(empty.ReadRaw(four, 4), 0u);
  EXPECT_EQ(std::count(four, four + 4, 0), 4);
  EXPECT_TRUE(empty.HitEndOfData());

  uint8_t data[5] = {1, 2, 3, 4, 5};
  ZcMemoryStream stream(data, 5, false);
  // Three of the five bytes remain from position 2. The 0xEE fill shows that the other seven were
  // written as zeros, and the position stops at 5, not 12.
  stream.Seek(2);
  uint8_t ten[10];
  std::memset(ten, 0xEE, sizeof ten);
  EXPECT_EQ(stream.ReadRaw(ten, 10), 3u);
  EXPECT_EQ(ten[0], 3);
  EXPECT_EQ(ten[2], 5);
  EXPECT_EQ(std::count(ten + 3, ten + 10, 0), 7);
  EXPECT_EQ(stream.Tell(), 5u);
}

TEST(ZcMemoryStreamTest, GrowsToOneAndAHalfTimesTheNeed) {
  ZcMemoryStream one;
  one.WriteRaw("x", 1);
  EXPECT_EQ(one.Capacity(), 2u);
  EXPECT_EQ(one.GetSize(), 1u);

  ZcMemoryStream ten;
  ten.WriteRaw("0123456789", 10);
  EXPECT_EQ(ten.Capacity(), 15u);
  EXPECT_EQ(ten.GetSize(), 10u);

  // Byte by byte: each growth is measured from the count then needed.
  ZcMemoryStream bytes;
  // Records the capacity whenever it changes. Growth happens at needs of 1, 3, 5, 8, 13 and 20
  // bytes. One and a half times the need, with the half dropped, gives 4, 7, 12, 19 and 30 for the
  // last five; a need of 1 gives 2, since 1 would leave no spare room.
  std::vector<uint32_t> capacities;
  for (int i = 0; i < 20; ++i) {
    bytes.WriteRaw("y", 1);
    if (capacities.empty() || capacities.back() != bytes.Capacity()) capacities.push_back(bytes.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<uint32_t>{2, 4, 7, 12, 19, 30}));

  // Seeking past the capacity of an owned stream grows it: 100 exceeds 15, so the capacity becomes
  // 150 and the size moves to 100. The ten bytes must survive the move.
  ten.Seek(100);
  EXPECT_EQ(ten.Capacity(), 150u);
  EXPECT_EQ(ten.GetSize(), 100u);
  ten.Seek(0);
  char back[10];
  ten.ReadRaw(back, 10);
  EXPECT_EQ(std::string(back, 10), "0123456789");

  ZcMemoryStream within;
  within.WriteRaw("0123456789", 10);
  // 12 lies past the size of 10 but within the capacity of 15, so nothing grows and the size
  // stays.
  EXPECT_EQ(within.Seek(12), 12u);
  EXPECT_EQ(within.GetSize(), 10u);
  char c;
  EXPECT_EQ(within.ReadRaw(&c, 1), 0u);
}

TEST(ZcMemoryStreamTest, BorrowedBlocksNeverGrow) {
  ZcDebugReportCapture reports;
  char block[4] = {'a', 'b', 'c', 'd'};
  ZcMemoryStream stream(block, 4, false);
  stream.Seek(2);
  // Only X and Y fit behind position 2. The count is 2 and the error is set as well, so a nonzero
  // count does not mean success.
  EXPECT_EQ(stream.WriteRaw("XYZ", 3), 2u);  // the part that fits
  EXPECT_EQ(std::string(block, 4), "abXY");
  EXPECT_TRUE(stream.HasError());
  EXPECT_TRUE(reports.Saw("A borrowed memory block cannot grow"));
  EXPECT_EQ(stream.Capacity(), 4u);

  EXPECT_EQ(stream.Seek(50), 50u);  // reading beyond is allowed and yields nothing
  EXPECT_EQ(stream.Capacity(), 4u);
  EXPECT_EQ(stream.GetSize(), 4u);
  EXPECT_EQ(stream.ReadInt32(), 0);
}

TEST(ZcMemoryStreamTest, OversizedGrowthFailsCleanly) {
  ZcMemoryStream stream;
  EXPECT_FALSE(stream.Reserve(UINT32_MAX));
  EXPECT_TRUE(stream.HasError());
  EXPECT_EQ(stream.Capacity(), 0u);
  EXPECT_EQ(stream.GetSize(), 0u);

  ZcMemoryStream far;
  // Position 4294967294 plus 2 bytes is 2^32, which wraps to 0 in 32 bits. A check against the
  // wrapped end would let this write through.
  far.Seek(UINT32_MAX - 1);
  EXPECT_EQ(far.WriteRaw("ab", 2), 0u);
  EXPECT_TRUE(far.HasError());
  EXPECT_EQ(far.GetSize(), 0u);
}

TEST(ZcMemoryStreamTest, PeekCachesTheStartOfTheData) {
  ZcMemoryStream stream;
  stream.WriteRaw("abc", 3);
  EXPECT_EQ(stream.Tell(), 3u);
  // Asks for 4 bytes, yet 40 are read from the result below: a small request still yields at least
  // 40 bytes, zero-filled behind the data.
  uint8_t* first = stream.Peek(4);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(first), 3), "abc");
  EXPECT_EQ(std::count(first + 3, first + 40, 0), 37);
  EXPECT_EQ(stream.Tell(), 0u);  // a stream that was not open is left at its start
  EXPECT_FALSE(stream.IsOpen());

  // Peek left the position at 0; without this seek the d would overwrite the a.
  stream.Seek(3);
  stream.WriteRaw("d", 1);
  EXPECT_EQ(stream.Peek(40), first);  // not refreshed by writes
  EXPECT_EQ(first[3], 0);
  uint8_t* larger = stream.Peek(64);
  ASSERT_NE(larger, nullptr);
  EXPECT_EQ(larger[3], 'd');

  stream.Open();
  stream.Seek(2);
  stream.Peek(100);
  EXPECT_EQ(stream.Tell(), 2u);  // an open stream keeps its position
  EXPECT_TRUE(stream.IsOpen());
}

TEST(ZcMemoryStreamTest, DuplicateOwnsACopyOrSharesABorrowedBlock) {
  ZcMemoryStream owned;
  owned.WriteRaw("hello", 5);
  owned.SetName(ZcString("n"));
  owned.SetBlobClass(ZcString("Text"));
  // Duplicate hands over an object whose reference is already counted. Adopt takes that reference
  // without adding another, hence the count of 1.
  ZcPtr<ZcMemoryStream> copy = ZcPtr<ZcMemoryStream>::Adopt(owned.Duplicate());
  EXPECT_EQ(copy->RefCount(), 1u);
  EXPECT_NE(copy->Block(), owned.Block());
  EXPECT_TRUE(copy->OwnsBlock());
  EXPECT_EQ(copy->GetSize(), 5u);
  EXPECT_EQ(copy->Tell(), 5u);
  EXPECT_EQ(copy->NameRef().Std(), "n");
  EXPECT_EQ(copy->GetBlobClass().Std(), "Text");
  EXPECT_EQ(std::memcmp(copy->Block(), "hello", 5), 0);

  char block[3] = {'a', 'b', 'c'};
  ZcMemoryStream borrowed(block, 3, false);
  ZcPtr<ZcMemoryStream> view = ZcPtr<ZcMemoryStream>::Adopt(borrowed.Duplicate());
  EXPECT_EQ(view->Block(), reinterpret_cast<uint8_t*>(block));
  EXPECT_FALSE(view->OwnsBlock());
}

// The body of a memory-stream record as the binary form reads it: name,
// label, size and bytes, without tags.
std::vector<uint8_t> BinaryRecord(const char* name, const char* label, const std::string& bytes) {
  ZcMemoryStream file;
  file.GetParser()->SetObjectIndexMode(false);
  // The class name leads because ReadObject needs it to choose what to create. The object's own
  // Read starts at the name that follows.
  file.WriteString(ZcString("ZcMemoryStream"));
  file.WriteString(ZcString(name));
  file.WriteString(ZcString(label));
  file.WriteUInt32(static_cast<uint32_t>(bytes.size()));
  file.WriteRaw(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return std::vector<uint8_t>(file.Block(), file.Block() + file.GetSize());
}

TEST(ZcMemoryStreamTest, WritesItsNameLabelSizeAndBytes) {
  ZcMemoryStream blob;
  blob.SetName(ZcString("S"));
  blob.SetBlobClass(ZcString("P"));
  blob.WriteRaw("\x01\x02", 2);
  ZcMemoryStream file;
  blob.Write(file);
  const uint32_t name = HashTagName("Name");
  const uint32_t label = HashTagName("BlobClass");
  const uint32_t size = HashTagName("Size");
  const auto word = [](uint32_t v) {
    return std::vector<uint8_t>{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  };
  std::vector<uint8_t> expected = word(name);
  for (int b : {0, 1, int('S')}) expected.push_back(static_cast<uint8_t>(b));
  for (uint8_t b : word(label)) expected.push_back(b);
  for (int b : {0, 1, int('P')}) expected.push_back(static_cast<uint8_t>(b));
  for (uint8_t b : word(size)) expected.push_back(b);
  for (int b : {0, 0, 0, 2, 1, 2}) expected.push_back(static_cast<uint8_t>(b));
  EXPECT_EQ(std::vector<uint8_t>(file.Block(), file.Block() + file.GetSize()), expected);

  ZcMemoryStream empty;
  ZcMemoryStream emptyFile;
  empty.Write(emptyFile);
  // Three 4-byte tags, two empty strings that are just their 2-byte lengths, and the 4-byte size
  // make 20 bytes.
  EXPECT_EQ(emptyFile.GetSize(), 4u + 2 + 4 + 2 + 4 + 4);  // no bytes after a size of 0
}

TEST(ZcMemoryStreamTest, ReadsBackThroughTheClassRegistry) {
  RegisterMemoryStreamClass();
  // The 300-byte case needs more than the lowest byte of the size field, as 300 is 0x012C.
  for (const std::string& bytes : {std::string(), std::string("x"), std::string(300, '\x7F')}) {
    std::vector<uint8_t> record = BinaryRecord("Skin", "PNG", bytes);
    ZcMemoryStream file(record.data(), static_cast<uint32_t>(record.size()), false);
    ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(file.ReadObject());
    ASSERT_TRUE(read);
    auto* back = static_cast<ZcMemoryStream*>(read.Get());
    EXPECT_EQ(back->NameRef().Std(), "Skin");
    EXPECT_EQ(back->GetBlobClass().Std(), "PNG");
    ASSERT_EQ(back->GetSize(), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back->Block()), bytes.size()), bytes);
    EXPECT_TRUE(back->OwnsBlock());
    EXPECT_FALSE(file.HasFailed());
    EXPECT_EQ(file.Tell(), file.GetSize());
  }
}

TEST(ZcMemoryStreamTest, CloneThroughTheRegistryIsEmpty) {
  RegisterMemoryStreamClass();
  ZcMemoryStream full;
  full.WriteRaw("abc", 3);
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(full.Clone());
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetClassName().Std(), "ZcMemoryStream");
  EXPECT_EQ(static_cast<ZcMemoryStream*>(clone.Get())->GetSize(), 0u);
}

// A stored size the input cannot supply is refused before anything is
// allocated; the stream keeps its name and label, and both streams fail.
TEST(ZcMemoryStreamTest, StoredSizeIsCheckedByTheSizeGuard) {
  ZcShellCapture shell;
  ZcMemoryStream file;
  file.WriteString(ZcString("Name"));
  file.WriteString(ZcString("Blob"));
  // Claims 4294967280 bytes where 16 follow. No class name was written, because Read is called
  // directly instead of through ReadObject.
  file.WriteUInt32(0xFFFFFFF0u);
  file.WriteRaw("only a few bytes", 16);
  file.Seek(0);

  ZcMemoryStream blob;
  blob.Read(file);
  EXPECT_EQ(blob.NameRef().Std(), "Name");
  EXPECT_EQ(blob.GetBlobClass().Std(), "Blob");
  EXPECT_EQ(blob.GetSize(), 0u);
  EXPECT_EQ(blob.Capacity(), 0u);
  EXPECT_TRUE(blob.HasError());
  EXPECT_TRUE(file.HasError());
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Memory allocation failure");
}

TEST(ZcMemoryStreamTest, TruncatedRecordsFailCleanly) {
  RegisterMemoryStreamClass();
  ZcShellCapture shell;
  const std::vector<uint8_t> good = BinaryRecord("b", "c", "0123456789abcdef");
  // Stops one short of the full length, so each pass sees a cut record, beginning with an empty
  // one. An object may still come back, but never with more than the 16 data bytes.
  for (size_t length = 0; length < good.size(); ++length) {
    ZcMemoryStream stream(const_cast<uint8_t*>(good.data()), static_cast<uint32_t>(length), false);
    ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
    EXPECT_TRUE(stream.HasFailed()) << length;
    if (read) {
      EXPECT_LE(static_cast<ZcMemoryStream*>(read.Get())->GetSize(), 16u);
    }
  }
}

}  // namespace
