// The IFF codec: the codec object, identification, the chunk walk, the
// bitmap header with its pixel-aspect rules, and the colour map, display
// mode and side chunks. Files are built chunk by chunk (IffTestFiles.h).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codecs/more/IffAspect.h"
#include "codecs/more/ZcCodecIff.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/codecs/more/IffTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// A 3 by 2 picture of one plane whose last two fields, the aspect pair, are both 0. Such a pair
// stores no resolution, so tests that reuse this header see the effect of the chunks they add and
// nothing from the header's own aspect.
const std::string kSmallHeader = IffBmhd(IffHeader{3, 2, 1, 0, 0, 0, 0});

// --- The codec object --------------------------------------------------------------

struct IdentifyCase {
  // The first bytes of a file: container id, big-endian size and form type, twelve bytes when
  // complete.
  std::string head;
  bool accepted;
  uint32_t code;
};

// Both the container id and the form type must match in exact upper case, and all twelve bytes
// must be there: the "ILB" head is one byte short and is refused. The size field plays no part in
// these cases, since 100 is far more than the stream holds.
TEST(IffCodecTest, IdentifiesIlbmAndTrimFormsInAnyOfTheThreeContainers) {
  const std::string size = IffBe32(100);
  const IdentifyCase cases[] = {
      {"FORM" + size + "ILBM", true, ZcCodecIff::kIlbmCode},
      {"LIST" + size + "ILBM", true, ZcCodecIff::kIlbmCode},
      {"CAT " + size + "ILBM", true, ZcCodecIff::kIlbmCode},
      {"FORM" + size + "TRIM", true, ZcCodecIff::kTrimCode},
      {"form" + size + "ILBM", false, 0},
      {"FORM" + size + "ilbm", false, 0},
      {"FORM" + size + "PBM ", false, 0},
      {"CATX" + size + "ILBM", false, 0},
      {"FORM" + size + "ILB", false, 0},  // eleven bytes
  };
  ZcCodecIff codec;
  for (const IdentifyCase& c : cases) {
    std::string bytes = c.head;
    ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream.Open();
    ZcString className("unchanged");
    // The value 7 and the name "unchanged" are sentinels: a refused file must leave both outputs
    // as the caller set them, so a caller trying several codecs in turn keeps its earlier values.
    uint32_t code = 7;
    EXPECT_EQ(codec.Identify(stream, className, code), c.accepted) << c.head;
    EXPECT_EQ(code, c.accepted ? c.code : 7u) << c.head;
    EXPECT_EQ(className.Std(), c.accepted ? "ZcImage" : "unchanged") << c.head;
    // Identification has to leave the stream at its start whether or not it accepts, because the
    // next reader begins from the current position.
    EXPECT_EQ(stream.Tell(), 0u);
  }
  // The file's form type is "TRIM" in capitals, but the code reported for it has 0x69 where the
  // file has 0x49. The constant therefore can't be compared directly with the four bytes read from
  // a file.
  EXPECT_EQ(ZcCodecIff::kTrimCode, 0x5452694Du);  // lower-case i
}

TEST(IffCodecTest, OffersThreeTypesForOpeningAndNoneForSaving) {
  ZcCodecIff codec;
  const CodecFileTypes types = codec.GetFileTypes(false);
  ASSERT_EQ(types.size(), 3u);
  const char* extensions[] = {"iff", "ilbm", "iff2"};
  const uint32_t codes[] = {ZcFourCC("IFF "), ZcFourCC("ILBM"), ZcFourCC("IFF2")};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(types[i].displayName.Std(), "Amiga ILBM");
    EXPECT_EQ(types[i].extension.Std(), extensions[i]);
    // All three entries share one type code, which ends in a zero byte. The file codes differ from
    // entry to entry, and the first is made from "IFF" followed by a space, so it isn't equal to
    // the type code either.
    EXPECT_EQ(types[i].typeCode, 0x49464600u);
    EXPECT_EQ(types[i].fileCode, codes[i]);
  }
  EXPECT_TRUE(codec.GetFileTypes(true).empty());
  EXPECT_EQ(codec.DefaultCode(true), 0x49464600u);
  EXPECT_TRUE(codec.NeedsFreshInstance());
  EXPECT_EQ(codec.ClassName().Std(), "ZcCodecIff");

  // Both flags start at the opposite of the expected answer, so the checks pass only if the call
  // really writes them.
  bool open = false, save = true;
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), &open, &save));
  EXPECT_TRUE(open);
  EXPECT_FALSE(save);
  // A refused class still gets both flags written: they describe what the codec can do, not
  // whether this class fits. The last call shows that the flags may be null and that the class
  // name is compared by case.
  open = false, save = true;
  EXPECT_FALSE(codec.AcceptsClass(ZcString("ZcAnyClass"), &open, &save));
  EXPECT_TRUE(open);
  EXPECT_FALSE(save);
  EXPECT_FALSE(codec.AcceptsClass(ZcString("zcimage"), nullptr, nullptr));
}

TEST(IffCodecTest, TheDescriptionComesFromTheMessageTable) {
  ZcShellCapture shell;  // the default services have no message table
  EXPECT_EQ(ZcCodecIff().TypeDescription().Std(), "");
}

