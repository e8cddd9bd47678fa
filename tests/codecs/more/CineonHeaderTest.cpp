// The Cineon and DPX header read: both layouts in both byte orders, the ends
// of its five stages, the DPX component remapping, the Cineon size from its
// counted channels, and which data are refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codecs/more/CineonHeader.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "tests/codecs/more/CineonTestFiles.h"

namespace {

// Reads a header from bytes in memory. The stream takes a writable pointer, so the const text is
// copied first, and the copy is declared before the stream so that it outlives it. The stream must
// be open before ReadCineonHeader runs. The header belongs to the caller and can be looked at
// after the stream is gone.
CineonHeaderResult ReadHeader(const std::string& bytes, CineonHeader& header,
                              const ZcPtr<ZcStreamingInfo>& info = ZcPtr<ZcStreamingInfo>()) {
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  return ReadCineonHeader(stream, header, info);
}

// A frame with one data word: a Cineon file of its header alone ends at the
// last stage.
std::string Frame(const CineonFrameSpec& spec) { return CineonFrame(spec, std::string(4, '\0')); }

// The members a hand-built frame sets, as a text to compare.
std::string Members(const CineonHeader& h) {
  // Only the first element record goes into the text, so a difference in a later record does not
  // show here. The magic and littleEndian are absent because they differ between the byte orders
  // and would make headers of equal content compare unequal.
  const CineonElement& e = h.elements[0];
  std::string out;
  // std::to_string prints six decimals, so 2.046f becomes 2.046000 and a smaller difference does
  // not show. The name before each value tells which member differs when a comparison fails.
  auto add = [&out](const std::string& name, double value) { out += name + "=" + std::to_string(value) + " "; };
  add("cineon", h.isCineon);
  add("offset", h.dataOffset);
  add("fileSize", h.fileSize);
  add("genericSize", h.genericSize);
  add("elements", h.elementCount);
  add("channels", h.channelCount);
  add("width", h.width);
  add("height", h.height);
  add("descriptor", e.descriptor);
  add("designator1", e.designator1);
  add("bits", e.bitSize);
  add("packing", e.packing);
  add("minData", e.minData);
  add("minQuantity", e.minQuantity);
  add("maxData", e.maxData);
  add("maxQuantity", e.maxQuantity);
  add("transfer", e.transfer);
  add("elementOffset", e.dataOffset);
  add("whiteX", h.chromaticity[0]);
  add("xOffset", h.xOffset);
  add("xCentre", h.xCentre);
  add("border", h.borderValidity[0]);
  add("aspect", h.pixelAspect[0]);
  add("gamma", h.inputPitchAndGamma[2]);
  add("framePosition", h.framePosition);
  add("frameRate", h.frameRate);
  // Pointer and size take in the whole array, zero bytes included, so the padding after a text is
  // compared too.
  out += std::string(reinterpret_cast<const char*>(h.version.data()), h.version.size()) + "|";
  out += std::string(reinterpret_cast<const char*>(h.fileName.data()), h.fileName.size()) + "|";
  out += std::string(reinterpret_cast<const char*>(h.label.data()), h.label.size()) + "|";
  out += std::string(reinterpret_cast<const char*>(e.description.data()), e.description.size());
  return out;
}

// Both files come from one spec in which only littleEndian changes, so a differing member points
// to a field read in the wrong order. The explicit values further down catch a mistake that both
// reads would share.
TEST(CineonHeaderTest, BothByteOrdersGiveTheSameMembersButTheMagic) {
  for (const bool dpx : {false, true}) {
    SCOPED_TRACE(dpx ? "DPX" : "Cineon");
    CineonFrameSpec spec;
    spec.dpx = dpx;
    spec.width = 1920;
    spec.height = 1080;
    spec.lowCode = 95.0f;
    spec.highCode = 685.0f;
    spec.dataOffset = 8192;
    CineonHeader big;
    ASSERT_EQ(ReadHeader(Frame(spec), big), CineonHeaderResult::kRead);
    spec.littleEndian = true;
    CineonHeader little;
    ASSERT_EQ(ReadHeader(Frame(spec), little), CineonHeaderResult::kRead);
    EXPECT_EQ(Members(big), Members(little));
    EXPECT_FALSE(big.littleEndian);
    EXPECT_TRUE(little.littleEndian);
    EXPECT_EQ(big.isCineon, !dpx);
    EXPECT_EQ(big.width, 1920);
    EXPECT_EQ(big.height, 1080);
    EXPECT_EQ(big.dataOffset, 8192u);
    EXPECT_EQ(big.elementCount, 3);
    EXPECT_EQ(big.channelCount, 3);
    EXPECT_EQ(big.elements[0].minData, 95.0f);
    EXPECT_EQ(big.elements[0].maxData, 685.0f);
    EXPECT_FLOAT_EQ(big.elements[0].maxQuantity, 2.046f);
    EXPECT_EQ(big.xOffset, 7);
    if (dpx) {
      // The magic is held in one fixed byte order, whatever the file's own: the two values are
      // each other's bytes reversed, 58 50 44 53 and 53 44 50 58.
      EXPECT_EQ(big.magic, 0x58504453u);
      EXPECT_EQ(little.magic, 0x53445058u);
      EXPECT_EQ(big.xCentre, 12.5f);
      EXPECT_EQ(big.framePosition, 42u);
      EXPECT_EQ(big.frameRate, 24.0f);
    } else {
      EXPECT_EQ(big.magic, 0xD75F2A80u);
      EXPECT_EQ(little.magic, 0x802A5FD7u);
      EXPECT_FLOAT_EQ(big.chromaticity[0], 0.3127f);
      EXPECT_FLOAT_EQ(big.inputPitchAndGamma[2], 1.7f);
    }
  }
}

// Of the four layouts only big-endian DPX replaces the code; 0x44505800 is the letters D, P, X and
// a zero byte. The other three must leave what the info held.
TEST(CineonHeaderTest, OnlyABigEndianDpxFileSetsTheDetectedCode) {
  for (const bool dpx : {false, true}) {
    for (const bool little : {false, true}) {
      CineonFrameSpec spec;
      spec.dpx = dpx;
      spec.littleEndian = little;
      ZcPtr<ZcStreamingInfo> info = ZcPtr<ZcStreamingInfo>::Adopt(new ZcStreamingInfo());
      // A code set beforehand makes it visible when the read leaves the member alone.
      info->detectedCode = ZcFourCC("CINN");
      CineonHeader header;
      ASSERT_EQ(ReadHeader(Frame(spec), header, info), CineonHeaderResult::kRead);
      EXPECT_EQ(info->detectedCode, dpx && !little ? 0x44505800u : ZcFourCC("CINN")) << dpx << little;
    }
  }
}

// A file that ends exactly where a stage ends still counts as ended; one byte more is needed. 1664
// bytes of DPX give kEnded and 1665 give kRead, and for Cineon the same step lies between 1024 and
// 1025. A DPX file of 1665 bytes is thus read although its full header would be longer.
TEST(CineonHeaderTest, AStreamEndingAtOrInsideAStageEndsTheRead) {
  struct Case {
    bool dpx;
    size_t length;
    CineonHeaderResult result;
  } const cases[] = {
      {true, 767, CineonHeaderResult::kEnded},  {true, 768, CineonHeaderResult::kEnded},
      {true, 1356, CineonHeaderResult::kEnded}, {true, 1408, CineonHeaderResult::kEnded},
      {true, 1664, CineonHeaderResult::kEnded}, {true, 1665, CineonHeaderResult::kRead},
      {true, 1920, CineonHeaderResult::kRead},  {false, 192, CineonHeaderResult::kEnded},
      {false, 420, CineonHeaderResult::kEnded}, {false, 680, CineonHeaderResult::kEnded},
      {false, 712, CineonHeaderResult::kEnded}, {false, 1024, CineonHeaderResult::kEnded},
      {false, 1025, CineonHeaderResult::kRead}, {false, 4, CineonHeaderResult::kEnded},
  };
  for (const Case& c : cases) {
    for (const bool little : {false, true}) {
      SCOPED_TRACE(std::string(c.dpx ? "DPX " : "Cineon ") + std::to_string(c.length) + (little ? " LE" : " BE"));
      CineonFrameSpec spec;
      spec.dpx = c.dpx;
      spec.littleEndian = little;
      CineonHeader header;
      EXPECT_EQ(ReadHeader(Frame(spec).substr(0, c.length), header), c.result);
    }
  }
}

// With one element the descriptor sets both counts: 50 gives 3, 51 and 52 give 4, and 6 gives 1.
// With two elements descriptor 50 changes nothing and both stay 2. The channel count keeps eight
// bits, so 257 elements leave 257 - 256 = 1 there while elementCount holds 257.
TEST(CineonHeaderTest, OneDpxElementCountsTheComponentsItsDescriptorNames) {
  struct Case {
    uint16_t elements;
    uint8_t descriptor;
    uint16_t elementCount;
    uint8_t channelCount;
  } const cases[] = {
      {1, 50, 3, 3}, {1, 51, 4, 4}, {1, 52, 4, 4}, {1, 6, 1, 1}, {2, 50, 2, 2}, {257, 50, 257, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.elements) + " elements, descriptor " + std::to_string(c.descriptor));
    CineonFrameSpec spec;
    spec.dpx = true;
    spec.dpxElements = c.elements;
    spec.descriptor = c.descriptor;
    CineonHeader header;
    ASSERT_EQ(ReadHeader(Frame(spec), header), CineonHeaderResult::kRead);
    EXPECT_EQ(header.elementCount, c.elementCount);
    EXPECT_EQ(header.channelCount, c.channelCount);
  }
}

