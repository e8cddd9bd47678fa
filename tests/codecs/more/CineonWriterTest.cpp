// The Cineon writer: the header and data bytes of hand-made images, the
// data offset of a header written further on, refusals, the reader reading
// back the codes written, ImageMagick's view of our files, and the image
// tool's encode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "codecs/more/CineonHeader.h"
#include "codecs/more/CineonRows.h"
#include "codecs/more/CineonTables.h"
#include "codecs/more/ZcCodecCineon.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// Pixels are listed row by row from the top left: with width 2, index 3 goes to x 1, y 1. The list
// must not hold more than width times height pixels; a shorter one leaves the remaining pixels
// unset here. The scope ends on return, while the image lives on.
ZcPtr<ZcImage> FloatImage(int32_t width, int32_t height, const std::vector<ZcRgbaFloats>& pixels) {
  CodecChoiceScope modules;  // the image classes are the program's start-up's
  ZcPtr<ZcImage> image =
      ZcPtr<ZcImage>::Adopt(CreateImageOfType(width, height, 0, ZcFourCC("RgaF"), false, 0, nullptr));
  for (size_t i = 0; i < pixels.size(); ++i) {
    image->PutPixelRgbaFloats(pixels[i], static_cast<int32_t>(i) % width, static_cast<int32_t>(i) / width);
  }
  return image;
}

// Uses a new codec for each call. A caller that passes no `answer` notices a failed write by the
// bytes alone.
std::string Written(ZcStreamable& object, bool* answer = nullptr) {
  ZcCodecCineon codec;
  return WrittenBy(codec, object, answer);
}

// The start is clamped because substr throws when it lies past the end: a file cut short gives a
// shorter or empty text, and so a failed comparison instead of an exception.
std::string Hex(const std::string& bytes, size_t at, size_t count) {
  return HexBytes(bytes.substr(std::min(at, bytes.size()), count));
}

// Looks at `from` up to but not including `to`, with no bounds check, so the bytes must reach as
// far as `to`.
bool AllZero(const std::string& bytes, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(CineonWriterTest, AWhitePixelGivesTheWholeFileByteForByte) {
  ZcPtr<ZcImage> white = FloatImage(1, 1, {{1.0f, 1.0f, 1.0f, 1.0f}});
  bool answer = false;
  const std::string file = Written(*white, &answer);
  EXPECT_TRUE(answer);
  ASSERT_EQ(file.size(), 1028u);
  EXPECT_EQ(Hex(file, 0, 4), "80 2A 5F D7");
  EXPECT_EQ(Hex(file, 4, 4), "00 00 04 00");
  EXPECT_EQ(Hex(file, 8, 12), "00 00 04 00 00 00 04 00 00 00 76 00");
  // 0x404 is 1028: the 1024 header bytes and one pixel of 4 bytes.
  EXPECT_EQ(Hex(file, 20, 4), "00 00 04 04");
  EXPECT_EQ(Hex(file, 24, 8), "56 20 34 20 2E 20 35 00");
  // The check stops at 132 because the date of writing starts there; that field changes from day
  // to day and has its own test.
  EXPECT_TRUE(AllZero(file, 32, 132));
  EXPECT_EQ(Hex(file, 192, 4), "00 03 00 00");
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const size_t at = 196 + 28 * static_cast<size_t>(n);
    EXPECT_EQ(Hex(file, at, 4), "00 0" + std::to_string(n + 1) + " 0A 00");
    EXPECT_EQ(Hex(file, at + 4, 8), "00 00 00 01 00 00 00 01");
    // The low code and quantity are 0; the high ones are the floats 1023 (44 7F C0 00) and 2.046
    // (40 02 F1 AA).
    EXPECT_EQ(Hex(file, at + 12, 16), "00 00 00 00 00 00 00 00 44 7F C0 00 40 02 F1 AA");
  }
  // Descriptors 4 to 8, chromaticities, label, reserved: zero.
  EXPECT_TRUE(AllZero(file, 280, 680));
  EXPECT_EQ(Hex(file, 680, 4), "00 05 00 00");
  EXPECT_TRUE(AllZero(file, 684, 1024));
  // A value of 1 becomes code 673, or 0x2A1. Shifted left by 22, 12 and 2 bits, the three codes
  // give A8400000, 002A1000 and 00000A84, which combine to this word.
  EXPECT_EQ(Hex(file, 1024, 4), "A8 6A 1A 84");
}