TEST(IffCodecTest, CreateInstanceCopiesTheCodecMemberByMember) {
  ZcShellCapture shell;
  ZcCodecIff prototype;
  // A read leaves the palette and the hold-and-modify choice behind.
  ReadIffWith(prototype, IffForm(IffBmhd(IffHeader{2, 1, 6}) + IffCmap(std::vector<uint32_t>(16, 0x102030))));
  // Sixteen colours in six planes choose hold-and-modify, so the prototype now holds a mode and a
  // palette that differ from those of a new codec. Without this check the comparisons below could
  // pass on two untouched objects.
  ASSERT_TRUE(prototype.HamMode());
  // CreateInstance hands over an object that already carries one reference. Adopt takes that
  // reference without adding another, which is why the count below is 1; a plain assignment that
  // adds one would leave the copy alive for ever.
  ZcPtr<ZcCodec> copy = ZcPtr<ZcCodec>::Adopt(prototype.CreateInstance());
  auto* iff = dynamic_cast<ZcCodecIff*>(copy.Get());
  ASSERT_NE(iff, nullptr);
  EXPECT_EQ(copy->RefCount(), 1u);
  EXPECT_TRUE(iff->HamMode());
  EXPECT_TRUE(iff->Palette().Equals(prototype.Palette()));
  EXPECT_EQ(iff->Palette().entries[15].red, 0x10);
  // The copy must not own read buffers: a member-by-member copy that shared them with the
  // prototype would have two owners for the same memory.
  EXPECT_FALSE(iff->HoldsReadBuffers());
}

TEST(IffCodecTest, WriteRefusesAndLeavesTheStreamLittleEndianAndEmpty) {
  ZcCodecIff codec;
  ZcMemoryStream stream;
  stream.Open();
  ZcPtr<ZcStreamingInfo> info;
  // The object is null and the info pointer is empty, so the refusal has to come before either is
  // used.
  EXPECT_FALSE(codec.Write(stream, nullptr, info, nullptr));
  EXPECT_EQ(stream.GetSize(), 0u);
  EXPECT_TRUE(stream.IsLittleEndian());
}

// Reading through the program's own codec choice must work on a fresh instance for each file, as
// NeedsFreshInstance asks. The two pictures differ in width, 4 against 5, so state carried over
// from the first read would show in the second.
TEST(IffCodecTest, TheProgramsStartUpListsOnePrototypeAndTwoFilesReadThroughTwoInstances) {
  ZcShellCapture shell;
  CodecChoiceScope program;
  int prototypes = 0;
  for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
    // Counting by class name catches a codec that was registered twice as well as one that is
    // missing.
    if (GetCodecList().At(i)->ClassName().Std() == "ZcCodecIff") ++prototypes;
  }
  EXPECT_EQ(prototypes, 1);
  EXPECT_NE(GetClassRegistry().Lookup(ZcString("ZcCodecIff")), nullptr);

  const std::string first = IffForm(IffBmhd(IffHeader{4, 2, 1}) + IffCmap({0, 0xFFFFFF}) +
                                    IffChunk("BODY", IffPlainPlanes(IffPixelRows(2, {1, 0, 1, 0}), 1)));
  // This file has a header and no body, so its picture is a partial one. Its size is checked
  // below, but its answer is not.
  const std::string second = IffForm(IffBmhd(IffHeader{5, 3, 1}));
  const CodecReadResult a = ReadThroughCodecChoice(first, "a.iff");
  const CodecReadResult b = ReadThroughCodecChoice(second, "b.ilbm");
  ASSERT_NE(a.Image(), nullptr);
  ASSERT_NE(b.Image(), nullptr);
  EXPECT_TRUE(a.answer);
  EXPECT_EQ(a.Image()->GetSizePoint().x, 4);
  EXPECT_EQ(b.Image()->GetSizePoint().x, 5);
  EXPECT_EQ(a.Image()->GetCodecTag(), static_cast<int32_t>(ZcCodecIff::kIlbmCode));
}

TEST(IffCodecTest, AGoodReadFillsTheInfoAndAFailedOneEmptiesTheObject) {
  ZcShellCapture shell;
  const IffPixelRows rows(5, std::vector<uint32_t>(7, 1));
  const IffRead good = ReadIff(IffForm(IffBmhd(IffHeader{7, 5, 1}) + IffCmap({0, 0xFFFFFF}) +
                                       IffChunk("BODY", IffPlainPlanes(rows, 1))));
  ASSERT_NE(good.Image(), nullptr);
  EXPECT_TRUE(good.answer);
  EXPECT_EQ(good.object->RefCount(), 1u);
  // A still picture fills the sequence info with fixed values: one frame, a rate of 30 and no
  // duration. Only the image size comes from the file.
  EXPECT_FALSE(good.info->isSequence);
  EXPECT_EQ(good.info->frameCount, 1);
  EXPECT_EQ(good.info->frameRate, 30.0);
  EXPECT_EQ(good.info->duration, 0.0);
  EXPECT_EQ(good.info->imageSize.x, 7);
  EXPECT_EQ(good.info->imageSize.y, 5);

  ZcCodecIff codec;
  CodecChoiceScope program;
  // An annotation without a bitmap header: the container is well formed, but no image ever comes
  // into being.
  std::string bytes = IffForm(IffChunk("ANNO", "x"));
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.Open();
  // The object goes in already holding the good image. A failed read has to clear it, or the
  // caller would take the earlier picture for the result of this file.
  ZcPtr<ZcStreamable> object = good.object;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_FALSE(codec.Read(stream, object, info, nullptr));
  EXPECT_FALSE(object);
  EXPECT_TRUE(shell.Shown().empty());
}