// The picture is the first channel's size: records past the channel count
// (a file's unused ones) shape nothing, and a counted channel of another
// size is refused. Before, the largest size of all eight records was taken:
// a 1 x 1 file whose second channel, or unused sixth record, said 5 lines
// read as a whole 1 x 5 picture.
TEST(CineonHeaderTest, OnlyTheCountedChannelsShapeThePicture) {
  // Each row changes at most one size field of one channel record. Refused files still show a
  // width of 10 and a height of 4, because the read itself succeeds and the refusal comes
  // afterwards from CineonUndecodedReason.
  struct Case {
    const char* name;
    uint16_t channels;
    size_t record;   // whose size is set, or 8 for none
    size_t field;    // 4: pixels a line, 8: lines
    uint32_t value;
    int32_t width;
    int32_t height;
    const char* reason;  // empty: decoded
  } const cases[] = {
      {"three channels of one size", 3, 8, 4, 0, 10, 4, ""},
      {"the unused sixth record of 5 lines", 3, 5, 8, 5, 10, 4, ""},
      {"the unused eighth record of 33 pixels", 1, 7, 4, 33, 10, 4, ""},
      {"the second record of 33 pixels, one channel", 1, 1, 4, 33, 10, 4, ""},
      {"the second channel of 5 lines", 3, 1, 8, 5, 10, 4, "Cineon with channels of different sizes is not supported"},
      {"the third channel of 33 pixels", 3, 2, 4, 33, 10, 4,
       "Cineon with channels of different sizes is not supported"},
      {"the third channel undefined", 3, 2, 4, 0xFFFFFFFF, 10, 4,
       "Cineon with channels of different sizes is not supported"},
      // All bits set marks an undefined value: no picture has that size.
      {"the first channel undefined", 1, 0, 4, 0xFFFFFFFF, -1, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CineonFrameSpec spec;
    spec.components = c.channels;
    spec.width = 10;
    spec.height = 4;
    FrameBytes frame(1024, false);
    frame.bytes = Frame(spec);
    // Channel records start at 196 and take 28 bytes each, so the line count of the sixth record
    // (record 5, field 8) lies at 196 + 140 + 8 = 344. The value is written big-endian, as the
    // frame was built.
    if (c.record < 8) frame.U32(196 + 28 * c.record + c.field, c.value);
    CineonHeader header;
    ASSERT_EQ(ReadHeader(frame.bytes, header), CineonHeaderResult::kRead);
    // A size of 0xFFFFFFFF comes out as -1, since the width is a signed 32-bit number.
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.channelCount, c.channels);
    EXPECT_EQ(CineonUndecodedReason(header).Std(), c.reason);
  }
}

