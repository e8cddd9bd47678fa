// The Utah RLE reader: identification and the codec object, hand-built files
// of every header form and instruction (written field by field), refusals,
// and the corpus of pnmtorle files.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecRle.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

std::string RleWord(int32_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The 15-byte header: magic, left, bottom, width, height, flags, colour
// channels, bits per sample, colour-map channels and length exponent.
std::string RleHeader(int32_t width, int32_t height, uint8_t flags, uint8_t colours, uint8_t bits = 8,
                      uint8_t mapChannels = 0, uint8_t mapExponent = 0, int32_t left = 0, int32_t bottom = 0) {
  return "\x52\xCC" + RleWord(left) + RleWord(bottom) + RleWord(width) + RleWord(height) +
         std::string{static_cast<char>(flags), static_cast<char>(colours), static_cast<char>(bits),
                     static_cast<char>(mapChannels), static_cast<char>(mapExponent)};
}

// Instructions, short forms.
std::string RleSkipLines(int n) { return std::string{'\x01', static_cast<char>(n)}; }
std::string RleChannel(int c) { return std::string{'\x02', static_cast<char>(c)}; }
std::string RleSkipPixels(int n) { return std::string{'\x03', static_cast<char>(n)}; }
// Byte data: the samples, a filler byte after an odd count.
std::string RleBytes(const std::vector<int>& samples) {
  std::string out{'\x05', static_cast<char>(samples.size() - 1)};
  for (const int s : samples) out += static_cast<char>(s);
  if (samples.size() % 2 != 0) out += '\0';
  return out;
}
// Run data: the sample and a second byte that does not count.
std::string RleRun(int count, int sample) {
  return std::string{'\x06', static_cast<char>(count - 1), static_cast<char>(sample), '\x7F'};
}
const std::string kRleEnd("\x07\x00", 2);

// A comment block: its length, the text, a filler byte after an odd length.
std::string RleComment(const std::string& text) {
  return RleWord(static_cast<int32_t>(text.size())) + text + (text.size() % 2 != 0 ? std::string(1, '\0') : "");
}

struct RleRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  ZcImage* Image() const { return AsImage(object.Get()); }
};

RleRead ReadRle(const std::string& bytes) {
  RleRead read;
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.SetPath(ZcString("picture.rle"));
  stream.Open();
  ZcCodecRle codec;
  read.answer = codec.Read(stream, read.object, read.info, nullptr);
  return read;
}

struct RleRgba {
  int red, green, blue, alpha;
  bool operator==(const RleRgba& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};

std::ostream& operator<<(std::ostream& out, const RleRgba& p) {
  return out << "(" << p.red << " " << p.green << " " << p.blue << " " << p.alpha << ")";
}

// Every pixel, top row first.
std::vector<RleRgba> RlePixels(ZcImage& image) {
  int32_t width = 0, height = 0;
  image.GetSize(width, height);
  std::vector<RleRgba> pixels;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
      pixels.push_back({p.red, p.green, p.blue, p.alpha});
    }
  }
  return pixels;
}