// --- The walk ------------------------------------------------------------------------

TEST(IffCodecTest, ReadDataAsksInPiecesOf256AndAnswersTheSizeOrZero) {
  // The sizes lie around the piece length: 88 is less than one piece, 256 exactly one, 512 two,
  // and 600 two pieces and a rest of 88. The last case asks for 4 bytes where 2 are left, which is
  // a short read and answers 0.
  struct Case {
    int32_t size;
    uint32_t available;
    int32_t answer;
  } cases[] = {{88, 1000, 88}, {256, 1000, 256}, {512, 1000, 512}, {600, 1000, 600}, {0, 1000, 0}, {4, 2, 0}};
  for (const Case& c : cases) {
    std::string bytes(c.available, '\0');
    // The bytes start 1, 8, 15 and so on, so a delivered byte differs from its neighbours and from
    // the 0xEE that fills the destination.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream.Open();
    std::vector<uint8_t> out(1000, 0xEE);
    ZcCodecIff codec;
    EXPECT_EQ(codec.ReadData(out.data(), 1000, c.size, 1, stream), c.answer) << c.size;
    // A short read still uses up what there was. For 4 bytes wanted and 2 available the stream
    // ends at 2, although the answer is 0.
    const uint32_t delivered = std::min<uint32_t>(static_cast<uint32_t>(c.size), c.available);
    EXPECT_EQ(stream.Tell(), delivered);
    for (int32_t i = 0; i < c.size; ++i) {
      // The part of the request that did not arrive is set to zero. With 4 wanted and 2 there, the
      // destination starts 1, 8, 0, 0, so a caller that goes on after a short read never sees
      // leftover bytes.
      EXPECT_EQ(out[i], i < static_cast<int32_t>(delivered) ? static_cast<uint8_t>(bytes[i]) : 0) << c.size;
    }
    // The byte right after the request keeps its fill value: neither the copy nor the zeroing may
    // run past the size asked for, even though the destination has room.
    EXPECT_EQ(out[static_cast<size_t>(c.size)], 0xEE);
  }
  // Requests beyond the destination, or negative, read nothing.
  std::string bytes(100, 'a');
  ZcMemoryStream stream(bytes.data(), 100, false);
  stream.Open();
  uint8_t small[8] = {};
  ZcCodecIff codec;
  EXPECT_EQ(codec.ReadData(small, 8, 9, 1, stream), 0);
  EXPECT_EQ(codec.ReadData(small, 8, 4, -1, stream), 0);
  // The product is 2^20 times 2^12, or 2^32, which wraps to 0 in 32 bits. The request is refused
  // and the stream stays where it was.
  EXPECT_EQ(codec.ReadData(small, 8, 1 << 20, 1 << 12, stream), 0);
  EXPECT_EQ(stream.Tell(), 0u);
}

// The 32-bit read is signed, so a chunk size with its top bit set comes out negative, and the walk
// can stop on it. The 16-bit read is unsigned: 0x8000 is 32768, which lets a header give sides up
// to 65535.
TEST(IffCodecTest, BigEndianFieldsDecodeSignedAndUnsigned) {
  const uint8_t minusEight[] = {0xFF, 0xFF, 0xFF, 0xF8};
  const uint8_t half[] = {0x80, 0x00};
  EXPECT_EQ(ReadBigEndian32(minusEight), -8);
  EXPECT_EQ(ReadBigEndian16(half), 32768);
}

// A walk that ends without an image, with no message.
TEST(IffCodecTest, ContainersAndFormTypesThatGiveNoImage) {
  // One capture spans all the cases, so the check after the loop covers every file: none of them
  // may show a message. In the second case the size of 4 covers just the form type, and the walk
  // ends before the header. In the last, the headers sit inside nested chunks, which the walk does
  // not enter.
  ZcShellCapture shell;
  const std::string body = kSmallHeader;
  const std::string cases[] = {
      "FORM" + IffBe32(4),                                       // twelve bytes or fewer
      "FORM" + IffBe32(4) + "ILBM" + body,                       // the container ends at 4
      "FORM" + IffBe32(0x80000000LL) + "ILBM" + body,            // negative container size
      "form" + IffBe32(40) + "ILBM" + body,                      // lower case
      "FORM" + IffBe32(40) + "ilbm" + body,                      // form type in lower case
      "FORM" + IffBe32(40) + "ACBM" + body,                      // another form type
      IffForm(IffChunk("ANNO", "only text")),                    // no bitmap header
      IffForm(IffChunk("PROP", "ILBM" + body) + IffChunk("FORM", "ILBM" + body), "ILBM", "LIST"),  // nested only
  };
  for (const std::string& bytes : cases) {
    ZcCodecIff codec;
    const IffRead read = ReadIffWith(codec, bytes);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.Image(), nullptr);
    EXPECT_FALSE(codec.HoldsReadBuffers());
  }
  EXPECT_TRUE(shell.Shown().empty());
}