TEST(CineonWriterTest, ChannelValuesBecomeCodesThroughTheWriteTable) {
  struct Case {
    const char* name;
    ZcRgbaFloats pixel;
    const char* word;
  } const cases[] = {
      {"white", {1.0f, 1.0f, 1.0f, 1.0f}, "A8 6A 1A 84"},
      {"black", {0.0f, 0.0f, 0.0f, 1.0f}, "00 00 00 00"},
      {"red", {1.0f, 0.0f, 0.0f, 1.0f}, "A8 40 00 00"},
      {"blue", {0.0f, 0.0f, 1.0f, 1.0f}, "00 00 0A 84"},
      {"grey 0.5", {0.5f, 0.5f, 0.5f, 1.0f}, "88 A2 28 88"},
      {"below 0 and beyond 1", {-0.3f, 2.5f, 0.0f, 1.0f}, "00 2A 10 00"},
      {"transparent white", {1.0f, 1.0f, 1.0f, 0.0f}, "A8 6A 1A 84"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcPtr<ZcImage> image = FloatImage(1, 1, {c.pixel});
    // Each word can be traced from the codes 0, 546 (0x222) and 673 (0x2A1). In the out-of-range
    // case red is held at 0 and green at 673, so the green bits alone are set. Alpha has no place
    // in the word: transparent white equals white.
    EXPECT_EQ(Hex(Written(*image), 1024, 4), c.word);
  }
}

TEST(CineonWriterTest, RowsRunFromTheTopAndPixelsFromTheLeft) {
  ZcPtr<ZcImage> image = FloatImage(
      2, 2, {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}});
  const std::string file = Written(*image);
  ASSERT_EQ(file.size(), 1024u + 16);
  // The four words follow the order of the list given to FloatImage: red, blue, grey, black. A
  // flipped or mirrored picture would change this order.
  EXPECT_EQ(Hex(file, 1024, 16), "A8 40 00 00 00 00 0A 84 88 A2 28 88 00 00 00 00");

  // Grey writes three equal codes.
  ZcPtr<ZcImage> grey = NewImage("ZcImageGray8", 1, 1);
  grey->PutPixelRgbaFloats({0.5f, 0.5f, 0.5f, 1.0f}, 0, 0);
  const std::string greyFile = Written(*grey);
  uint32_t word = 0;
  // Puts the word together from its big-endian bytes whatever the host's order. The cast to
  // uint8_t matters where char is signed: a byte such as 0x88 would otherwise extend its sign over
  // the higher bits.
  for (size_t i = 0; i < 4; ++i) word = word << 8 | static_cast<uint8_t>(greyFile[1024 + i]);
  // The samples are compared with one another and not with the code of 0.5, so the test does not
  // depend on how closely an 8-bit grey image keeps that value.
  EXPECT_EQ(word >> 22, (word >> 12) & 0x3FF);
  EXPECT_EQ(word >> 22, (word >> 2) & 0x3FF);
  EXPECT_EQ(word & 3, 0u);
}

TEST(CineonWriterTest, TheSizeFieldsOfALargeFrame) {
  // No pixel is set, as only the sizes matter here. The frame is large enough for the size field
  // to need three bytes.
  ZcPtr<ZcImage> frame = NewImage("ZcImageGray8", 2048, 1556);
  const std::string file = Written(*frame);
  ASSERT_EQ(file.size(), 1024u + 2048u * 1556u * 4u);
  // 2048 x 1556 x 4 + 1024 is 12747776, or 0xC28400.
  EXPECT_EQ(Hex(file, 20, 4), "00 C2 84 00");
  // The width and height lie 4 bytes into each descriptor, hence 200 and not 196: 0x800 is 2048
  // and 0x614 is 1556.
  for (size_t n = 0; n < 3; ++n) EXPECT_EQ(Hex(file, 200 + 28 * n, 8), "00 00 08 00 00 00 06 14");
}

TEST(CineonWriterTest, TheDateOfWritingAndNothingElseDated) {
  SYSTEMTIME before{};
  // The clock is read before and after the write, and either date is accepted, so a run across
  // midnight still passes.
  ZcGetLocalTime(&before);
  ZcPtr<ZcImage> image = FloatImage(1, 1, {{0.2f, 0.4f, 0.6f, 1.0f}});
  const std::string file = Written(*image);
  SYSTEMTIME after{};
  ZcGetLocalTime(&after);
  auto dateOf = [](const SYSTEMTIME& time) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d", static_cast<int>(time.wYear), static_cast<int>(time.wMonth),
                  static_cast<int>(time.wDay));
    return std::string(text);
  };
  const std::string written = file.substr(132, 10);
  EXPECT_TRUE(written == dateOf(before) || written == dateOf(after)) << written;
  EXPECT_TRUE(AllZero(file, 142, 192));
  EXPECT_TRUE(AllZero(file, 820, 844));
}