TEST(RleCodecTest, IdentifiesTheMagicInItsOwnByteOrder) {
  const struct {
    std::string bytes;
    bool identified;
  } cases[] = {
      {"\x52\xCC", true}, {RleHeader(1, 1, 0, 3), true}, {"\xCC\x52", false}, {"\x52", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    std::string copy = c.bytes;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    stream.Seek(1);
    ZcCodecRle codec;
    ZcString className("untouched");
    uint32_t code = 7;
    EXPECT_EQ(codec.Identify(stream, className, code), c.identified);
    EXPECT_EQ(stream.Tell(), 1u);
    EXPECT_EQ(className.Std(), c.identified ? "ZcImage" : "untouched");
    EXPECT_EQ(code, c.identified ? 0x524C4520u : 7u);
  }
  ZcCodecRle codec;
  EXPECT_EQ(codec.GetType(), 0x524C4520u);
  ASSERT_EQ(codec.GetFileTypes(false).size(), 1u);
  EXPECT_EQ(codec.GetFileTypes(false)[0].displayName.Std(), "Utah RLE");
  EXPECT_EQ(codec.GetFileTypes(false)[0].extension.Std(), "rle");
  EXPECT_EQ(codec.GetFileTypes(false)[0].fileCode, 0x524C4520u);
  EXPECT_TRUE(codec.GetFileTypes(true).empty());
  EXPECT_TRUE(codec.MatchesExtension(ZcString("rle"), false));
  for (const char* name : {"ZcImage", "zcimage", "ZcImageList", "ZcAnyClass"}) {
    bool canOpen = false;
    bool canSave = true;
    EXPECT_EQ(codec.AcceptsClass(ZcString(name), &canOpen, &canSave), std::string(name) == "ZcImage") << name;
    EXPECT_TRUE(canOpen);
    EXPECT_FALSE(canSave);
  }
  EXPECT_FALSE(codec.AcceptsClass(ZcString("ZcAnyClass"), nullptr, nullptr));
  ZcPtr<ZcCodec> first = ZcPtr<ZcCodec>::Adopt(codec.CreateInstance());
  ZcPtr<ZcCodec> second = ZcPtr<ZcCodec>::Adopt(codec.CreateInstance());
  EXPECT_NE(first, second);
  EXPECT_EQ(first->ClassName().Std(), "ZcCodecRle");
  ZcMemoryStream stream;
  stream.Open();
  ZcPtr<ZcStreamingInfo> info;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 2, 2);
  EXPECT_FALSE(codec.Write(stream, image.Get(), info, nullptr));
  EXPECT_EQ(stream.GetSize(), 0u);
}