// No body gives its rows: the picture is partial.
TEST(IffCodecTest, AHeaderAloneGivesAPartialOpaqueGreenImageOfItsSize) {
  ZcShellCapture shell;
  ZcCodecIff codec;
  const IffRead read = ReadIffWith(codec, IffForm(IffBmhd(IffHeader{3, 2, 8})));
  ASSERT_NE(read.Image(), nullptr);
  // An image together with a false answer marks a partial picture, so callers must test the two
  // separately.
  EXPECT_FALSE(read.answer);
  for (int32_t y = 0; y < 2; ++y) {
    // Opaque green is what pixels show when no body has written them.
    for (int32_t x = 0; x < 3; ++x) EXPECT_TRUE(PixelIs(*read.Image(), x, y, {0, 255, 0, 255}));
  }
  EXPECT_FALSE(codec.HoldsReadBuffers());
  // Plane count and row are working state of a read and go back to 0 when it ends, so the same
  // codec object can be used again.
  EXPECT_EQ(codec.PlaneCount(), 0);
  EXPECT_EQ(codec.CurrentRow(), 0);
  // Up to 1 MiB of pixels a header alone still gives its picture.
  const IffRead large = ReadIff(IffForm(IffBmhd(IffHeader{512, 512, 8})));
  ASSERT_NE(large.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*large.Image(), 511, 511, {0, 255, 0, 255}));
  EXPECT_TRUE(shell.Shown().empty());
}

// The chunk after `first` is an "ANNO"; whether its text arrives shows
// where the walk looked for it.
TEST(IffCodecTest, TheWalkFindsTheNextChunkByTheSizeRule) {
  // The next chunk starts at the chunk's data plus its size rounded up to even: a size of 5 moves
  // on by 6. A size of -8 would cancel the 8 bytes of id and size and bring the walk back to the
  // same chunk for ever. With the data at byte 48, a size of 0x7FFFFFF0 gives 0x80000020, past the
  // signed 32-bit range.
  ZcShellCapture shell;
  const std::string anno = IffChunk("ANNO", "found");
  struct Case {
    const char* what;
    std::string chunks;
    bool found;
  } cases[] = {
      {"unknown chunk of size 5 and its pad", IffChunk("XXXX", "12345") + anno, true},
      {"unknown chunk of size 0", IffChunk("XXXX", "") + anno, true},
      {"CLUT skipped", IffChunk("CLUT", std::string(30, 'c')) + anno, true},
      {"negative size ends the walk", IffChunkSized("XXXX", -8, "") + anno, false},
      {"size carrying past 2^31 ends the walk", IffChunkSized("XXXX", 0x7FFFFFF0, "") + anno, false},
      {"size beyond the stream", IffChunkSized("XXXX", 5000, "") + anno, false},
  };
  for (const Case& c : cases) {
    const IffRead read = ReadIff(IffForm(kSmallHeader + c.chunks));
    // The header comes first in each file, so the image exists even where the walk ends early.
    // What tells the cases apart is the annotation.
    ASSERT_NE(read.Image(), nullptr) << c.what;
    EXPECT_EQ(read.Image()->GetDescription().Std(), c.found ? "found" : "") << c.what;
  }
}

TEST(IffCodecTest, AHeaderAlwaysTakesTwentyBytesWhateverItsSizeSays) {
  ZcShellCapture shell;
  // Dropping the first 8 characters removes the id and size that IffBmhd wrote and leaves the bare
  // 20 bytes, which are then wrapped again under a false size. Following the declared 24 or 40
  // would look for the next chunk 4 or 20 bytes too late.
  const std::string header = IffBmhd(IffHeader{3, 2, 1}).substr(8);
  for (const int64_t declared : {24, 40}) {
    // The next chunk id is read right after the 20 header bytes.
    const std::string bytes = IffForm(IffChunkSized("BMHD", declared, header) + IffChunk("ANNO", "next"));
    const IffRead read = ReadIff(bytes);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetDescription().Std(), "next") << declared;
  }
}

// The container's size counts the bytes after its id and size: the walk
// reads every chunk up to its end, the last an empty one of 8 bytes too, and
// none after it, in a stream that goes on.
TEST(IffCodecTest, TheContainerSizeLimitsTheWalk) {
  // The empty annotation serves as a probe: if the walk reads it, it replaces "first" with an
  // empty text. The annotation "beyond" must not show up in either case, as it lies after the
  // container's end.
  ZcShellCapture shell;
  const std::string picture = IffCmap({0, 0xFFFFFF}) + IffChunk("BODY", IffPlainPlanes(IffPixelRows(2, {1, 0, 1}), 1));
  const struct {
    const char* what;
    std::string chunks;  // the container's, after "ILBM"
    const char* description;
  } cases[] = {
      {"nothing at its end", kSmallHeader + picture + IffChunk("ANNO", "first"), "first"},
      {"an empty annotation last", kSmallHeader + picture + IffChunk("ANNO", "first") + IffChunk("ANNO", ""), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The 4 added to the size is the form type, which the container counts as part of its
    // contents. The zeros at the end keep the stream going well past the container, so its size is
    // what stops the walk and not the stream's end.
    const std::string bytes = "FORM" + IffBe32(static_cast<uint32_t>(4 + c.chunks.size())) + "ILBM" + c.chunks +
                              IffChunk("ANNO", "beyond") + std::string(5000, '\0');
    const IffRead read = ReadIff(bytes);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetDescription().Std(), c.description);
    EXPECT_TRUE(read.answer);
  }
  IffRead read;
  // A container larger than the stream: the stream's end limits the walk,
  // and the file counts as cut.
  read = ReadIff("FORM" + IffBe32(9000) + "ILBM" + kSmallHeader + picture + IffChunk("ANNO", "inside"));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetDescription().Std(), "inside");
  // All the rows arrived, but the container promised 9000 bytes that the stream does not have, so
  // the answer is still false.
  EXPECT_FALSE(read.answer);
}

