// Depth map files as bytes: what the writer makes of small maps (compared
// byte for byte), what the reader makes of hand-built files of every run
// kind and header form, its refusals with their Stop messages, and round
// trips of seeded maps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecDmf.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/more/DmfTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// Two NaNs that differ in sign and payload, so that a writer or reader that replaced one by a
// standard NaN, or mixed them up, would be noticed.
const float kNaN = DmfFloatOfBits(0x7FC00001u);
const float kOtherNaN = DmfFloatOfBits(0xFFC00123u);

TEST(DmfWriteTest, SmallMapsGiveTheirRunsByteForByte) {
  const struct {
    const char* what;
    int32_t width;
    int32_t height;
    std::vector<float> values;
    // What follows the 19 header bytes. A record is a kind byte, a 16-bit count and the kind's
    // data: none for 0 (fill) and 2 (copy-above), one float for 1 (repeat), 3 (horizontal step)
    // and 4 (vertical step), and `count` floats for 5 (literal). Kind 0 needs std::string with an
    // explicit length, as a plain "\x00" would convert to an empty string.
    std::string records;
  } cases[] = {
      {"all 0.0: one fill run", 2, 2, {0, 0, 0, 0}, std::string("\x00", 1) + DmfLe16(4)},
      // The second pixel's step takes the first over: the literal run that
      // held it is left empty and not written.
      {"1, 2, 3: one horizontal step", 3, 1, {1, 2, 3}, "\x03" + DmfLe16(3) + DmfFloat(1.0f)},
      {"0, 7 / 7, 7: fill, then a repeat taking the 7 over", 2, 2, {0, 7, 7, 7},
       std::string("\x00", 1) + DmfLe16(1) + "\x01" + DmfLe16(3) + DmfFloat(7.0f)},
      // The fill pixel leaves the step at 0: -5 is no step pixel.
      {"5, 0, -5: literal, fill, literal", 3, 1, {5, 0, -5},
       "\x05" + DmfLe16(1) + DmfFloat(5) + std::string("\x00", 1) + DmfLe16(1) + "\x05" + DmfLe16(1) + DmfFloat(-5)},
      {"-0.0 is a fill", 2, 1, {-0.0f, 0.0f}, std::string("\x00", 1) + DmfLe16(2)},
      {"copy-above, then a vertical step", 2, 3, {3, 9, 3, 9, 4, 10},
       "\x05" + DmfLe16(2) + DmfFloat(3) + DmfFloat(9) + "\x02" + DmfLe16(2) + "\x04" + DmfLe16(2) + DmfFloat(1)},
      // A NaN equals nothing: literal, its bits kept.
      {"NaN pixels", 3, 1, {kNaN, kOtherNaN, kNaN},
       "\x05" + DmfLe16(3) + DmfFloat(kNaN) + DmfFloat(kOtherNaN) + DmfFloat(kNaN)},
      // -1, 2^-60, 1: 1 - 2^-60 rounds to the step 1 in double precision,
      // but the reader's -1 + 1 would give 0 for the middle pixel, and its
      // 2^-60 + 1 cannot step from there either: all literal.
      {"a step the reader would not give back", 3, 1, {-1.0f, std::ldexp(1.0f, -60), 1.0f},
       "\x05" + DmfLe16(3) + DmfFloat(-1.0f) + DmfFloat(std::ldexp(1.0f, -60)) + DmfFloat(1.0f)},
      {"the same down a column", 1, 3, {-1.0f, std::ldexp(1.0f, -60), 1.0f},
       "\x05" + DmfLe16(3) + DmfFloat(-1.0f) + DmfFloat(std::ldexp(1.0f, -60)) + DmfFloat(1.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcPtr<ZcDepthMap> map = DmfMapOf(c.width, c.height, c.values);
    // Starts as false, so the codec's success has to be reported to pass.
    bool answer = false;
    const std::string file = DmfWrite(*map, &answer);
    EXPECT_TRUE(answer);
    EXPECT_EQ(HexBytes(file), HexBytes(DmfHeader(c.width, c.height) + c.records));
    const DmfRead read = DmfReadBytes(file);
    ASSERT_TRUE(read.answer);
    // Compared as bits because a NaN is unequal even to itself. Both sides turn -0.0 into 0.0,
    // since a fill run does not keep the sign.
    EXPECT_EQ(DmfStoredBits(DmfValuesOf(*read.Map())), DmfStoredBits(c.values));
  }
  // The example file of the format: 22 bytes.
  EXPECT_EQ(DmfWrite(*DmfMapOf(2, 2, {0, 0, 0, 0})).size(), 22u);
}

TEST(DmfWriteTest, RunsLongerThanTheCountSplitIntoRecordsOfTheirKind) {
  // 90,000 pixels exceed 65,535, the largest value of the 16-bit count, so one run needs two
  // records.
  const std::vector<float> constant(300 * 300, 2.5f);
  std::vector<float> ramp(300 * 300);
  // Whole numbers up to 90,000 are exact in a float, so the step is exactly 1 throughout. The
  // second record goes on from the last pixel of the first: 65,535 + 1 = 65,536.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i + 1);
  const struct {
    const char* what;
    // References spare copies of the 90,000 values; both vectors live until the test ends.
    const std::vector<float>& values;
    std::string records;
  } cases[] = {
      // The first pixel opens a literal run, the second repeats it and takes
      // it over: 90,000 = 65,535 + 24,465 repeated pixels.
      {"constant", constant, "\x01" + DmfLe16(65535) + DmfFloat(2.5f) + "\x01" + DmfLe16(24465) + DmfFloat(2.5f)},
      {"ramp", ramp, "\x03" + DmfLe16(65535) + DmfFloat(1.0f) + "\x03" + DmfLe16(24465) + DmfFloat(1.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcPtr<ZcDepthMap> map = DmfMapOf(300, 300, c.values);
    const std::string file = DmfWrite(*map);
    EXPECT_EQ(HexBytes(file), HexBytes(DmfHeader(300, 300) + c.records));
    const DmfRead read = DmfReadBytes(file);
    ASSERT_TRUE(read.answer);
    // Plain float comparison is enough here, as neither map holds a NaN or a -0.0.
    EXPECT_EQ(DmfValuesOf(*read.Map()), c.values);
  }
}

// Takes `limit` bytes in all, then writes short; with `failOnFlush` it takes
// everything but reports a write error when first flushed.
class DmfLimitedStream : public ZcMemoryStream {
 public:
  DmfLimitedStream(uint32_t limit, bool failOnFlush) : m_Limit(limit), m_FailOnFlush(failOnFlush) {}
  uint32_t WriteRaw(const void* buffer, uint32_t n) override {
    ++writes;
    // The inner minimum keeps the unsigned subtraction from wrapping once the stream is full. With
    // limit 9 and an empty stream, a write of 26 bytes has room for 9, takes them and sets the
    // error.
    const uint32_t room = m_Limit - std::min(m_Limit, GetSize());
    const uint32_t taken = ZcMemoryStream::WriteRaw(buffer, std::min(n, room));
    if (taken < n) SetError();
    return taken;
  }
  // Reports the error once: the flag is dropped, so a later flush does not set it again.
  void Flush() override {
    if (m_FailOnFlush) SetError();
    m_FailOnFlush = false;
  }
  // Counts calls, including those that take no byte, so an attempt to go on after the failure is
  // seen.
  int32_t writes = 0;

 private:
  uint32_t m_Limit;
  bool m_FailOnFlush;
};

TEST(DmfWriteTest, AFailedWriteShowsOneStopMessageAndWritesNothingFurther) {
  ZcPtr<ZcDepthMap> map = DmfMapOf(3, 1, {1, 2, 3});
  const std::string whole = DmfWrite(*map);
  // Pins the layout that the limits below refer to: header bytes 0 to 18, kind at 19, count at 20
  // and 21, step value at 22 to 25. Limit 9 therefore cuts just before the header length and limit
  // 24 in the middle of the float.
  ASSERT_EQ(whole.size(), 26u);
  const struct {
    const char* what;
    uint32_t limit;
    bool failOnFlush;
  } cases[] = {
      {"in the signature", 3, false}, {"at the header length", 9, false}, {"at the kind byte", 19, false},
      {"inside the step value", 24, false}, {"an error the stream reports when flushed", 1000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DmfLimitedStream stream(c.limit, c.failOnFlush);
    stream.SetName(ZcString("depths"));
    ZcShellCapture shell;
    ZcCodecDmf codec;
    ZcPtr<ZcStreamingInfo> info;
    // The last case takes every byte and fails only on flush, so the writer has to flush and check
    // for an error before it may answer true.
    EXPECT_FALSE(codec.Write(stream, map.Get(), info, nullptr));
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Could not write file");
    EXPECT_EQ(shell.Shown()[0].text.Std(), "depths");
    EXPECT_EQ(shell.Shown()[0].kind, kMessageStop);
    // One raw write reaches the stream in each case, including the successful one of 26 bytes: the
    // file arrives as a single block, and nothing is tried after a short write.
    EXPECT_EQ(stream.writes, 1);
    stream.ClearFailure();
    // The bytes taken before the failure stay in the stream. At limit 1000 the minimum gives the
    // whole file.
    EXPECT_EQ(StreamBytes(stream), whole.substr(0, std::min<size_t>(c.limit, whole.size())));
  }
}

TEST(DmfWriteTest, AnythingButADepthMapWithPixelsIsRefusedWithNothingWritten) {
  // Has to exist before the oversized map below, whose constructor already shows a message.
  ZcShellCapture shell;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 2, 2);
  // At four bytes a pixel this would need 1.6 GB, against the 400 MB limit that the reader's
  // refusal message names.
  ZcDepthMap empty(20000, 20000);  // beyond the allocation cap: no pixels
  ZcCodecDmf codec;
  // The depth map without pixels alerted when it was made; the writer adds nothing.
  const size_t shownByTheMap = shell.Shown().size();
  // Three ways to be unfit: an image of another class, a depth map without pixels, and a
  // streamable that is no image at all.
  for (ZcStreamable* object : {static_cast<ZcStreamable*>(image.Get()), static_cast<ZcStreamable*>(&empty),
                               static_cast<ZcStreamable*>(&codec)}) {
    // Starts as true, so a refusal has to set it to false.
    bool answer = true;
    EXPECT_EQ(DmfWrite(*object, &answer), "");
    EXPECT_FALSE(answer);
  }
  EXPECT_EQ(shell.Shown().size(), shownByTheMap);
}

// The expected positions follow from the record sizes: a header of 19 and a repeat record of 7 end
// at 26. A step run starts from the value the last record left, not from the last pixel. After a
// 5, a fill of count 0 resets that value to 0 and a step of 0.5 gives 0.5, while a repeat of count
// 0 with value 2 sets it to 2 and gives 2.5. Copy-above and vertical runs read pixels that the
// same run has just set: 6.5 at pixel 7 becomes 7.0 at pixel 9.
TEST(DmfReadTest, RunKindsAndHeaderFormsDecodeToTheirValues) {
  const std::string f0 = std::string("\x00", 1);  // kind bytes
  const std::string r1 = "\x01", c2 = "\x02", h3 = "\x03", v4 = "\x04", l5 = "\x05";
  const struct {
    const char* what;
    std::string file;
    std::vector<float> values;
    uint32_t position;  // where the reader stops
  } cases[] = {
      {"repeat of 6", DmfHeader(3, 2) + r1 + DmfLe16(6) + DmfFloat(1.5f), {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f}, 26},
      {"repeat of 10: four pixels dropped", DmfHeader(3, 2) + r1 + DmfLe16(10) + DmfFloat(1.5f) + "junk",
       {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f}, 26},
      {"literal past the end: all its values read, nothing after", 
       DmfHeader(2, 1) + l5 + DmfLe16(4) + DmfFloat(1) + DmfFloat(2) + DmfFloat(3) + DmfFloat(4) + "\x06", {1, 2}, 38},
      {"copy-above in row 0 gives 0", DmfHeader(3, 1) + r1 + DmfLe16(1) + DmfFloat(9) + c2 + DmfLe16(2), {9, 0, 0}, 29},
      {"vertical step in row 0 gives its step", DmfHeader(3, 1) + v4 + DmfLe16(3) + DmfFloat(2.5f), {2.5f, 2.5f, 2.5f},
       26},
      // Rows of two: row 3 begins at pixel 6; the run starts at pixel 7.
      {"copy-above from row 3 across a row end",
       DmfHeader(2, 5) + l5 + DmfLe16(7) + DmfFloat(1) + DmfFloat(2) + DmfFloat(3) + DmfFloat(4) + DmfFloat(5) +
           DmfFloat(6) + DmfFloat(7) + c2 + DmfLe16(3),
       {1, 2, 3, 4, 5, 6, 7, 6, 7, 6}, 53},
      {"vertical step from row 3 across a row end",
       DmfHeader(2, 5) + l5 + DmfLe16(7) + DmfFloat(1) + DmfFloat(2) + DmfFloat(3) + DmfFloat(4) + DmfFloat(5) +
           DmfFloat(6) + DmfFloat(7) + v4 + DmfLe16(3) + DmfFloat(0.5f),
       {1, 2, 3, 4, 5, 6, 7, 6.5f, 7.5f, 7.0f}, 57},
      {"horizontal step from the start", DmfHeader(3, 1) + h3 + DmfLe16(3) + DmfFloat(0.5f), {0.5f, 1.0f, 1.5f}, 26},
      {"horizontal step after a repeat of 5",
       DmfHeader(3, 1) + r1 + DmfLe16(1) + DmfFloat(5) + h3 + DmfLe16(2) + DmfFloat(0.5f), {5, 5.5f, 6}, 33},
      {"horizontal step after a fill of count 0",
       DmfHeader(3, 1) + r1 + DmfLe16(1) + DmfFloat(5) + f0 + DmfLe16(0) + h3 + DmfLe16(2) + DmfFloat(0.5f),
       {5, 0.5f, 1.0f}, 36},
      {"horizontal step after a repeat of count 0",
       DmfHeader(3, 1) + r1 + DmfLe16(0) + DmfFloat(2) + h3 + DmfLe16(3) + DmfFloat(0.5f), {2.5f, 3, 3.5f}, 33},
      // Four records of count 0 are the 2 x 2 map's limit: the repeat run
      // after them is never read and the pixels stay 0.0.
      {"records of count 0 use up the limit",
       DmfHeader(2, 2) + f0 + DmfLe16(0) + c2 + DmfLe16(0) + l5 + DmfLe16(0) + r1 + DmfLe16(0) + DmfFloat(9) + r1 +
           DmfLe16(4) + DmfFloat(1),
       {0, 0, 0, 0}, 35},
      {"header length 25: six bytes skipped",
       std::string("DMFLPLRD\x01\x19\x01", 11) + DmfLe32(2) + DmfLe32(1) + "\x05\x05\x05\x05\x05\x05" + r1 +
           DmfLe16(2) + DmfFloat(4),
       {4, 4}, 32},
      {"byte order 0: integers big-endian, floats little-endian",
       std::string("DMFLPLRD\x00\x13\x01", 11) + DmfBe32(2) + DmfBe32(1) + l5 + DmfBe16(2) + DmfFloat(1) + DmfFloat(-2),
       {1, -2}, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DmfRead read = DmfReadBytes(c.file);
    ASSERT_TRUE(read.answer);
    EXPECT_TRUE(read.shown.empty());
    ASSERT_NE(read.Map(), nullptr);
    EXPECT_EQ(DmfValuesOf(*read.Map()), c.values);
    // Shows that the reader stops once all pixels are set and leaves trailing bytes such as "junk"
    // unread, yet still consumes the surplus values of a literal run.
    EXPECT_EQ(read.position, c.position);
    // Byte 8 of the file is the byte-order byte; the stream keeps the order that the file asked
    // for after the read.
    EXPECT_EQ(read.littleEndian, c.file[8] != 0);
  }
  // A header length below 19 is not an error. It counts as no extension, so the records still
  // begin at byte 19.
  for (const int length : {0, 1, 10, 18, 19}) {
    SCOPED_TRACE(length);
    std::string file = DmfHeader(1, 1) + r1 + DmfLe16(1) + DmfFloat(3);
    file[9] = static_cast<char>(length);
    const DmfRead read = DmfReadBytes(file);
    ASSERT_TRUE(read.answer);
    EXPECT_EQ(DmfValuesOf(*read.Map()), std::vector<float>{3});
  }
}

TEST(DmfReadTest, RefusedFilesShowOneStopMessageAndLeaveTheCallersObject) {
  // One repeat run that covers a 2 x 2 map exactly. Where it follows a bad header, the header
  // alone is the reason for the refusal.
  const std::string records = "\x01" + DmfLe16(4) + DmfFloat(1);
  // 11 bytes: kind, count and two floats. The first 9 hold one complete value and half of the
  // second, which is fatal for two pixels but not for one.
  const std::string literal = "\x05" + DmfLe16(2) + DmfFloat(1) + DmfFloat(2);
  const struct {
    const char* what;
    std::string file;
    const char* message;
  } cases[] = {
      {"seven bytes", "DMFLPLR", "Could not read file"},
      {"a signature byte changed", "DMFLPLRX\x01\x13\x01" + DmfLe32(2) + DmfLe32(2) + records,
       "Depth map file has incorrect ID"},
      {"no byte-order byte", "DMFLPLRD", "Could not read file"},
      {"no version", "DMFLPLRD\x01\x13", "Could not read file"},
      {"a width cut", "DMFLPLRD\x01\x13\x01\x02\x00", "Could not read file"},
      {"width 0", DmfHeader(0, 2) + records, "Depth map file has incorrect dimensions"},
      {"width -1", DmfHeader(-1, 2) + records, "Depth map file has incorrect dimensions"},
      {"height 1,000,001", DmfHeader(2, 1000001) + records, "Depth map file has incorrect dimensions"},
      {"width 1,000,001", DmfHeader(1000001, 1) + records, "Depth map file has incorrect dimensions"},
      {"extension bytes missing", std::string("DMFLPLRD\x01\x20\x01", 11) + DmfLe32(1) + DmfLe32(1) + "ab",
       "Could not read file"},
      {"the data end after the header", DmfHeader(2, 2), "Could not read file"},
      {"kind 6", DmfHeader(2, 2) + "\x06" + DmfLe16(4), "Could not read file"},
      {"kind 255", DmfHeader(2, 2) + "\xFF" + DmfLe16(4), "Could not read file"},
      {"records end before the last pixel", DmfHeader(2, 2) + "\x01" + DmfLe16(3) + DmfFloat(1), "Could not read file"},
      {"a count cut", DmfHeader(2, 2) + "\x01\x04", "Could not read file"},
      {"a repeat value cut", DmfHeader(2, 2) + "\x01" + DmfLe16(4) + std::string("\x00\x00\x80", 3), "Could not read file"},
      {"a needed literal value cut", DmfHeader(2, 1) + literal.substr(0, 9), "Could not read file"},
      // The map's 5,000 x 5,000 pixels cannot come from six bytes of records.
      {"a map its data cannot cover", DmfHeader(5000, 5000) + records.substr(0, 6), "Could not read file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcPtr<ZcStreamable> before = DmfMapOf(1, 1, {42});
    // The slot goes in holding a map and must come out with the same pointer: the reader may
    // replace it only after complete success.
    const DmfRead read = DmfReadBytes(c.file, before);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, before);
    ASSERT_EQ(read.shown.size(), 1u);
    // The title names the reason and the text the stream. Data that ends early gives the general
    // message, while a wrong signature or size has its own.
    EXPECT_EQ(read.shown[0].title.Std(), c.message);
    EXPECT_EQ(read.shown[0].text.Std(), "depths");
    EXPECT_EQ(read.shown[0].kind, kMessageStop);
  }
  // 1,000,000 is a valid side; 10^12 pixels are beyond the program's cap, and
  // the refusal says so with the size (not of memory, as nothing is
  // allocated).
  ZcPtr<ZcStreamable> before = DmfMapOf(1, 1, {42});
  // The records would be far too short as well, but the size is refused first. 10^12 pixels of
  // four bytes are the 4000 GB of the message, whose text gives the size in place of the stream's
  // name.
  const DmfRead huge = DmfReadBytes(DmfHeader(1000000, 1000000) + records, before);
  EXPECT_FALSE(huge.answer);
  EXPECT_EQ(huge.object, before);
  ASSERT_EQ(huge.shown.size(), 1u);
  EXPECT_EQ(huge.shown[0].title.Std(), "The picture is too large to show:");
  EXPECT_EQ(huge.shown[0].text.Std(), "1,000,000 \u00d7 1,000,000 pixels: 4000 GB, limit 400 MB.");
  // Surplus values of a literal run may be missing: every pixel has its value.
  const DmfRead surplus = DmfReadBytes(DmfHeader(1, 1) + literal.substr(0, 9));
  // The same nine bytes of a literal run that the 2 x 1 case above refuses are enough for this 1 x
  // 1 map.
  ASSERT_TRUE(surplus.answer);
  EXPECT_EQ(DmfValuesOf(*surplus.Map()), std::vector<float>{1});
}

TEST(DmfReadTest, EveryCutOfAWrittenFileIsRefused) {
  std::vector<float> values;
  // Zeros at every fifth pixel split the map into several runs, so the cuts fall within and
  // between records of different kinds.
  for (int32_t i = 0; i < 24; ++i) values.push_back(i % 5 == 0 ? 0.0f : static_cast<float>(i * i % 7) - 2.5f);
  const std::string whole = DmfWrite(*DmfMapOf(6, 4, values));
  ASSERT_TRUE(DmfReadBytes(whole).answer);
  // Starts at the empty file and ends one byte short of the whole. A cut inside the signature
  // counts as a failed read, not as a wrong ID, hence the one title for all lengths.
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    ZcPtr<ZcStreamable> before = DmfMapOf(1, 1, {42});
    const DmfRead read = DmfReadBytes(whole.substr(0, n), before);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, before);
    ASSERT_EQ(read.shown.size(), 1u);
    EXPECT_EQ(read.shown[0].title.Std(), "Could not read file");
  }
}

TEST(DmfReadTest, ReadsThroughOneCodecAreIndependentAndReleaseTheCallersObject) {
  const std::string bigEndian =
      std::string("DMFLPLRD\x00\x13\x01", 11) + DmfBe32(1) + DmfBe32(2) + "\x03" + DmfBe16(2) + DmfFloat(1.5f);
  const std::string littleEndian = DmfHeader(2, 1) + "\x03" + DmfLe16(2) + DmfFloat(0.25f);
  // One codec serves both reads, so anything it kept would spoil the second. The first file ends
  // on 3.0; if that value survived, the second would begin with 3.25 and not 0.25.
  ZcCodecDmf codec;
  ZcShellCapture shell;
  ZcPtr<ZcStreamable> held = DmfMapOf(1, 1, {42});
  ZcPtr<ZcStreamable> slot = held;
  // `held` and `slot` share the map. A successful read replaces the slot's object, which has to
  // drop exactly one reference and leave `held` as the sole owner.
  ASSERT_EQ(held->RefCount(), 2u);
  for (const std::string* file : {&bigEndian, &littleEndian}) {
    std::string copy = *file;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcPtr<ZcStreamingInfo> info;
    ASSERT_TRUE(codec.Read(stream, slot, info, nullptr));
  }
  EXPECT_EQ(held->RefCount(), 1u);
  ZcDepthMap* map = dynamic_cast<ZcDepthMap*>(slot.Get());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetSizePoint(), ZcPoint(2, 1));
  EXPECT_EQ(DmfValuesOf(*map), (std::vector<float>{0.25f, 0.5f}));
  // The slot is the sole owner of the new map; a count of 2 would mean that the codec or the
  // stream still held it.
  EXPECT_EQ(slot->RefCount(), 1u);
  EXPECT_TRUE(shell.Shown().empty());
}

// Seeded maps of the kinds a depth map holds, and some it should not.
std::vector<float> DmfSeededValues(const std::string& kind, int32_t width, int32_t height, uint32_t seed) {
  // The seed fixes the generator's sequence. How the distributions turn it into numbers is left to
  // the standard library, so values can differ between libraries but repeat with the same one.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<uint32_t> bits;
  std::uniform_int_distribution<int32_t> choice(0, 7);
  // Widened before the multiplication, so the product is not formed in 32 bits.
  std::vector<float> values(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      float& v = values[i];
      if (kind == "ramp") {
        // Multiples of 0.25 this small are exact in a float, so every step is exact.
        v = 0.25f * x + 3.0f * y;
      } else if (kind == "plane") {
        // These factors have no exact binary form, so neighbouring differences vary by rounding
        // and steps often fail to reproduce the pixel.
        v = 0.013f * x - 0.7f * y + 11.1f;
      } else if (kind == "noise") {
        v = 2.0f + 0.1f * x + unit(random);
      } else if (kind == "zeros") {
        // Both zeros belong to the same fill run, whatever their sign.
        v = (x + y) % 3 == 0 ? -0.0f : 0.0f;
      } else if (kind == "nan") {
        // About one pixel in eight is a NaN, of either pattern; the rest form short ramps 0, 1, 2,
        // 3.
        v = choice(random) == 0 ? (choice(random) % 2 ? kNaN : kOtherNaN) : static_cast<float>(x % 4);
      } else if (kind == "bit patterns") {
        // Any 32 bits, so infinities, NaNs and subnormal numbers can occur too.
        v = DmfFloatOfBits(bits(random));
      } else {
        // Pieces of every run kind with steps of any size, so that exact and
        // inexact steps meet at every kind of run boundary.
        const float previous = i > 0 ? values[i - 1] : 0.0f;
        const float above = y > 0 ? values[i - width] : 0.0f;
        // A factor between -1 and 1 scaled by 2^-40 up to 2^39: the step may vanish against the
        // value it is added to, or swamp it.
        const float step = std::ldexp(unit(random), static_cast<int>(bits(random) % 80) - 40);
        switch (choice(random)) {
          case 0: v = 0.0f; break;
          case 1: v = previous; break;
          case 2: v = above; break;
          case 3: v = previous + step; break;
          case 4: v = above + step; break;
          // Repeats the last horizontal difference: after 1 and 3 comes 5. The first two pixels
          // have no such difference and take the step itself.
          case 5: v = i > 1 ? previous + (previous - values[i - 2]) : step; break;
          // Repeats the vertical difference of the pixel before: with 5 above it, 6 there and 10
          // above this one, the result is 11. At x 0 the index moves one to the right, to the
          // pixel directly above; without that it would fall before the array at the start of row
          // 1.
          case 6: v = y > 0 ? above + (previous - values[i - width - 1 + (x == 0 ? 1 : 0)]) : step; break;
          default: v = DmfFloatOfBits(bits(random)); break;
        }
      }
    }
  }
  return values;
}

TEST(DmfRoundTripTest, SeededMapsComeBackBitForBit) {
  // "mixed runs" has no branch of its own and reaches the generator's final else.
  for (const char* kind : {"ramp", "plane", "noise", "zeros", "nan", "bit patterns", "mixed runs"}) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(seed));
      // Widths 38 to 40 move the row ends against the patterns. At 23 rows the maps stay below
      // 65,535 pixels, so no run needs splitting here.
      const int32_t width = 37 + static_cast<int32_t>(seed);
      const int32_t height = 23;
      const std::vector<float> values = DmfSeededValues(kind, width, height, seed);
      bool answer = false;
      const std::string file = DmfWrite(*DmfMapOf(width, height, values), &answer);
      ASSERT_TRUE(answer);
      const DmfRead read = DmfReadBytes(file);
      ASSERT_TRUE(read.answer);
      // The reader must use up the file exactly: the writer may leave no surplus byte behind the
      // last pixel.
      EXPECT_EQ(read.position, file.size());
      EXPECT_EQ(DmfStoredBits(DmfValuesOf(*read.Map())), DmfStoredBits(values));
    }
  }
}

}  // namespace