TEST(CineonWriterTest, AHeaderWrittenFurtherOnPointsAtItsData) {
  CodecChoiceScope modules;
  ZcPtr<ZcImage> image = FloatImage(2, 1, {{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}});
  ZcMemoryStream stream;
  stream.Open();
  const std::string lead(100, 'x');
  // The codec starts writing after these 100 bytes, so every header field is found 100 bytes
  // further on. The data offset counts from the start of the stream, 100 + 1024, while the file
  // size field leaves the lead out.
  stream.WriteBytes(reinterpret_cast<const uint8_t*>(lead.data()), 100);
  ZcCodecCineon codec;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_TRUE(codec.Write(stream, image.Get(), info, nullptr));
  const std::string file = StreamBytes(stream);
  ASSERT_EQ(file.size(), 100u + 1024 + 8);
  EXPECT_EQ(file.substr(0, 100), lead);
  EXPECT_EQ(Hex(file, 104, 4), "00 00 04 64");  // 1124
  EXPECT_EQ(Hex(file, 120, 4), "00 00 04 08");  // still 2 x 1 x 4 + 1024
  EXPECT_EQ(Hex(file, 1124, 4), "A8 6A 1A 84");
}

TEST(CineonWriterTest, RefusalsAndFailedWritesAnswerFalse) {
  CodecChoiceScope modules;
  ZcShellCapture shell;
  ZcCodecCineon codec;
  ZcPtr<ZcStreamingInfo> info;
  ZcPtr<ZcImage> image = FloatImage(4, 4, std::vector<ZcRgbaFloats>(16, {0.5f, 0.5f, 0.5f, 1.0f}));
  // Room for part of the header, the header, and part of the data.
  for (const uint32_t room : {10u, 1024u, 1040u}) {
    SCOPED_TRACE(room);
    // The whole file would take 1024 + 4 x 4 x 4 = 1088 bytes, so none of the blocks can hold it.
    // The 1040-byte one has room for the header and exactly one row of 16 bytes, which makes the
    // write fail among the rows.
    std::vector<uint8_t> block(room);
    ZcMemoryStream stream(block.data(), room, false);
    stream.Open();
    EXPECT_FALSE(codec.Write(stream, image.Get(), info, nullptr));
    EXPECT_TRUE(stream.HasError());
  }
  // Not an image: nothing written.
  ZcPtr<ZcCodecCineon> notAnImage = ZcPtr<ZcCodecCineon>::Adopt(new ZcCodecCineon());
  ZcMemoryStream stream;
  stream.Open();
  EXPECT_FALSE(codec.Write(stream, notAnImage.Get(), info, nullptr));
  // The size shows that the object is refused before the first header byte goes out.
  EXPECT_EQ(stream.GetSize(), 0u);
}

// The codes the reader unpacks from a written file.
std::vector<uint16_t> CodesReadBack(const std::string& file, int32_t& width, int32_t& height) {
  // The stream takes a pointer to writable bytes, which a const string does not give. The copy is
  // declared before the stream and so outlives it.
  std::string copy = file;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  auto header = std::make_unique<CineonHeader>();
  // An ASSERT cannot stand in a function that returns a value, so a failure here is recorded and
  // the function goes on; the callers check the codes or the dimensions it gives.
  EXPECT_EQ(ReadCineonHeader(stream, *header, ZcPtr<ZcStreamingInfo>()), CineonHeaderResult::kRead);
  width = header->width;
  height = header->height;
  // The words per row are worked out from the header's fields, so this has to follow
  // ReadCineonHeader and come before the first row is read.
  header->wordsPerRow = static_cast<int32_t>(CineonWordsPerRow(*header));
  header->nextRow = -1;
  // One 4-byte word for each pixel of a row, with 8 words to spare. The buffer is used again for
  // every row, while the codes gather in one array, three to a pixel.
  std::vector<uint8_t> words(4 * (static_cast<size_t>(width) + 8));
  std::vector<uint16_t> codes(3 * static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    EXPECT_EQ(ReadCineonRowWords(stream, *header, y, words.data()), CineonRowStatus::kWhole);
    UnpackCineonCodes(*header, words.data(), width, codes.data() + 3 * static_cast<size_t>(width) * y);
  }
  return codes;
}

// A 7 x 5 picture of channel values over the whole range and beyond it.
ZcPtr<ZcImage> RampImage() {
  std::vector<ZcRgbaFloats> pixels;
  for (int32_t i = 0; i < 35; ++i) {
    // Runs from -0.1 at i = 0 to about 1.03 at i = 34, so red and green both pass below 0 and
    // above 1. Blue, being a square, stays at 0 or above.
    const float v = static_cast<float>(i) / 30.0f - 0.1f;
    pixels.push_back({v, 1.0f - v, v * v, 1.0f});
  }
  return FloatImage(7, 5, pixels);
}