// A header refused for its form or its size says what was refused; nothing
// was allocated, so no alert speaks of memory. The body after it (64 bytes
// unless a case says otherwise; -1 none) changes nothing.
TEST(IffCodecTest, HeadersThatGiveNoImageShowTheirAlert) {
  // The bytes asked for in the last two cases are the bytes of one plane divided by 512, rounded
  // up. 8192 by 8192 gives 1024 bytes a row, 8388608 in all, and so 16384. 5120 by 1026 gives 640
  // bytes a row, 656640 in all, and 1282.5 becomes 1283.
  struct Case {
    IffHeader header;
    const char* alert;
    const char* text;
    int32_t body = 64;
  } cases[] = {
      {IffHeader{4, 4, 25}, "IFF picture of 25 planes is not supported", ""},
      // No planes: no picture from the body, whatever its bytes, an empty
      // body or none.
      {IffHeader{4, 4, 0}, "IFF picture of 0 planes is not supported", ""},
      {IffHeader{4, 2, 0}, "IFF picture of 0 planes is not supported", "", 8},
      {IffHeader{4, 2, 0}, "IFF picture of 0 planes is not supported", "", 0},
      {IffHeader{4, 2, 0}, "IFF picture of 0 planes is not supported", "", -1},
      {IffHeader{0, 4, 8}, "Image allocation failure",
       "The data gives an image of 0 by 4 pixels; each side must be 1 to 1000000."},
      {IffHeader{4, 0, 8}, "Image allocation failure",
       "The data gives an image of 4 by 0 pixels; each side must be 1 to 1000000."},
      {IffHeader{65535, 65535, 24}, "The picture is too large to show:",
       "65535 \u00d7 65535 pixels: 18 GB, limit 400 MB."},
      // Beyond 1 MiB of bits of one a pixel, a file too short to fill a
      // quarter of them at the best run-length ratio; and within it, a
      // picture of 4 bytes a pixel past the megabyte.
      {IffHeader{8192, 8192, 1}, "Image allocation failure", "The data asks for 16384 bytes but holds only 72."},
      {IffHeader{5120, 1026, 1}, "Image allocation failure", "The data asks for 1283 bytes but holds only 72."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alert << ", body of " << c.body);
    // A new capture for each case keeps the count below at one alert per file. Declared outside
    // the loop, it would add up the alerts of earlier cases.
    ZcShellCapture shell;
    ZcCodecIff codec;
    // The body's chunk adds 8 bytes of id and size to its contents, so the usual 64 bytes leave 72
    // after the header. That is the 72 the alert texts name.
    const std::string body = c.body < 0 ? "" : IffChunk("BODY", std::string(static_cast<size_t>(c.body), 'b'));
    const IffRead read = ReadIffWith(codec, IffForm(IffBmhd(c.header) + body));
    EXPECT_EQ(read.Image(), nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.alert);
    EXPECT_EQ(shell.Shown()[0].text.Std(), c.text);
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
    EXPECT_FALSE(codec.HoldsReadBuffers());
  }
}

// The second header replaces the image and not just its size: the annotation given to the first
// image is gone with it.
TEST(IffCodecTest, ASecondHeaderStartsThePictureAgain) {
  ZcShellCapture shell;
  const IffRead read = ReadIff(IffForm(IffBmhd(IffHeader{3, 2, 1}) + IffChunk("ANNO", "first") +
                                       IffBmhd(IffHeader{6, 5, 24})));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetSizePoint().x, 6);
  EXPECT_EQ(read.Image()->GetSizePoint().y, 5);
  EXPECT_EQ(read.Image()->GetDescription().Std(), "");
}

// --- Pixel aspect ---------------------------------------------------------------------

struct AspectCase {
  // The header rule and the body rule treat the same pair differently, so each case names its
  // rule.
  IffAspectRule rule;
  int32_t width, height;
  IffAspectPair pair;
  // The picture's name takes part in the rule, and by its case: "CAT" keeps a pair that "cat" has
  // corrected.
  const char* name;
  IffAspectPair corrected;
};