TEST(RleReadTest, AThreeByTwoFileWithAnAlphaChannel) {
  // No background (one filler byte), alpha: an image with alpha, rows from the bottom.
  const std::string file = RleHeader(3, 2, ZcCodecRle::kNoBackground | ZcCodecRle::kAlpha, 3) +
                           std::string(1, '\0') +                                          // filler
                           RleChannel(0) + RleBytes({10, 20, 30}) + RleChannel(1) + RleBytes({40, 50, 60}) +
                           RleChannel(2) + RleBytes({70, 80, 90}) + RleChannel(255) + RleBytes({255, 128, 0}) +
                           RleSkipLines(1) +                                               // the top line
                           RleChannel(0) + RleRun(3, 200) + RleChannel(1) + RleRun(3, 0) + RleChannel(2) +
                           RleRun(3, 0) + RleChannel(255) + RleRun(3, 77) + kRleEnd;
  ZcShellCapture shell;
  const RleRead read = ReadRle(file);
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgba32");
  EXPECT_EQ(RlePixels(*read.Image()), (std::vector<RleRgba>{{200, 0, 0, 77},
                                                            {200, 0, 0, 77},
                                                            {200, 0, 0, 77},
                                                            {10, 40, 70, 255},
                                                            {20, 50, 80, 128},
                                                            {30, 60, 90, 0}}));
  EXPECT_EQ(read.info->imageSize, ZcPoint(3, 2));
  EXPECT_EQ(read.info->frameCount, 1);
  EXPECT_EQ(read.info->frameRate, 30.0);
  EXPECT_FALSE(read.info->isSequence);
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(RleReadTest, FlagsChooseTheImageAndItsStart) {
  const uint8_t clear = ZcCodecRle::kClearFirst, noBackground = ZcCodecRle::kNoBackground,
                alpha = ZcCodecRle::kAlpha, comment = ZcCodecRle::kComment;
  const std::string pixel = RleChannel(0) + RleBytes({9});  // red 9 at the bottom left
  const struct {
    const char* what;
    std::string file;
    const char* type;
    std::vector<RleRgba> pixels;  // of a 2 x 1 image
    // Not cleared, the pixel no instruction writes makes the picture partial.
    bool whole = true;
  } cases[] = {
      {"0x0D: alpha from the start, cleared to the background at alpha 0",
       RleHeader(2, 1, clear | alpha | comment, 3) + "\x0A\x14\x1E" + RleComment("") + pixel + kRleEnd,
       "ZcImageRgba32", {{9, 20, 30, 0}, {10, 20, 30, 0}}},
      {"0x05: alpha from the start, opaque until alpha samples say otherwise",
       RleHeader(2, 1, clear | alpha, 3) + "\x0A\x14\x1E" + pixel + RleChannel(255) + RleBytes({0}) + kRleEnd,
       "ZcImageRgba32", {{9, 20, 30, 0}, {10, 20, 30, 255}}},
      {"no alpha flag: colour until channel 255 switches to alpha",
       RleHeader(2, 1, clear, 3) + "\x0A\x14\x1E" + pixel + RleChannel(255) + RleBytes({0}) + kRleEnd,
       "ZcImageRgba32", {{9, 20, 30, 0}, {10, 20, 30, 255}}},
      {"0x05 without an alpha line: alpha from the start, opaque",
       RleHeader(2, 1, clear | alpha, 3) + "\x0A\x14\x1E" + pixel + kRleEnd, "ZcImageRgba32",
       {{9, 20, 30, 255}, {10, 20, 30, 255}}},
      {"alpha without clear first: opaque black",
       RleHeader(2, 1, alpha, 3) + "\x0A\x14\x1E" + pixel + kRleEnd, "ZcImageRgba32",
       {{9, 0, 0, 255}, {0, 0, 0, 255}}, false},
      {"no background, cleared: black, opaque without an alpha channel",
       RleHeader(2, 1, clear | noBackground, 3) + std::string(1, '\0') + pixel + kRleEnd, "ZcImageRgba32",
       {{9, 0, 0, 255}, {0, 0, 0, 255}}},
      {"no background with alpha, cleared: transparent black",
       RleHeader(2, 1, clear | noBackground | alpha, 3) + std::string(1, '\0') + pixel + kRleEnd, "ZcImageRgba32",
       {{9, 0, 0, 0}, {0, 0, 0, 0}}},
      {"not cleared: the new image's black", RleHeader(2, 1, 0, 3) + "\x0A\x14\x1E" + pixel + kRleEnd, "ZcImageRgb24",
       {{9, 0, 0, 255}, {0, 0, 0, 255}}, false},
      {"one channel of 100 at 8 bits: grey, and so are its samples",
       RleHeader(2, 1, clear, 1) + "\x64" + pixel + kRleEnd, "ZcImageRgb24", {{9, 9, 9, 255}, {100, 100, 100, 255}}},
      {"left 100 and bottom 50 move nothing", RleHeader(2, 1, 0, 3, 8, 0, 0, 100, 50) + "\x0A\x14\x1E" + pixel + kRleEnd,
       "ZcImageRgb24", {{9, 0, 0, 255}, {0, 0, 0, 255}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RleRead read = ReadRle(c.file);
    EXPECT_EQ(read.answer, c.whole);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), c.type);
    EXPECT_EQ(RlePixels(*read.Image()), c.pixels);
  }
}

TEST(RleReadTest, TheGammaCommentSwitchesTheTableOn) {
  const struct {
    const char* what;
    std::string comment;
    bool gamma;
  } cases[] = {
      {"the text and its NUL", std::string("display_gamma=1\0", 16), true},
      {"after other comments", std::string("HISTORY=x\0display_gamma=1\0", 26), true},
      {"1.8: its first 15 characters", std::string("display_gamma=1.8\0", 18), true},
      {"15 bytes: nothing after the text", "display_gamma=1", false},
      {"2.2", std::string("display_gamma=2.2\0", 18), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = RleHeader(4, 1, ZcCodecRle::kComment | ZcCodecRle::kNoBackground | ZcCodecRle::kAlpha, 3) +
                             std::string(1, '\0') + RleComment(c.comment) + RleChannel(0) +
                             RleBytes({1, 128, 255, 64}) + RleChannel(1) + RleRun(4, 0) + RleChannel(2) +
                             RleRun(4, 0) + RleChannel(255) + RleBytes({2, 16, 192, 254}) + kRleEnd;
    const RleRead read = ReadRle(file);
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    const std::vector<RleRgba> expected =
        c.gamma ? std::vector<RleRgba>{{6, 0, 0, 10}, {161, 0, 0, 40}, {255, 0, 0, 211}, {101, 0, 0, 254}}
                : std::vector<RleRgba>{{1, 0, 0, 2}, {128, 0, 0, 16}, {255, 0, 0, 192}, {64, 0, 0, 254}};
    EXPECT_EQ(RlePixels(*read.Image()), expected);
  }
}

TEST(RleReadTest, InstructionsMoveAndWriteAsTheFormatSays) {
  // Cleared first to a black background: every pixel comes from the file.
  const std::string header = RleHeader(3, 3, ZcCodecRle::kClearFirst, 3) + std::string(3, '\0');
  const RleRgba k{0, 0, 0, 255};
  const struct {
    const char* what;
    std::string instructions;
    std::vector<RleRgba> pixels;  // of the 3 x 3 image, top row first
    bool whole = true;
  } cases[] = {
      // A sample outside the picture is dropped and leaves it partial (rather
      // than taken back to the bottom line or the line's first column, over
      // pixels the file has given, with the picture called whole).
      {"samples after skips of lines past the top: dropped",
       RleBytes({1}) + RleSkipLines(3) + RleBytes({5}) + kRleEnd, {k, k, k, k, k, k, {1, 0, 0, 255}, k, k}, false},
      {"skip lines go back to the first column", RleBytes({1}) + RleSkipLines(1) + RleBytes({2}) + kRleEnd,
       {k, k, k, {2, 0, 0, 255}, k, k, {1, 0, 0, 255}, k, k}},
      {"skips of lines past the top with no samples after them", RleBytes({1}) + RleSkipLines(9) + kRleEnd,
       {k, k, k, k, k, k, {1, 0, 0, 255}, k, k}},
      {"byte data past the line's end: dropped", RleSkipLines(1) + RleBytes({1, 2, 3, 4}) + kRleEnd,
       {k, k, k, {1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}, k, k, k}, false},
      {"run data past the line's end: dropped", RleBytes({1}) + RleRun(3, 6) + kRleEnd,
       {k, k, k, k, k, k, {1, 0, 0, 255}, {6, 0, 0, 255}, {6, 0, 0, 255}}, false},
      {"skip pixels past the width: the samples after them dropped", RleSkipPixels(5) + RleBytes({7, 8}) + kRleEnd,
       {k, k, k, k, k, k, k, k, k}, false},
      {"skip pixels to the width with no samples after them", RleBytes({1}) + RleSkipPixels(2) + kRleEnd,
       {k, k, k, k, k, k, {1, 0, 0, 255}, k, k}},
      {"set channel goes back to column 0", RleBytes({1, 2}) + RleChannel(2) + RleBytes({3}) + kRleEnd,
       {k, k, k, k, k, k, {1, 0, 3, 255}, {2, 0, 0, 255}, k}},
      // An operation the format does not define is damage: the read ends
      // there, the picture partial (read past, it would let a file whose
      // instructions have turned to noise read whole).
      {"opcode 0x00 ends the read", RleBytes({6}) + std::string("\x00\x09", 2) + RleBytes({7}) + kRleEnd,
       {k, k, k, k, k, k, {6, 0, 0, 255}, k, k}, false},
      {"opcode 0x04 ends the read", RleBytes({6}) + std::string("\x04\x09", 2) + RleBytes({7}) + kRleEnd,
       {k, k, k, k, k, k, {6, 0, 0, 255}, k, k}, false},
      {"opcode 0x81 ends the read", RleBytes({6}) + std::string("\x81\x09", 2) + RleBytes({7}) + kRleEnd,
       {k, k, k, k, k, k, {6, 0, 0, 255}, k, k}, false},
      {"the long opcode 0x44 ends the read",
       RleBytes({6}) + std::string("\x44\x09\x00\x00", 4) + RleBytes({7}) + kRleEnd,
       {k, k, k, k, k, k, {6, 0, 0, 255}, k, k}, false},
      // The format gives the long form (a 16-bit operand after the operand
      // byte) to the operations that count lines, pixels or samples: a
      // channel's number has none, and where the next instruction starts
      // after one with the bit is not known (readers take it as two bytes,
      // it was read as four and the picture called whole), damage.
      {"set channel with the long bit ends the read",
       RleBytes({6}) + std::string("\x42\x01\x00\x00", 4) + RleBytes({7}) + kRleEnd,
       {k, k, k, k, k, k, {6, 0, 0, 255}, k, k}, false},
      // ... nor has the end of the image, after which nothing is read (else a
      // file ending at its two bytes would be called partial for the missing
      // operand).
      {"the end of image with the long bit ends the image", RleBytes({1}) + std::string("\x47\x00", 2),
       {k, k, k, k, k, k, {1, 0, 0, 255}, k, k}},
      // A channel the header does not declare is no part of the picture: its
      // samples are dropped (not written over red or alpha).
      {"channel 3 of a colour image: dropped", RleBytes({1}) + RleChannel(3) + RleBytes({9}) + kRleEnd,
       {k, k, k, k, k, k, {1, 0, 0, 255}, k, k}, false},
      {"channel 7 of a colour image: dropped", RleBytes({1}) + RleChannel(7) + RleRun(2, 9) + kRleEnd,
       {k, k, k, k, k, k, {1, 0, 0, 255}, k, k}, false},
      {"no end of image: decoded up to the last instruction", RleBytes({1, 2, 3}),
       {k, k, k, k, k, k, {1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}}, false},
      {"byte data cut: the samples there are written",
       std::string("\x05\x02\x0B\x0C", 4), {k, k, k, k, k, k, {11, 0, 0, 255}, {12, 0, 0, 255}, k}, false},
      {"nothing after the end of image is read", RleBytes({1}) + kRleEnd + RleBytes({2, 2, 2}),
       {k, k, k, k, k, k, {1, 0, 0, 255}, k, k}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RleRead read = ReadRle(header + c.instructions);
    EXPECT_EQ(read.answer, c.whole);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(RlePixels(*read.Image()), c.pixels);
  }
}

// Not cleared first, the picture's pixels come from the instructions
// alone: one whose colour channels they do not all write is partial (a
// pixel of a tall picture, a grey line written into channel 2 only, two
// lines' samples on the bottom line, which leave the line above it).
TEST(RleReadTest, APictureNotClearedIsWholeOnlyWhereTheInstructionsWroteEveryPixel) {
  const std::string grey = RleHeader(2, 2, ZcCodecRle::kNoBackground, 1) + std::string(1, '\0');
  const std::string colour = RleHeader(2, 1, 0, 3) + "\x0A\x14\x1E";
  const std::string bothLines = RleBytes({1, 2}) + RleSkipLines(1) + RleBytes({3, 4});
  const struct {
    const char* what;
    std::string file;
    bool whole;
  } cases[] = {
      {"grey, both lines written", grey + bothLines + kRleEnd, true},
      {"grey, one pixel of four", grey + RleBytes({1}) + kRleEnd, false},
      {"grey, both lines and a line of channel 3", grey + bothLines + RleChannel(3) + RleBytes({5, 6}) + kRleEnd,
       false},
      {"grey, the top line in channel 2", grey + RleBytes({1, 2}) + RleSkipLines(1) + RleChannel(2) + RleBytes({3, 4}) + kRleEnd,
       false},
      {"grey, the bottom line given twice (the second past its end), the top one never",
       grey + RleBytes({1, 2}) + RleBytes({3, 4}) + kRleEnd, false},
      {"grey, one pixel of a picture 600 lines tall", RleHeader(1, 600, ZcCodecRle::kNoBackground, 1) +
                                                          std::string(1, '\0') + RleBytes({9}) + kRleEnd,
       false},
      {"colour, every channel written", colour + RleBytes({1, 2}) + RleChannel(1) + RleRun(2, 5) + RleChannel(2) +
                                            RleBytes({7, 8}) + kRleEnd,
       true},
      {"colour, one blue sample missing",
       colour + RleBytes({1, 2}) + RleChannel(1) + RleRun(2, 5) + RleChannel(2) + RleBytes({7}) + kRleEnd, false},
      {"cleared first, one pixel written", RleHeader(2, 1, ZcCodecRle::kClearFirst, 3) + "\x0A\x14\x1E" +
                                               RleBytes({1}) + kRleEnd,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RleRead read = ReadRle(c.file);
    EXPECT_EQ(read.answer, c.whole);
    EXPECT_NE(read.Image(), nullptr);
  }
}

TEST(RleReadTest, LongFormsCarrySixteenBitOperands) {
  // Cleared first to a black background: the pixels skipped are black.
  const std::string header = RleHeader(1100, 2, ZcCodecRle::kClearFirst, 3) + std::string(3, '\0');
  // 0x43 300: skip 300 pixels; then one sample at column 300.
  const std::string skip = std::string("\x43\x00", 2) + RleWord(300) + RleBytes({42});
  // 0x45 999: 1000 samples, an even count: no filler byte.
  std::string bytes = std::string("\x45\x00", 2) + RleWord(999);
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i % 251);
  // 0x46 1099: one sample 1100 times, the whole top line.
  const std::string run = RleSkipLines(1) + std::string("\x46\x00", 2) + RleWord(1099) + std::string("\x21\x00", 2);
  const RleRead read = ReadRle(header + skip + RleChannel(1) + bytes + run + kRleEnd);
  EXPECT_TRUE(read.answer);
  ZcImage& image = *read.Image();
  EXPECT_EQ(image.GetPixelRgba32(300, 1).red, 42);
  EXPECT_EQ(image.GetPixelRgba32(299, 1).red, 0);
  EXPECT_EQ(image.GetPixelRgba32(0, 1).green, 0);
  EXPECT_EQ(image.GetPixelRgba32(999, 1).green, 999 % 251);
  EXPECT_EQ(image.GetPixelRgba32(1000, 1).green, 0);
  for (const int32_t x : {0, 1099}) EXPECT_EQ(image.GetPixelRgba32(x, 0).green, 0x21);
}

TEST(RleReadTest, HeadersItCannotUseStoreNothing) {
  const std::string rest = std::string("\x0A\x14\x1E", 3) + RleBytes({1}) + kRleEnd;
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"a cut header", RleHeader(2, 2, 0, 3).substr(0, 14)},
      {"width 0", RleHeader(0, 2, 0, 3) + rest},
      {"height -1", RleHeader(2, -1, 0, 3) + rest},
      {"a cut background", RleHeader(2, 2, 0, 3) + "\x0A"},
      {"a negative comment length", RleHeader(2, 2, ZcCodecRle::kComment, 3) + "\x0A\x14\x1E" + RleWord(-2) + rest},
      {"a comment past the end", RleHeader(2, 2, ZcCodecRle::kComment, 3) + "\x0A\x14\x1E" + RleWord(400) + rest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const RleRead read = ReadRle(c.file);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    EXPECT_TRUE(shell.Shown().empty());
  }
  // Sides beyond the program's cap get the size check's alert.
  ZcShellCapture shell;
  const RleRead huge = ReadRle(RleHeader(32767, 32767, 0, 3) + rest);
  EXPECT_EQ(huge.object, nullptr);
  EXPECT_EQ(shell.Shown().size(), 1u);
}

// Forms the reader does not unpack, refused with their reason: they were
// read as another picture (two channels as red and green, samples of 4
// bits as bytes, the indices of a colour map as colours).
TEST(RleReadTest, FormsItDoesNotUnpackAreRefusedWithTheirReason) {
  const std::string rest = std::string("\x0A\x14\x1E\x00", 4) + RleChannel(0) + RleBytes({1}) + kRleEnd;
  const struct {
    const char* what;
    std::string file;
    const char* alert;
  } cases[] = {
      {"two channels", RleHeader(2, 1, 0, 2) + rest, "Utah RLE with 2 colour channels is not supported"},
      {"four channels", RleHeader(2, 1, 0, 4) + rest, "Utah RLE with 4 colour channels is not supported"},
      {"no channel", RleHeader(2, 1, ZcCodecRle::kNoBackground, 0) + rest,
       "Utah RLE with 0 colour channels is not supported"},
      {"0 bits a sample", RleHeader(2, 1, 0, 3, 0) + rest, "Utah RLE with 0 bits a sample is not supported"},
      {"4 bits a sample", RleHeader(2, 1, 0, 3, 4) + rest, "Utah RLE with 4 bits a sample is not supported"},
      {"16 bits a sample", RleHeader(2, 1, 0, 3, 16) + rest, "Utah RLE with 16 bits a sample is not supported"},
      {"32 bits a sample", RleHeader(2, 1, 0, 1, 32) + rest, "Utah RLE with 32 bits a sample is not supported"},
      {"a colour map of three channels", RleHeader(2, 1, 0, 3, 8, 3, 8) + rest,
       "Utah RLE with a colour map is not supported"},
      {"a colour map for one channel", RleHeader(2, 1, 0, 1, 8, 3, 8) + rest,
       "Utah RLE with a colour map is not supported"},
      {"a colour map of 2^40 entries", RleHeader(2, 1, 0, 3, 8, 1, 40) + rest,
       "Utah RLE with a colour map is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const RleRead read = ReadRle(c.file);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.alert);
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  }
}

// The first alpha line of a header that declares alpha finds the picture
// with alpha already made: it does not make a second one beside the first.
TEST(RleReadTest, AHeaderWithAlphaMakesOnePicture) {
  const std::string head = RleHeader(300, 200, ZcCodecRle::kClearFirst | ZcCodecRle::kAlpha, 3) + "\x0A\x14\x1E";
  const std::string colour = RleChannel(0) + RleRun(200, 9);
  const auto allocated = [](const std::string& file) {
    const int64_t before = ZcAllowedAllocationTotal();
    const RleRead read = ReadRle(file);
    EXPECT_TRUE(read.answer);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgba32");
    return ZcAllowedAllocationTotal() - before;
  };
  EXPECT_EQ(allocated(head + colour + RleChannel(255) + RleRun(200, 0) + kRleEnd), allocated(head + colour + kRleEnd));
}

// Without the clear-first flag every pixel comes from the instructions: a
// picture that the data left could not reach even at the longest run's
// rate (65536 samples in six bytes) is refused before it is made. A header
// that clears the picture to its background paints it whatever its size.
TEST(RleReadTest, APictureItsDataCannotFillIsRefusedBeforeItIsMade) {
  const std::string run("\x46\x00\xFF\xFF\x21\x00", 6);
  std::string runs;
  for (int i = 0; i < 20; ++i) runs += run;
  const std::string background("\x0A\x14\x1E", 3);
  const struct {
    const char* what;
    std::string file;
    bool made;
    bool whole = false;  // a picture not cleared first whose instructions leave pixels is partial
  } cases[] = {
      {"two runs for 2000 x 2000", RleHeader(2000, 2000, 0, 3) + background + run + RleChannel(1) + run + kRleEnd, false},
      {"no background, one run", RleHeader(2000, 2000, ZcCodecRle::kNoBackground, 3) + std::string(1, '\0') + run,
       false},
      {"cleared to the background", RleHeader(2000, 2000, ZcCodecRle::kClearFirst, 3) + background + kRleEnd, true,
       true},
      {"twenty runs: a quarter of the picture", RleHeader(2000, 2000, 0, 3) + background + runs + kRleEnd, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const int64_t before = ZcAllowedAllocationTotal();
    const RleRead read = ReadRle(c.file);
    EXPECT_EQ(read.object != nullptr, c.made);
    EXPECT_EQ(read.answer, c.whole);
    if (!c.made) {
      EXPECT_LT(ZcAllowedAllocationTotal() - before, 64 * 1024);
      ASSERT_EQ(shell.Shown().size(), 1u);
      EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
    }
  }
}

TEST(RleCorpusTest, EveryFileReadsToRletopnmsDecode) {
  const std::string folder = CorpusFolder("more");
  RunCorpusTable("rle", ReadCorpusManifest(folder), folder);
}

TEST(RleCorpusTest, DamagedFilesEndCleanly) {
  std::vector<std::string> paths;
  for (const char* name : {"rle-pnmtorle-17x13.rle", "rle-pnmtorle-alpha-33x7.rle", "rle-pnmtorle-grey-17x13.rle"}) {
    paths.push_back(CorpusFolder("more") + "/" + name);
  }
  for (const std::string& path : CorpusRegressionFiles("rle", CorpusFolder("more"))) paths.push_back(path);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::string name = path.substr(path.rfind('/') + 1);
    RunDamageTest(name, ZcReadTestFile(path), DamageSpan{1300, 200});
  }
}

TEST(RleCorpusTest, TheImageToolDecodesAFile) {
  ZcTempFolder folder;
  const std::string in = CorpusFolder("more") + "/rle-pnmtorle-17x13.rle";
  const ZkProcessResult decoded = RunTool(ImageToolPath(), {"decode", in, folder.File("decoded.pam")});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.standardError;
  const ZkProcessResult identified = RunTool(ImageToolPath(), {"identify", in});
  EXPECT_EQ(identified.standardOutput, "RLE  ZcImageRgba32 17 13\n");
}

}  // namespace