TEST(CineonWriterTest, TheReaderReadsBackTheCodesWritten) {
  ZcPtr<ZcImage> image = RampImage();
  const std::string file = Written(*image);
  int32_t width = 0;
  int32_t height = 0;
  const std::vector<uint16_t> codes = CodesReadBack(file, width, height);
  ASSERT_EQ(width, 7);
  ASSERT_EQ(height, 5);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 7; ++x) {
      // The expected codes come from CineonFloatToCode itself, so this loop checks the packing,
      // the order of the channels and the place of each pixel; fixed codes are checked in other
      // tests.
      const ZcRgbaFloats pixel = image->GetPixelRgbaFloats(x, y);
      const size_t at = 3 * static_cast<size_t>(7 * y + x);
      EXPECT_EQ(codes[at], CineonFloatToCode(pixel.red)) << x << "," << y;
      EXPECT_EQ(codes[at + 1], CineonFloatToCode(pixel.green)) << x << "," << y;
      EXPECT_EQ(codes[at + 2], CineonFloatToCode(pixel.blue)) << x << "," << y;
    }
  }
  // Through the codec choice, into float pixels near the values written.
  CodecChoiceScope codecs;
  const CodecReadResult read = ReadThroughCodecChoice(file, "ramp.cin");
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  const ZcRgbaFloats middle = read.Image()->GetPixelRgbaFloats(3, 2);
  // The pixel is number 17 of the ramp, with red at about 0.467. A float comes back as the value
  // of its code, not exactly as written: between codes 500 and 600 the steps average about 0.0028,
  // so 0.01 leaves room for some three codes.
  EXPECT_NEAR(middle.red, image->GetPixelRgbaFloats(3, 2).red, 0.01);
}

TEST(CineonWriterTest, ImageMagickReadsOurFilesAsWritten) {
  ZcTempFolder folder;
  ZcPtr<ZcImage> image = RampImage();
  const std::string file = Written(*image);
  const std::string path = folder.File("ours.cin");
  ZcWriteTestFile(path, file);
  // Needs ImageMagick installed at this path. The format asks for width, height and bit depth.
  const ZkProcessResult identified = RunTool("/usr/bin/identify-im6.q16", {"-format", "%w %h %z\n", path});
  EXPECT_EQ(identified.exitCode, 0) << identified.standardError;
  EXPECT_EQ(identified.standardOutput, "7 5 10\n");
  // ImageMagick keeps the log-space codes: 16-bit values of code x 65535 / 1023.
  const ZkProcessResult converted = RunTool("/usr/bin/convert-im6.q16", {path, "-depth", "16", "pam:-"});
  EXPECT_EQ(converted.exitCode, 0) << converted.standardError;
  PamImage picture;
  std::string error;
  ASSERT_TRUE(ReadPam(converted.standardOutput, picture, error)) << error;
  ASSERT_EQ(picture.width, 7);
  ASSERT_EQ(picture.height, 5);
  int32_t width = 0;
  int32_t height = 0;
  const std::vector<uint16_t> codes = CodesReadBack(file, width, height);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 7; ++x) {
      for (int32_t c = 0; c < 3; ++c) {
        // Neighbouring codes lie about 64 apart in 16 bits, so rounding recovers the code exactly:
        // 673 is stored as 43113, which scales back to 672.99 and rounds to 673.
        const long theirs = std::lround(picture.At(x, y, c) * 1023.0 / 65535.0);
        EXPECT_EQ(theirs, codes[3 * static_cast<size_t>(7 * y + x) + static_cast<size_t>(c)]) << x << "," << y;
      }
    }
  }
}

TEST(CineonWriterTest, TheImageToolEncodesThroughThisCodec) {
  ZcTempFolder folder;
  const std::string in = folder.File("in.pam");
  std::string pam = PamHeaderText(2, 1, 3, 8, "RGB");
  // The length is given because the pixels contain zero bytes: without it the string would end
  // after the first FF. The six bytes are a red pixel and a blue one.
  pam += std::string("\xFF\x00\x00\x00\x00\xFF", 6);
  ZcWriteTestFile(in, pam);
  const std::string out = folder.File("out.cin");
  const ZkProcessResult encoded = RunTool(ImageToolPath(), {"encode", in, out});
  EXPECT_EQ(encoded.exitCode, 0) << encoded.standardError;
  const std::string file = ZcReadTestFile(out);
  ASSERT_EQ(file.size(), 1024u + 8);
  // The same words as the red and blue cases above, here reached from 8-bit samples: 255 has to
  // arrive at the codec as full scale to give code 673.
  EXPECT_EQ(Hex(file, 1024, 8), "A8 40 00 00 00 00 0A 84");
  const ZkProcessResult identified = RunTool(ImageToolPath(), {"identify", out});
  // Runs the tool on its own output, so the file must also be recognised and read, not just
  // written.
  EXPECT_EQ(identified.standardOutput, "CINN ZcImageRgba128 2 1\n");
}

}  // namespace