TEST(IffCodecTest, TheAspectRulesCorrectThePairByItsGroupAndThePictureSize) {
  // The usual corrected pair is 44 by 52. A tall picture such as 320 by 400 doubles the first
  // value to 88, and a wide one such as 640 by 200 doubles the second to 104. The limits are
  // tested from both sides: a pair of 20, 44 in 320 by 200 becomes 10, 12 under the header rule,
  // but stays as it is at a width of 321.
  const IffAspectRule H = IffAspectRule::kHeader;
  const IffAspectRule B = IffAspectRule::kBody;
  const AspectCase cases[] = {
      // Header rule, row by row.
      {H, 320, 400, {10, 11}, "picture", {88, 52}},
      {H, 320, 400, {10, 11}, "CAT", {10, 11}},
      {H, 320, 400, {10, 11}, "cat", {88, 52}},
      {H, 392, 482, {3, 3}, "", {88, 52}},
      {H, 640, 200, {10, 11}, "x", {44, 104}},
      {H, 768, 240, {2, 1}, "x", {44, 104}},
      {H, 640, 400, {10, 11}, "x", {44, 52}},
      {H, 690, 400, {10, 11}, "x", {10, 11}},
      {H, 640, 480, {10, 11}, "x", {10, 11}},
      {H, 700, 482, {10, 11}, "x", {44, 52}},
      {H, 320, 200, {10, 11}, "x", {44, 52}},
      {H, 320, 200, {0, 0}, "x", {44, 52}},
      {H, 188, 120, {1, 1}, "x", {44, 52}},
      {H, 960, 580, {2, 1}, "x", {44, 52}},
      {H, 100, 100, {0, 0}, "x", {0, 0}},
      {H, 640, 400, {20, 11}, "x", {44, 52}},
      {H, 768, 482, {88, 52}, "x", {44, 52}},
      {H, 320, 200, {20, 11}, "x", {20, 11}},
      {H, 320, 200, {20, 44}, "x", {10, 12}},
      {H, 320, 200, {10, 22}, "x", {10, 12}},
      {H, 321, 200, {20, 44}, "x", {20, 44}},
      {H, 5, 5, {52, 44}, "x", {44, 52}},
      // Body rule.
      {B, 320, 400, {1, 1}, "x", {88, 52}},
      {B, 320, 400, {3, 3}, "x", {3, 3}},
      {B, 352, 440, {1, 1}, "CAT", {1, 1}},
      {B, 640, 200, {10, 11}, "x", {44, 104}},
      {B, 640, 400, {10, 11}, "x", {10, 11}},
      {B, 641, 400, {10, 11}, "x", {44, 52}},
      {B, 320, 200, {2, 1}, "x", {44, 52}},
      {B, 188, 120, {1, 1}, "x", {1, 1}},
      {B, 640, 400, {20, 11}, "x", {44, 52}},
      {B, 320, 200, {20, 44}, "x", {40, 44}},
      {B, 320, 200, {10, 22}, "x", {20, 22}},
      {B, 320, 200, {10, 12}, "x", {10, 12}},
      {B, 5, 5, {52, 44}, "x", {52, 44}},
  };
  for (const AspectCase& c : cases) {
    const IffAspectPair got = CorrectIffAspect(c.rule, c.pair, c.width, c.height, ZcString(c.name));
    EXPECT_TRUE(got == c.corrected) << (c.rule == H ? "header " : "body ") << c.width << "x" << c.height << " ("
                                    << c.pair.x << ", " << c.pair.y << ") " << c.name << " gave (" << got.x << ", "
                                    << got.y << ")";
  }
}

TEST(IffCodecTest, ThePairBecomesTheResolutionWithSmallPairsScaledUp) {
  // The pair is crossed over: its second value gives the horizontal resolution and its first the
  // vertical one. Under the header rule 2, 1 is multiplied by 100, and 5, 6 by 10, while 21, 20
  // stays as it is. The body rule multiplies by 100 up to 9, 9 and takes 10, 12 unchanged. A zero
  // on either side stores nothing.
  struct Case {
    IffAspectRule rule;
    IffAspectPair pair;
    bool stored;
    float xRes, yRes;
  } cases[] = {
      {IffAspectRule::kHeader, {44, 52}, true, 52.0f, 44.0f},
      {IffAspectRule::kHeader, {2, 1}, true, 100.0f, 200.0f},
      {IffAspectRule::kHeader, {4, 4}, true, 400.0f, 400.0f},
      {IffAspectRule::kHeader, {5, 6}, true, 60.0f, 50.0f},
      {IffAspectRule::kHeader, {10, 11}, true, 110.0f, 100.0f},
      {IffAspectRule::kHeader, {20, 20}, true, 200.0f, 200.0f},
      {IffAspectRule::kHeader, {21, 20}, true, 20.0f, 21.0f},
      {IffAspectRule::kHeader, {0, 1}, false, 0.0f, 0.0f},
      {IffAspectRule::kBody, {5, 6}, true, 600.0f, 500.0f},
      {IffAspectRule::kBody, {9, 9}, true, 900.0f, 900.0f},
      {IffAspectRule::kBody, {10, 12}, true, 12.0f, 10.0f},
      {IffAspectRule::kBody, {3, 0}, false, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // Both start at 0 because a pair that is not stored must leave them alone, and the table
    // expects 0 for those cases.
    float x = 0.0f, y = 0.0f;
    EXPECT_EQ(IffAspectResolution(c.rule, c.pair, x, y), c.stored) << c.pair.x << "," << c.pair.y;
    EXPECT_EQ(x, c.xRes) << c.pair.x << "," << c.pair.y;
    EXPECT_EQ(y, c.yRes) << c.pair.x << "," << c.pair.y;
  }
}

TEST(IffCodecTest, TheHeadersPairSetsTheImagesResolutionByTheFilesName) {
  ZcShellCapture shell;
  // The name used by the rule is the path without its folder and extension. For "CAT" the pair 10,
  // 11 stays and is scaled by 10 to 110 and 100; for the other names it becomes 88, 52 and gives
  // 52 and 88. A pair of 0, 0 stores nothing, and the image keeps its own 200.
  struct Case {
    const char* path;
    IffHeader header;
    float xRes, yRes;
  } cases[] = {
      {"/pictures/picture.iff", IffHeader{320, 400, 1, 0, 0, 10, 11}, 52.0f, 88.0f},
      {"/pictures/CAT.iff", IffHeader{320, 400, 1, 0, 0, 10, 11}, 110.0f, 100.0f},
      {"/pictures/cat.iff", IffHeader{320, 400, 1, 0, 0, 10, 11}, 52.0f, 88.0f},
      {"x.iff", IffHeader{320, 200, 1, 0, 0, 10, 11}, 52.0f, 44.0f},
      {"x.iff", IffHeader{100, 100, 1, 0, 0, 0, 0}, 200.0f, 200.0f},
  };
  for (const Case& c : cases) {
    const IffRead read = ReadIff(IffForm(IffBmhd(c.header)), c.path);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetXRes(), c.xRes) << c.path;
    EXPECT_EQ(read.Image()->GetYRes(), c.yRes) << c.path;
  }
}