// Only 10-bit filled words are decoded; every other layout is refused with
// what is not taken, in the user's words.
TEST(CineonHeaderTest, OnlyTenBitFilledWordsAreDecoded) {
  // A wrong bit size is named before a wrong packing: DPX of 16 bits in packing 0 is refused for
  // its bits, not as packed samples. At 10 bits packing 0 has a wording of its own, while packing
  // 2 is named by its number.
  struct Case {
    bool dpx;
    uint8_t bits;
    uint16_t packing;
    const char* reason;  // empty: decoded
  } const cases[] = {
      {false, 10, 0, ""},
      {false, 8, 0, "Cineon with 8 bits a sample is not supported"},
      {false, 12, 0, "Cineon with 12 bits a sample is not supported"},
      {true, 10, 1, ""},
      {true, 10, 0, "DPX with packed 10-bit samples is not supported"},
      {true, 10, 2, "DPX with 10-bit samples in packing 2 is not supported"},
      {true, 8, 1, "DPX with 8 bits a sample is not supported"},
      {true, 12, 1, "DPX with 12 bits a sample is not supported"},
      {true, 16, 0, "DPX with 16 bits a sample is not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dpx ? "DPX " : "Cineon ") + std::to_string(c.bits) + " bits, packing " +
                 std::to_string(c.packing));
    CineonFrameSpec spec;
    spec.dpx = c.dpx;
    spec.bits = c.bits;
    spec.packing = c.packing;
    CineonHeader header;
    // Reading and refusing are separate steps: a layout that is not decoded still reads as kRead,
    // and the refusal is found by asking CineonUndecodedReason about the filled header.
    ASSERT_EQ(ReadHeader(Frame(spec), header), CineonHeaderResult::kRead);
    EXPECT_EQ(CineonUndecodedReason(header).Std(), c.reason);
  }
}

}  // namespace