// --- Colour map, display mode and side chunks ---------------------------------------------

// A "CMAP" of `size` bytes: entry i is (i, 2i, 255 - i) as far as it goes.
std::string CountingCmap(int32_t size) {
  // Whole entries are added until the size is reached, and the cut below then trims the last one.
  // A size of 101 builds 34 entries, or 102 bytes, and keeps 33 full ones and two bytes of the
  // next.
  std::string body;
  for (int32_t i = 0; static_cast<int32_t>(body.size()) < size; ++i) {
    body += IffBytesOf({i & 0xFF, (2 * i) & 0xFF, (255 - i) & 0xFF});
  }
  return IffChunk("CMAP", body.substr(0, static_cast<size_t>(size)));
}

TEST(IffCodecTest, TheColourMapFillsThePaletteAndChoosesHoldAndModify) {
  ZcShellCapture shell;
  // Hold-and-modify is chosen by the number of colours together with the planes: 16 colours in six
  // planes, or 64 in eight. 64 colours in six planes do not choose it. A map of 900 bytes has 300
  // entries, of which the palette takes 256, and a picture of 24 planes takes none.
  struct Case {
    int32_t size, planes;
    bool ham;
    int32_t lastEntry;  // the highest entry read; -1 for none
  } cases[] = {
      {48, 6, true, 15},   {96, 6, false, 31},  {192, 6, false, 63}, {192, 8, true, 63},
      {768, 8, false, 255}, {101, 5, false, 32}, {900, 5, false, 255}, {900, 24, false, -1},
  };
  for (const Case& c : cases) {
    ZcCodecIff codec;
    const IffRead read = ReadIffWith(codec, IffForm(IffBmhd(IffHeader{2, 1, c.planes}) + CountingCmap(c.size) +
                                                     IffChunk("ANNO", "next")));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(codec.HamMode(), c.ham) << c.size << "/" << c.planes;
    // Reaching the annotation shows that the walk passed the whole map, including the bytes that
    // gave no entry.
    EXPECT_EQ(read.Image()->GetDescription().Std(), "next") << c.size;
    if (c.lastEntry >= 0) {
      const ZcRgba32Pixel& last = codec.Palette().entries[c.lastEntry];
      EXPECT_EQ(last.red, c.lastEntry & 0xFF);
      EXPECT_EQ(last.blue, (255 - c.lastEntry) & 0xFF);
    } else {
      // Entry 1 would have a green of 2 had the map been read, so 0 shows that it was not.
      EXPECT_EQ(codec.Palette().entries[1].green, 0);
    }
  }
  // Before the header nothing chooses hold-and-modify, yet entries are read.
  ZcCodecIff codec;
  ReadIffWith(codec, IffForm(CountingCmap(48) + IffBmhd(IffHeader{2, 1, 6})));
  // The same 48 bytes after a header of six planes do choose the mode. Here the plane count is not
  // yet known when the map is read, and the header that follows does not look back at the map.
  EXPECT_FALSE(codec.HamMode());
  EXPECT_EQ(codec.Palette().entries[3].green, 6);
}

// Extra half-brite: in a picture of six planes the sixth halves the colour
// the other five name, so indices 32 to 63 show entries 0 to 31 at half
// brightness, whichever of "CMAP" and "CAMG" comes first, and a map's own
// entries past 32 are not used. An index whose register the map does not
// give is left out, transparent (the picture partial). Pictures of other plane counts
// keep their map as it is.
TEST(IffCodecTest, ExtraHalfBriteShowsTheUpperIndicesAtHalfTheLowerOnesColours) {
  ZcShellCapture shell;
  const std::string camg = IffChunk("CAMG", IffBe32(0x80));
  std::vector<uint32_t> colours(32);
  // Each channel stays within a byte: red runs from 3 to 251, green from 255 down to 7, blue from
  // 100 to 131. Red and green are odd, so halving has to round down: entry 0 goes from 3, 255, 100
  // to 1, 127, 50.
  for (uint32_t i = 0; i < 32; ++i) colours[i] = (8 * i + 3) << 16 | (255 - 8 * i) << 8 | (100 + i);
  const auto colour = [&colours](uint32_t entry, bool half) {
    const uint32_t c = colours[entry];
    const int shift = half ? 1 : 0;
    // Each channel is masked before it is shifted. Halving the packed value in one step would let
    // the low bit of one channel fall into the top of the next.
    return Bgra{static_cast<int>((c & 0xFF) >> shift), static_cast<int>((c >> 8 & 0xFF) >> shift),
                static_cast<int>((c >> 16) >> shift), 255};
  };
  std::vector<uint32_t> sixtyFour = colours;
  // Were these entries used, indices 32 and 63 would both show this one colour instead of the
  // halves of entries 0 and 31.
  sixtyFour.resize(64, 0x0A0B0C);  // upper entries of the map's own: not used
  // (Sixteen colours in six planes choose hold-and-modify.)
  const std::vector<uint32_t> twenty(colours.begin(), colours.begin() + 20);
  struct Case {
    const char* what;
    int32_t planes;
    std::string chunks;  // the map and the mode
    std::vector<uint32_t> pixels;
    // What the read should answer: a pixel left out for want of a register makes the picture
    // partial, even when the body has all its rows.
    bool whole;
    std::vector<Bgra> shown;
  } cases[] = {
      {"32 colours, the map first", 6, IffCmap(colours) + camg, {0, 20, 32, 52}, true,
       {colour(0, false), colour(20, false), colour(0, true), colour(20, true)}},
      {"32 colours, the mode first", 6, camg + IffCmap(colours), {0, 20, 32, 52}, true,
       {colour(0, false), colour(20, false), colour(0, true), colour(20, true)}},
      {"64 colours", 6, IffCmap(sixtyFour) + camg, {31, 32, 63, 1}, true,
       {colour(31, false), colour(0, true), colour(31, true), colour(1, false)}},
      {"20 colours", 6, IffCmap(twenty) + camg, {19, 51, 32, 0}, true,
       {colour(19, false), colour(19, true), colour(0, true), colour(0, false)}},
      {"20 colours, a register the map does not give", 6, IffCmap(twenty) + camg, {19, 25, 57, 0}, false,
       {colour(19, false), {0, 0, 0, 0}, {0, 0, 0, 0}, colour(0, false)}},
      {"5 planes: the map as it is", 5, IffCmap(colours) + camg, {0, 20, 31, 16}, true,
       {colour(0, false), colour(20, false), colour(31, false), colour(16, false)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IffRead read = ReadIff(IffForm(IffBmhd(IffHeader{4, 1, c.planes}) + c.chunks +
                                         IffChunk("BODY", IffPlainPlanes({c.pixels}, c.planes))));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.answer, c.whole);
    for (int32_t x = 0; x < 4; ++x) EXPECT_TRUE(PixelIs(*read.Image(), x, 0, c.shown[static_cast<size_t>(x)]));
  }
}

TEST(IffCodecTest, AnnotationAndAuthorTextsEndAtTheirSizeOrAtANul) {
  ZcShellCapture shell;
  // A text keeps at most 8191 characters, though the walk still passes all 9000 bytes of its
  // chunk. The text with a NUL inside is built with an explicit length of 7, since without it the
  // string would end at the NUL before the codec saw it. Its odd size also needs a pad byte.
  struct Case {
    std::string body;
    std::string text;
  } cases[] = {
      {"Hello", "Hello"},
      {std::string("abc\0def", 7), "abc"},
      {"", ""},
      {std::string(9000, 'z'), std::string(8191, 'z')},
  };
  for (const Case& c : cases) {
    const IffRead read = ReadIff(IffForm(IffBmhd(IffHeader{2, 1, 1}) + IffChunk("ANNO", c.body) +
                                         IffChunk("AUTH", c.body) + IffChunk("XXXX", "") + IffChunk("DPI ", IffBe16(300) + IffBe16(150))));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetDescription().Std(), c.text);
    EXPECT_EQ(read.Image()->GetAuthor().Std(), c.text);
    // The chunks behind are still found: "DPI " set the resolution.
    EXPECT_EQ(read.Image()->GetXRes(), 300.0f) << c.body.size();
  }
  // Before the header the text is dropped; a later one replaces an earlier.
  const IffRead read = ReadIff(IffForm(IffChunk("ANNO", "early") + IffBmhd(IffHeader{2, 1, 1}) +
                                       IffChunk("ANNO", "one") + IffChunk("ANNO", "two")));
  // "early" came before there was an image to hold it, and "two" replaces "one" instead of being
  // added to it.
  EXPECT_EQ(read.Image()->GetDescription().Std(), "two");
}

TEST(IffCodecTest, TheResolutionChunkActsOnlyWhileNoAspectWasStored) {
  ZcShellCapture shell;
  const std::string dpi = IffChunk("DPI ", IffBe16(300) + IffBe16(150));
  // A pair with a zero in it, such as 0, 1, stores no aspect, so the chunk sets the resolution;
  // 10, 11 is stored and the chunk is ignored. Ahead of the header the chunk has no effect, and
  // the image keeps 200. A resolution set by one such chunk does not block the next, and its
  // values are signed: -5 stays -5.
  struct Case {
    std::string chunks;
    float xRes, yRes;
  } cases[] = {
      {IffBmhd(IffHeader{100, 100, 1, 0, 0, 0, 1}) + dpi, 300.0f, 150.0f},
      {IffBmhd(IffHeader{100, 100, 1, 0, 0, 10, 11}) + dpi, 110.0f, 100.0f},
      {dpi + IffBmhd(IffHeader{100, 100, 1}), 200.0f, 200.0f},
      {IffBmhd(IffHeader{100, 100, 1}) + dpi + IffChunk("DPI ", IffBe16(-5) + IffBe16(0)), -5.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const IffRead read = ReadIff(IffForm(c.chunks));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetXRes(), c.xRes);
    EXPECT_EQ(read.Image()->GetYRes(), c.yRes);
  }
}

}  // namespace
