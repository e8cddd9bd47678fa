// The PCX codec: identification and the codec object, the run-length code,
// the reader on files built byte by byte (each depth, damaged headers and
// data, progress), the writer (the bytes it writes, refusals, failures,
// progress) checked against netpbm's pcxtoppm, and the corpus of files
// written by netpbm, ImageMagick and Pillow.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "codecs/more/PcxRunLength.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/more/ZcCodecPcx.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/core/ZcPalette.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/codecs/common/support/ProgressProbe.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// --- Building files ------------------------------------------------------------------

std::string PcxBytes(std::initializer_list<int> values) {
  std::string bytes;
  // Keeps the low eight bits of each int, so values above 0x7F need no cast at the call, and a 0
  // is appended as a byte like any other instead of ending the string.
  for (const int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// Low byte first. A negative value comes out in two's complement, which the window tests rely on:
// -3 gives FD FF.
std::string PcxLe16(int value) { return PcxBytes({value & 0xFF, (value >> 8) & 0xFF}); }

// The defaults describe a picture of one pixel: version 5, run-length coded, 8 bits in one plane.
// Tests change the fields they are about, and nothing checks the values, so a damaged header can
// be built the same way.
struct PcxSpec {
  int mark = 10;
  int version = 5;
  int encoding = 1;
  int bits = 8;
  // Both ends belong to the window, so the width is xMax - xMin + 1: an xMax of 7 with xMin 0 is 8
  // pixels wide.
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int planes = 1;
  // Counts the bytes of one plane's line, so a row of three planes with 2 bytes each holds 6
  // decoded bytes.
  int bytesPerLine = 1;
  std::string colourMap = std::string(48, '\0');  // 16 red, green, blue triples
};

// The 128-byte header of `spec`.
std::string PcxHeader(const PcxSpec& spec) {
  // The parts must add up to 128: 4 + 8 + 4 + 48 + 2 + 2 + 2 + 58. That puts the colour map at
  // byte 16, the plane count at 65 and the bytes per line at 66, where the writer tests look for
  // them.
  std::string bytes = PcxBytes({spec.mark, spec.version, spec.encoding, spec.bits});
  bytes += PcxLe16(spec.xMin) + PcxLe16(spec.yMin) + PcxLe16(spec.xMax) + PcxLe16(spec.yMax);
  bytes += PcxLe16(300) + PcxLe16(300);  // resolution, never read
  // Must be exactly 48 bytes, or every field after it moves.
  bytes += spec.colourMap;
  bytes += PcxBytes({0, spec.planes}) + PcxLe16(spec.bytesPerLine) + PcxLe16(1);
  bytes += std::string(58, '\0');
  return bytes;
}

// A colour map whose colour i is (i, 2i, 3i) + (10, 20, 30).
std::string PcxRampMap() {
  std::string map;
  // Red, green and blue climb at different rates, so swapped channels or a wrong index show up in
  // a pixel check: colour 5 is (15, 30, 45), colour 15 is (25, 50, 75).
  for (int i = 0; i < 16; ++i) map += PcxBytes({10 + i, 20 + 2 * i, 30 + 3 * i});
  return map;
}

// The end palette: lead-in, then colour i = (i, 255 - i, i / 2).
std::string PcxEndPalette(int leadIn = 12) {
  // Gives 769 bytes, the lead-in and 256 triples. Colour 5 is (5, 250, 2); the halved blue is
  // shared by two neighbours, but red alone tells every index apart.
  std::string bytes = PcxBytes({leadIn});
  for (int i = 0; i < 256; ++i) bytes += PcxBytes({i, 255 - i, i / 2});
  return bytes;
}

// What one read left behind. The answer may be false while the object still holds an image, as
// after data that end early or a cancel, so tests look at both.
struct PcxRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  ZcImage* Image() const { return AsImage(object.Get()); }
};

PcxRead ReadPcx(const std::string& bytes, ZcProgressMgr* progress = nullptr) {
  CodecChoiceScope program;  // the image classes the reader makes
  PcxRead read;
  // The stream works on a pointer into this copy; it stands before the stream so that it is
  // destroyed after it.
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  ZcCodecPcx codec;
  read.answer = codec.Read(stream, read.object, read.info, progress);
  return read;
}

// Collects the raw bytes of the rows, top row first, as one index per pixel. That fits images that
// store one byte per pixel; others have to be checked through their colours.
std::vector<int> PcxIndices(ZcImage& image) {
  int32_t width = 0, height = 0;
  image.GetSize(width, height);
  std::vector<int> indices;
  for (int32_t y = 0; y < height; ++y) {
    const auto* row = static_cast<const uint8_t*>(image.GetRowPointer(y));
    // Takes `width` bytes from each row's own pointer, so bytes that may follow a row's pixels
    // stay out of the result.
    indices.insert(indices.end(), row, row + width);
  }
  return indices;
}

// --- Identification and the codec object ---------------------------------------------------

TEST(PcxCodecTest, IdentifiesTheFourLeadingBytesOfEveryFormTheFormatDefines) {
  // Each case is mark, version, encoding and bits per pixel. The table pins the line between
  // "recognised" and "readable": a form may be identified here and still be refused by Read with
  // an alert that names it.
  const struct {
    std::string bytes;
    bool identified;
  } cases[] = {
      {PcxBytes({0x0A, 0x05, 0x01, 0x08}), true},
      {PcxBytes({0x0A, 0x02, 0x01, 0x01}), true},
      // Versions, encodings and depths the reader refuses with their reason.
      {PcxBytes({0x0A, 0x00, 0x01, 0x02}), true},
      {PcxBytes({0x0A, 0x03, 0x01, 0x08}), true},
      {PcxBytes({0x0A, 0x04, 0x01, 0x08}), true},
      {PcxBytes({0x0A, 0x05, 0x00, 0x08}), true},
      {PcxBytes({0x0A, 0x05, 0x01, 0x04}), true},
      // Nothing the format defines.
      {PcxBytes({0x0A, 0x01, 0x01, 0x08}), false},
      {PcxBytes({0x0A, 0x06, 0x01, 0x08}), false},
      {PcxBytes({0x0A, 0x05, 0x02, 0x08}), false},
      {PcxBytes({0x0A, 0x05, 0x01, 0x03}), false},
      {PcxBytes({0x0A, 0x05, 0x01, 0x10}), false},
      {PcxBytes({0x0B, 0x05, 0x01, 0x08}), false},
      {PcxBytes({0x0A, 0x05, 0x01}), false},
      {"", false},
  };
  for (const auto& c : cases) {
    std::string copy = c.bytes;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcCodecPcx codec;
    // Marker values: after a refusal both must be unchanged, which shows that Identify writes its
    // results only when it recognises the bytes.
    ZcString className("untouched");
    uint32_t code = 7;
    EXPECT_EQ(codec.Identify(stream, className, code), c.identified) << c.bytes.size();
    EXPECT_EQ(className.Std(), c.identified ? "ZcImage" : "untouched");
    EXPECT_EQ(code, c.identified ? ZcFourCC("PCX ") : 7u);
    // The position must be back at the start in either case, even for the streams of three bytes
    // and of none, so whoever reads next begins at the first byte.
    EXPECT_EQ(stream.Tell(), 0u);
  }
}

// Shell services that know a single text, the one filed under the codec's type code; every other
// id gets the fallback it came with.
class PcxLayoutTexts : public ZcDefaultShellServices {
 public:
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
    return id == ZcFourCC("PCX ") ? ZcString("PCX Paint") : fallback;
  }
};

TEST(PcxCodecTest, OfferedForOpeningImagesOnly) {
  ZcCodecPcx codec;
  // The number is "PCX " in ASCII, 50 43 58 20. Writing it out keeps this check independent of
  // ZcFourCC.
  EXPECT_EQ(codec.GetType(), 0x50435820u);
  EXPECT_EQ(codec.ClassName().Std(), "ZcCodecPcx");
  const CodecFileTypes types = codec.GetFileTypes(false);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].displayName.Std(), "Paint");
  EXPECT_EQ(types[0].extension.Std(), "pcx");
  EXPECT_EQ(types[0].typeCode, ZcFourCC("PCX "));
  EXPECT_EQ(types[0].fileCode, ZcFourCC("PCX "));
  // True asks for the types offered for saving. The list is empty although the codec can write,
  // and AcceptsClass below agrees by clearing canSave.
  EXPECT_TRUE(codec.GetFileTypes(true).empty());
  // Only the exact spelling is accepted; "zcimage" shows that case counts.
  for (const char* className : {"ZcImage", "zcimage", "ZcAnyClass"}) {
    // Both flags start as the opposite of what is expected, so AcceptsClass has to set them
    // itself, also for the classes it turns down.
    bool canOpen = false;
    bool canSave = true;
    EXPECT_EQ(codec.AcceptsClass(ZcString(className), &canOpen, &canSave), std::string(className) == "ZcImage");
    EXPECT_TRUE(canOpen);
    EXPECT_FALSE(canSave);
  }
  ZcPtr<ZcCodec> copy = ZcPtr<ZcCodec>::Adopt(codec.CreateInstance());
  EXPECT_EQ(copy->ClassName().Std(), "ZcCodecPcx");
  ZcShellCapture noTable;
  EXPECT_EQ(codec.TypeDescription().Std(), "");
  PcxLayoutTexts layout;
  // Replaces the capture for one question. The previous services must go back before the function
  // ends, because `layout` is a local and the installed pointer would outlive it; the check in
  // between is an EXPECT, so the restoring line is always reached.
  ZcShellServices* previous = InstallShellServices(&layout);
  EXPECT_EQ(codec.TypeDescription().Std(), "PCX Paint");
  InstallShellServices(previous);
}

// --- The run-length code -------------------------------------------------------------------

TEST(PcxRunLengthTest, PlanesEncodeToRunsOfAtMost63AndDecodeBack) {
  // A count byte is 0xC0 plus the run length, at most 63, followed by the value. So 130 equal
  // bytes split into 63 + 63 + 4 (FF, FF, C4), and the 64th zero stands alone as a plain byte. A
  // single value of 0xC0 or more would be taken for a count and needs C1 before it; 0xBF is the
  // highest that can stand by itself.
  const struct {
    std::string plane;
    std::string encoded;
  } cases[] = {
      {std::string(64, '\x00'), PcxBytes({0xFF, 0x00, 0x00})},
      {std::string(130, '\x7F'), PcxBytes({0xFF, 0x7F, 0xFF, 0x7F, 0xC4, 0x7F})},
      {PcxBytes({0x10, 0x10, 0x10, 0xC5, 0x20}), PcxBytes({0xC3, 0x10, 0xC1, 0xC5, 0x20})},
      {PcxBytes({0x01, 0xC5, 0x02}), PcxBytes({0x01, 0xC1, 0xC5, 0x02})},
      {PcxBytes({0xBF}), PcxBytes({0xBF})},
      {PcxBytes({0x05, 0x05}), PcxBytes({0xC2, 0x05})},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plane.size());
    // Twice the plane is the worst case, reached when every byte is a lone value of 0xC0 or more
    // and takes a C1 of its own.
    std::string out(2 * c.plane.size(), '\0');
    const size_t length = EncodePcxPlane(reinterpret_cast<const uint8_t*>(c.plane.data()), c.plane.size(),
                                         reinterpret_cast<uint8_t*>(&out[0]));
    EXPECT_EQ(out.substr(0, length), c.encoded);
    // Decodes the expected bytes, not the encoder's output, so an error made alike in both
    // directions cannot hide.
    std::string copy = c.encoded;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    PcxByteSource source(stream);
    PcxRunCarry carry;
    // Filled with 0x55 so that a byte the decoder left alone would differ from the plane.
    std::string decoded(c.plane.size(), '\x55');
    EXPECT_TRUE(ReadPcxLine(reinterpret_cast<uint8_t*>(&decoded[0]), decoded.size(), source, carry));
    EXPECT_EQ(decoded, c.plane);
  }
}

TEST(PcxRunLengthTest, ARunPastItsUnitGoesOnInTheNextAndZeroRunsGiveNothing) {
  // C3 FF into units of 2: the third FF begins the next unit (not dropped);
  // C0 xx gives nothing; the data end inside the last unit, whose rest reads
  // 0.
  std::string data = PcxBytes({0xC3, 0xFF, 0xC0, 0x33, 0x01, 0x02, 0xC0, 0x44, 0x09, 0x0A});
  ZcMemoryStream stream(&data[0], static_cast<uint32_t>(data.size()), false);
  stream.Open();
  PcxByteSource source(stream);
  // One carry serves all the calls below. It holds what is left of a run when a unit is full; a
  // fresh one for each call would lose the third FF.
  PcxRunCarry carry;
  uint8_t unit[2] = {9, 9};
  EXPECT_TRUE(ReadPcxLine(unit, 2, source, carry));
  EXPECT_EQ(std::vector<int>(unit, unit + 2), (std::vector<int>{0xFF, 0xFF}));
  // Starts with the FF carried over, passes the pair C0 33 and then takes the 01.
  EXPECT_TRUE(ReadPcxLine(unit, 2, source, carry));
  EXPECT_EQ(std::vector<int>(unit, unit + 2), (std::vector<int>{0xFF, 1}));
  EXPECT_TRUE(ReadPcxLine(unit, 2, source, carry));
  EXPECT_EQ(std::vector<int>(unit, unit + 2), (std::vector<int>{2, 9}));
  // Only 0A is left. The answer is false because the unit could not be filled, and its second byte
  // becomes 0 instead of keeping the 9 from the call before.
  EXPECT_FALSE(ReadPcxLine(unit, 2, source, carry));
  EXPECT_EQ(std::vector<int>(unit, unit + 2), (std::vector<int>{0x0A, 0}));
  // At the end of the data every further call fails as well, so a loop over rows cannot mistake it
  // for a good line.
  EXPECT_FALSE(ReadPcxLine(unit, 2, source, carry));
}

// --- Reading ----------------------------------------------------------------------------------

TEST(PcxReadTest, EachDepthGivesItsImage) {
  PcxSpec eight;  // 2 x 1, 256 colours
  eight.xMax = 1;
  eight.bytesPerLine = 2;
  // Both lead-in bytes must open the end palette; 12 is what PcxEndPalette uses when not told
  // otherwise.
  for (const int leadIn : {12, 10}) {
    SCOPED_TRACE(leadIn);
    const PcxRead read = ReadPcx(PcxHeader(eight) + PcxBytes({0xC2, 0x05}) + PcxEndPalette(leadIn));
    ASSERT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageIndexedColor");
    EXPECT_EQ(PcxIndices(*read.Image()), (std::vector<int>{5, 5}));
    // The expected values stand in the order blue, green, red, alpha, so colour 5 = (5, 250, 2) is
    // written 2, 250, 5.
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {2, 250, 5, 255}));
  }
  // A run past the end of a line goes on in the next (as MagickCore and
  // pcxtoppm read it; it was cut, and the lines after it read from the
  // wrong bytes).
  PcxSpec twoLines = eight;  // 2 x 2
  twoLines.yMax = 1;
  const PcxRead across = ReadPcx(PcxHeader(twoLines) + PcxBytes({0xC3, 0x05, 0x07}) + PcxEndPalette());
  ASSERT_TRUE(across.answer);
  EXPECT_EQ(PcxIndices(*across.Image()), (std::vector<int>{5, 5, 5, 7}));

  PcxSpec colour;  // 2 x 1, 24 bits in three planes
  colour.xMax = 1;
  colour.planes = 3;
  colour.bytesPerLine = 2;
  // Six decoded bytes, plane after plane: red FF FF, green 00 00, blue 80 80.
  const PcxRead rgb = ReadPcx(PcxHeader(colour) + PcxBytes({0xC2, 0xFF, 0x00, 0x00, 0xC2, 0x80}));
  ASSERT_TRUE(rgb.answer);
  EXPECT_EQ(rgb.Image()->GetTypeName().Std(), "ZcImageRgb24");
  EXPECT_TRUE(PixelIs(*rgb.Image(), 0, 0, {128, 0, 255, 255}));
  EXPECT_TRUE(PixelIs(*rgb.Image(), 1, 0, {128, 0, 255, 255}));
  // A run goes on from one plane into the next (three FF: both reds and the
  // first green), never into the next line (the run of 80s is cut at the
  // line's end); it was cut at the end of the red plane.
  const PcxRead crossing = ReadPcx(PcxHeader(colour) + PcxBytes({0xC3, 0xFF, 0x00, 0x00, 0xC3, 0x80}));
  ASSERT_TRUE(crossing.answer);
  // The planes decode to red FF FF, green FF 00, blue 00 80. The last run offers three 80s where
  // one byte is left, and the other two are dropped.
  EXPECT_TRUE(PixelIs(*crossing.Image(), 0, 0, {0, 255, 255, 255}));
  EXPECT_TRUE(PixelIs(*crossing.Image(), 1, 0, {128, 0, 255, 255}));

  PcxSpec sixteen;  // 8 x 1, four bit planes
  sixteen.bits = 1;
  sixteen.xMax = 7;
  sixteen.planes = 4;
  sixteen.colourMap = PcxRampMap();
  // Plane p supplies bit p of the index, and the highest bit of a byte is the leftmost pixel.
  // Planes 0 and 2 have that bit set, so the first pixel is 1 + 4 = 5.
  const PcxRead planes = ReadPcx(PcxHeader(sixteen) + PcxBytes({0x80, 0x00, 0x80, 0x00}));
  ASSERT_TRUE(planes.answer);
  EXPECT_EQ(PcxIndices(*planes.Image()), (std::vector<int>{5, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(PixelIs(*planes.Image(), 0, 0, {45, 30, 15, 255}));
  // One run across all four planes.
  EXPECT_EQ(PcxIndices(*ReadPcx(PcxHeader(sixteen) + PcxBytes({0xC4, 0xFF})).Image()), std::vector<int>(8, 15));

  PcxSpec two;  // 8 x 1, two colours
  two.bits = 1;
  two.xMax = 7;
  two.colourMap = PcxRampMap();
  const PcxRead bits = ReadPcx(PcxHeader(two) + PcxBytes({0xA5}));
  ASSERT_TRUE(bits.answer);
  EXPECT_EQ(bits.Image()->GetTypeName().Std(), "ZcImageRgba32");
  // Colours 0 and 1 of the ramp map, (10, 20, 30) and (11, 22, 33). A5 is 10100101, read from the
  // left with a set bit as colour 1. This depth gives a colour image, so pixels are compared
  // instead of indices.
  const Bgra c0{30, 20, 10, 255};
  const Bgra c1{33, 22, 11, 255};
  const Bgra expected[] = {c1, c0, c1, c0, c0, c1, c0, c1};
  for (int32_t x = 0; x < 8; ++x) EXPECT_TRUE(PixelIs(*bits.Image(), x, 0, expected[x])) << x;
}

// The window's four fields are signed (ppmtopcx -xpos=-3 writes Xmin
// FFFD): a window left of or above the origin gives its own size, as
// pcxtoppm reads it. It was read as 65536 - 3 and the file refused.
TEST(PcxReadTest, TheWindowsFieldsAreSigned) {
  const struct {
    const char* name;
    int xMin, yMin, xMax, yMax;
    int32_t width, height;
  } cases[] = {
      {"left of the origin", -3, 0, 1, 1, 5, 2},
      {"above the origin", 0, -2, 4, -1, 5, 2},
      {"both, ending below zero", -7, -9, -3, -8, 5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PcxSpec spec;  // 256 colours
    spec.xMin = c.xMin;
    spec.yMin = c.yMin;
    spec.xMax = c.xMax;
    spec.yMax = c.yMax;
    // One byte more than the five pixels of a row. The runs of six fill that spare byte too, and
    // it must not turn up among the indices: each row gives five values.
    spec.bytesPerLine = 6;
    const PcxRead read = ReadPcx(PcxHeader(spec) + PcxBytes({0xC6, 0x05, 0xC6, 0x07}) + PcxEndPalette());
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetSizePoint(), ZcPoint(c.width, c.height));
    EXPECT_EQ(PcxIndices(*read.Image()), (std::vector<int>{5, 5, 5, 5, 5, 7, 7, 7, 7, 7}));
  }
}

// Where the signed fields turn the window inside out, they are unsigned: a
// window of 0 to 40000 is 40,001 pixels wide (read signed, it would be
// refused as an image of -25535 pixels); one that ends before it begins
// either way is refused with that reason.
TEST(PcxReadTest, AWindowPast32767PixelsTakesItsFieldsUnsigned) {
  PcxSpec wide;  // 256 colours, one line of index 5
  wide.xMax = 40000;
  // Past 32767 as well, so this field has to be read unsigned along with the window; it exceeds
  // the width by one byte.
  wide.bytesPerLine = 40002;
  std::string line;
  // Covers the line with runs of at most 63: 634 full ones make 39942, and a last one of 60 (FC
  // 05) completes 40002.
  for (int left = 40002; left > 0; left -= 63) line += PcxBytes({0xC0 | std::min(left, 63), 5});
  const PcxRead read = ReadPcx(PcxHeader(wide) + line + PcxEndPalette());
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetSizePoint(), ZcPoint(40001, 1));
  // Checks the far end of the line, where the last pixel must still come from palette entry 5,
  // whose red is 5.
  EXPECT_EQ(read.Image()->GetPixelRgba32(40000, 0).red, 5);
}

TEST(PcxReadTest, TwoAndThreeBitPlanesGivePaletteIndices) {
  // 8 x 1 (shown at Xmin 10); plane 0 A0, plane 1 60, plane 2 F0 (a run of one).
  const struct {
    int planes;
    std::string data;
    std::vector<int> indices;
  } cases[] = {
      {2, PcxBytes({0xA0, 0x60}), {1, 2, 3, 0, 0, 0, 0, 0}},
      {3, PcxBytes({0xA0, 0x60, 0xC1, 0xF0}), {5, 6, 7, 4, 0, 0, 0, 0}},
  };
  // By columns, A0 is 1010..., 60 is 0110... and F0 is 1111.... The first two planes give 1, 2, 3,
  // 0; the third adds 4 to the first four pixels, which makes 5, 6, 7, 4.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planes);
    PcxSpec spec;
    spec.bits = 1;
    spec.planes = c.planes;
    spec.xMin = 10;
    spec.xMax = 17;
    spec.colourMap = PcxRampMap();
    const PcxRead read = ReadPcx(PcxHeader(spec) + c.data);
    ASSERT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageIndexedColor");
    EXPECT_EQ(PcxIndices(*read.Image()), c.indices);
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, c.planes == 2 ? Bgra{36, 24, 12, 255} : Bgra{48, 32, 16, 255}));
    const ZcPalette& palette = *read.Image()->GetPalette();
    // Two planes reach only colours 0 to 3, yet all sixteen entries of the header's map must be in
    // the palette: entry 15 has red 10 + 15.
    EXPECT_EQ(palette.entries[15].red, 25);
    EXPECT_EQ(palette.entries[16].red, 0);  // not given by the file: opaque black
    EXPECT_EQ(palette.entries[16].alpha, 255);
    // The window from 10 to 17 counts by its size; its offset does not enter the image size.
    EXPECT_EQ(read.info->imageSize, ZcPoint(8, 1));
  }
}

TEST(PcxReadTest, EightBitsInFourPlanesGiveColourWithAlpha) {
  PcxSpec spec;  // 2 x 1: red, green, blue and alpha planes in turn
  spec.planes = 4;
  spec.xMax = 1;
  spec.bytesPerLine = 2;
  // Two bytes for each plane: red 10, 20, green 30, 40, blue 50, 60, alpha 255, 0. The alpha of
  // 255 needs C1 before it because FF alone would be a count.
  const PcxRead read = ReadPcx(PcxHeader(spec) + PcxBytes({10, 20, 30, 40, 50, 60, 0xC1, 0xFF, 0}));
  ASSERT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgba32");
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {50, 30, 10, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {60, 40, 20, 0}));
  EXPECT_FALSE(read.info->isSequence);
  EXPECT_EQ(read.info->frameCount, 1);
  EXPECT_EQ(read.info->imageSize, ZcPoint(2, 1));
}

// Forms the reader does not unpack: refused with their reason, nothing
// stored, never read as another form.
TEST(PcxReadTest, FormsNotUnpackedAreRefusedWithTheirReason) {
  // Starts every case from a header that would be readable as it stands, 8 x 1 with 256 colours in
  // version 5, so the refusal can come only from the fields the case changes.
  const auto with = [](auto change) {
    PcxSpec spec;  // 8 x 1
    spec.xMax = 7;
    spec.bytesPerLine = 8;
    change(spec);
    return spec;
  };
  const struct {
    const char* what;
    PcxSpec spec;
    const char* alert;
  } cases[] = {
      {"1 bit in 5 planes", with([](PcxSpec& s) { s.bits = 1, s.planes = 5; }),
       "PCX of 5 planes of 1 bit is not supported"},
      {"1 bit in 8 planes", with([](PcxSpec& s) { s.bits = 1, s.planes = 8; }),
       "PCX of 8 planes of 1 bit is not supported"},
      {"2 bits", with([](PcxSpec& s) { s.bits = 2; }), "PCX of 1 plane of 2 bits is not supported"},
      {"4 bits", with([](PcxSpec& s) { s.bits = 4; }), "PCX of 1 plane of 4 bits is not supported"},
      {"8 bits in 2 planes", with([](PcxSpec& s) { s.planes = 2; }), "PCX of 2 planes of 8 bits is not supported"},
      {"8 bits in 5 planes", with([](PcxSpec& s) { s.planes = 5; }), "PCX of 5 planes of 8 bits is not supported"},
      {"0 bits", with([](PcxSpec& s) { s.bits = 0, s.planes = 3; }), "PCX of 3 planes of 0 bits is not supported"},
      // No planes: it was read as one.
      {"8 bits in no plane", with([](PcxSpec& s) { s.planes = 0; }), "PCX of 0 planes of 8 bits is not supported"},
      {"1 bit in no plane", with([](PcxSpec& s) { s.bits = 1, s.planes = 0; }),
       "PCX of 0 planes of 1 bit is not supported"},
      // Versions that give their colours otherwise: a fixed palette, none.
      {"version 0", with([](PcxSpec& s) { s.version = 0, s.bits = 1, s.planes = 4; }),
       "PCX version 0 is not supported"},
      {"version 3", with([](PcxSpec& s) { s.version = 3, s.planes = 3; }), "PCX version 3 is not supported"},
      {"version 4", with([](PcxSpec& s) { s.version = 4; }), "PCX version 4 is not supported"},
      // 256 colours have their palette at the end from version 5 on: a
      // version 2 file was read through the end palette, which MagickCore
      // does not take for it.
      {"256 colours in version 2", with([](PcxSpec& s) { s.version = 2; }),
       "PCX of 256 colours before version 5 is not supported"},
      {"stored lines", with([](PcxSpec& s) { s.encoding = 0; }), "PCX without run-length coding is not supported"},
      // Lines shorter than the width: the columns past them came from no
      // byte of the file, and the picture was reported whole.
      {"two colours, 20 wide in lines of 1 byte", with([](PcxSpec& s) { s.bits = 1, s.xMax = 19, s.bytesPerLine = 1; }),
       "PCX whose lines are shorter than its width is not supported"},
      {"four planes, 20 wide in lines of 2 bytes",
       with([](PcxSpec& s) { s.bits = 1, s.planes = 4, s.xMax = 19, s.bytesPerLine = 2; }),
       "PCX whose lines are shorter than its width is not supported"},
      {"256 colours, 8 wide in lines of 2 bytes", with([](PcxSpec& s) { s.bytesPerLine = 2; }),
       "PCX whose lines are shorter than its width is not supported"},
      {"24 bits, 8 wide in lines of 7 bytes", with([](PcxSpec& s) { s.planes = 3, s.bytesPerLine = 7; }),
       "PCX whose lines are shorter than its width is not supported"},
      {"lines of 0 bytes", with([](PcxSpec& s) { s.bytesPerLine = 0; }),
       "PCX whose lines are shorter than its width is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    // Data and an end palette follow the header, so none of these files can be refused merely for
    // being empty after it.
    const PcxRead read = ReadPcx(PcxHeader(c.spec) + std::string(64, '\x01') + PcxEndPalette());
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    // Exactly one alert: a refusal must neither be silent nor be reported again further up. The
    // titles use the singular for 1 plane or 1 bit and the plural for 0.
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.alert);
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  }
}

TEST(PcxReadTest, TwoEqualMapColoursReadAsBlackAndWhite) {
  // With the whole map at zero, colours 0 and 1 are the same and the picture could not be seen.
  // Black and white take their place: in 0x80 the first bit is set and gives white, the second
  // gives black.
  PcxSpec two;
  two.bits = 1;
  two.xMax = 1;
  two.colourMap = std::string(48, '\0');
  const PcxRead read = ReadPcx(PcxHeader(two) + PcxBytes({0x80}));
  ASSERT_TRUE(read.answer);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {255, 255, 255, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {0, 0, 0, 255}));
}

TEST(PcxReadTest, RefusedHeadersStoreNothing) {
  PcxSpec inverted;
  // One apart, which is an empty window whether the fields are taken as signed or unsigned.
  inverted.xMin = 5;
  inverted.xMax = 4;
  PcxSpec tall;  // the widest window the signed fields hold
  tall.xMin = tall.yMin = -32768;
  tall.xMax = tall.yMax = 32767;
  // Four planes of 4000 x 4000 would decode to 64,000,000 bytes, while the file holds two bytes of
  // data.
  PcxSpec deep;  // 32 bits, 4000 x 4000
  deep.planes = 4;
  deep.xMax = 3999;
  deep.yMax = 3999;
  deep.bytesPerLine = 4000;
  // A null alert means the read must fail without a word. That holds for a header that is cut, has
  // the wrong mark or has nothing after it; the cases with an alert carry two data bytes to get
  // past that last check.
  const struct {
    const char* what;
    std::string bytes;
    const char* alert;
  } cases[] = {
      {"header alone", PcxHeader(PcxSpec()), nullptr},
      {"header cut", PcxHeader(PcxSpec()).substr(0, 70), nullptr},
      {"not the mark", PcxHeader([] {
         PcxSpec s;
         s.mark = 11;
         return s;
       }()) + "xx",
       nullptr},
      {"Xmax below Xmin", PcxHeader(inverted) + "xx", "PCX whose window ends before it begins is not supported"},
      {"65536 square from two bytes", PcxHeader(tall) + "xx", "The picture is too large to show:"},
      {"a large colour and alpha image from two bytes", PcxHeader(deep) + "xx", "Image allocation failure"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const PcxRead read = ReadPcx(c.bytes);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    if (c.alert == nullptr) {
      EXPECT_TRUE(shell.Shown().empty());
    } else {
      ASSERT_EQ(shell.Shown().size(), 1u);
      EXPECT_EQ(shell.Shown()[0].title.Std(), c.alert);
      EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
    }
  }
}

TEST(PcxReadTest, DataThatEndEarlyKeepTheRowsTheyGave) {
  PcxSpec spec;  // 3 x 4, 256 colours
  spec.xMax = 2;
  spec.yMax = 3;
  spec.bytesPerLine = 3;
  {
    SCOPED_TRACE("cut in row 2");
    // Seven plain bytes fill rows 0 and 1 and one pixel of row 2. The answer is false, but the
    // image stays and the missing pixels are index 0.
    const PcxRead read = ReadPcx(PcxHeader(spec) + PcxBytes({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(PcxIndices(*read.Image()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0}));
  }
  {
    SCOPED_TRACE("nothing but runs of count 0");
    std::string zeros;
    // A thousand bytes that decode to nothing: the reader has to run through them all, find the
    // end and stop with an image of zeros.
    for (int i = 0; i < 500; ++i) zeros += PcxBytes({0xC0, 0x42});
    const PcxRead read = ReadPcx(PcxHeader(spec) + zeros);
    EXPECT_FALSE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(PcxIndices(*read.Image()), std::vector<int>(12, 0));
  }
}

TEST(PcxReadTest, ProgressEvery32RowsAndACancelKeepsTheWholeImage) {
  PcxSpec grey;  // 1 x 100, 256 colours
  grey.yMax = 99;
  std::string rows;
  // Row numbers below 0xC0 stand for themselves, so each row is one byte and its index tells which
  // row it is.
  for (int y = 0; y < 100; ++y) rows += PcxBytes({y});
  PcxSpec colour = grey;
  colour.planes = 3;
  std::string colourRows;
  for (int y = 0; y < 100; ++y) colourRows += PcxBytes({y, y, y});
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
  {
    ProgressProbe probe;
    EXPECT_TRUE(ReadPcx(PcxHeader(colour) + colourRows, manager.Get()).answer);
    ASSERT_FALSE(probe.titles.empty());
    EXPECT_EQ(probe.titles.front(), "Reading PCX");
    // Steps come at rows 0, 32, 64 and 96 of 100.
    EXPECT_EQ(probe.positions, (std::vector<float>{0.0f, 0.32f, 0.64f, 0.96f}));
  }
  {
    ProgressProbe probe;  // 256 colours: 200 steps, the same four made
    EXPECT_TRUE(ReadPcx(PcxHeader(grey) + rows + PcxEndPalette(), manager.Get()).answer);
    // The same rows measured against 200 steps, so row 32 stands at 0.16 and the position does not
    // reach one half.
    EXPECT_EQ(probe.positions, (std::vector<float>{0.0f, 0.16f, 0.32f, 0.48f}));
  }
  ProgressProbe probe;
  // After the cancel the answer is false, but reading goes on to the end: row 99 is there, and its
  // colour (99, 156, 49) shows that the end palette was loaded too.
  CancelAtStep cancel(2);
  const PcxRead read = ReadPcx(PcxHeader(grey) + rows + PcxEndPalette(), manager.Get());
  EXPECT_FALSE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(PcxIndices(*read.Image())[99], 99);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 99, {49, 156, 99, 255}));
}

// --- Writing ----------------------------------------------------------------------------------

// Distinct colours at every pixel.
void PcxFill(ZcImage& image) {
  int32_t width = 0, height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcRgba32Pixel pixel;
      // The sums wrap at 256 through the casts: pixel (3, 5) is red 116, green 258 - 256 = 2, blue
      // 215, with alpha 60. Alpha varies by column, so an image type that stores it has something
      // to lose when written as three planes.
      pixel.red = static_cast<uint8_t>(x * 37 + y);
      pixel.green = static_cast<uint8_t>(y * 51 + 3);
      pixel.blue = static_cast<uint8_t>(x * y + 200);
      pixel.alpha = static_cast<uint8_t>(x * 20);
      image.PutPixelRgba32(pixel, x, y);
    }
  }
}

TEST(PcxWriteTest, TheExampleImageGivesItsFileByteForByte) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 3, 2);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      ZcRgba32Pixel pixel;
      pixel.red = 200;
      pixel.green = 10;
      pixel.blue = 10;
      pixel.alpha = 255;
      image->PutPixelRgba32(pixel, x, y);
    }
  }
  ZcCodecPcx codec;
  bool answer = false;
  const std::string file = WrittenBy(codec, *image, &answer);
  EXPECT_TRUE(answer);
  // The window is 0, 0 to 2, 1, with the last column and row included, and the two words after it
  // are 1024 and 768.
  std::string expected = PcxBytes({0x0A, 0x05, 0x01, 0x08, 0, 0, 0, 0, 0x02, 0, 0x01, 0, 0x00, 0x04, 0x00, 0x03});
  // The header's colour map is a grey ramp, 0, 17, 34 up to 255.
  for (int i = 0; i < 16; ++i) expected += std::string(3, static_cast<char>(17 * i));
  expected += PcxBytes({0x00, 0x03, 0x03, 0x00, 0x00, 0x00}) + std::string(58, '\0');
  // Green and blue both hold 0A, yet each has its own run of three: runs stop at the end of a
  // plane when writing, although the reader accepts runs that go on.
  for (int row = 0; row < 2; ++row) expected += PcxBytes({0xC3, 0xC8, 0xC3, 0x0A, 0xC3, 0x0A});
  // The header's 128 bytes and two rows of three two-byte runs.
  EXPECT_EQ(file.size(), 140u);
  EXPECT_EQ(file, expected);

  ZcPtr<ZcImage> large = NewImage("ZcImageRgb24", 640, 480);
  const std::string header = WrittenBy(codec, *large).substr(0, 128);
  // A size that needs both bytes of each field: 639 is 027F and 479 is 01DF, low byte first.
  EXPECT_EQ(header.substr(8, 4), PcxBytes({0x7F, 0x02, 0xDF, 0x01}));
  EXPECT_EQ(header.substr(66, 2), PcxBytes({0x80, 0x02}));
}

TEST(PcxWriteTest, PcxtoppmReadsEveryWrittenTypeAsItsColours) {
  CodecChoiceScope codecs;
  ZcTempFolder folder;
  ZcCodecPcx codec;
  for (const char* type : {"ZcImageRgb24", "ZcImageRgba32", "ZcImageGrayA32", "ZcImageRgb48"}) {
    SCOPED_TRACE(type);
    ZcPtr<ZcImage> image = NewImage(type, 3, 5);  // odd width: no padding byte
    PcxFill(*image);
    bool answer = false;
    const std::string file = WrittenBy(codec, *image, &answer);
    EXPECT_TRUE(answer);
    EXPECT_EQ(file.substr(66, 2), PcxBytes({3, 0}));
    const std::string path = folder.File(std::string(type) + ".pcx");
    ZcWriteTestFile(path, file);
    const ZkProcessResult converted = RunTool("pcxtoppm", {path});
    ASSERT_EQ(converted.exitCode, 0) << converted.standardError;
    const std::string header = "P6\n3 5\n255\n";
    // Has to match before the offset below means anything, since the pixels are found by cutting
    // off this many bytes.
    ASSERT_EQ(converted.standardOutput.substr(0, header.size()), header);
    const std::string pixels = converted.standardOutput.substr(header.size());
    ASSERT_EQ(pixels.size(), 45u);
    // A 16-bit picture's samples are written as their nearest bytes.
    const ZcPixelsInBytes bytes(*image);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 3; ++x) {
        const ZcRgba32Pixel ours = bytes.At(x, y);
        // Three bytes a pixel in rows of three: pixel (2, 4) starts at 3 x 14 = 42, the last
        // triple of the 45 bytes.
        const size_t at = 3 * static_cast<size_t>(3 * y + x);
        EXPECT_EQ(static_cast<uint8_t>(pixels[at]), ours.red) << x << "," << y;
        EXPECT_EQ(static_cast<uint8_t>(pixels[at + 1]), ours.green) << x << "," << y;
        EXPECT_EQ(static_cast<uint8_t>(pixels[at + 2]), ours.blue) << x << "," << y;
      }
    }
    // And back through our reader.
    const PcxRead read = ReadPcx(file);
    ASSERT_TRUE(read.answer);
    // Whatever type went in, the file holds three planes of 8 bits and comes back as 24-bit
    // colour, without alpha or 16-bit samples.
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgb24");
    const ZcRgba32Pixel back = read.Image()->GetPixelRgba32(2, 4);
    const ZcRgba32Pixel ours = bytes.At(2, 4);
    EXPECT_EQ(back.red, ours.red);
    EXPECT_EQ(back.blue, ours.blue);
  }
}

TEST(PcxWriteTest, RefusedObjectsWriteNothing) {
  CodecChoiceScope codecs;
  ZcShellCapture shell;
  ZcCodecPcx codec;
  // 16-bit grey is refused as its twin in bytes is.
  for (const char* type : {"ZcImageGray8", "ZcImageGray16", "ZcImageIndexedColor", "ZcImageGrayBit"}) {
    SCOPED_TRACE(type);
    ZcPtr<ZcImage> image = NewImage(type, 4, 4);
    // Starts as true, so the false below must come from the writer.
    bool answer = true;
    EXPECT_EQ(WrittenBy(codec, *image, &answer), "");
    EXPECT_FALSE(answer);
  }
  // One pixel too wide: xMax would be 65535 and still fit, but 65536 bytes per line would be
  // stored as 0 in a 16-bit field.
  ZcPtr<ZcImage> wide = NewImage("ZcImageRgb24", 65536, 1);
  bool answer = true;
  EXPECT_EQ(WrittenBy(codec, *wide, &answer), "");
  EXPECT_FALSE(answer);
  // A codec serves as an object that can be streamed but is not an image.
  ZcCodecPcx notAnImage;
  EXPECT_EQ(WrittenBy(codec, notAnImage, &answer), "");
  EXPECT_FALSE(answer);
  // Unlike the reader's refusals of a form, these show no alert.
  EXPECT_TRUE(shell.Shown().empty());
}

// Refuses its `failAt`-th raw write (counting from 1) and every one after.
class PcxFailingStream : public ZcMemoryStream {
 public:
  explicit PcxFailingStream(size_t failAt) : m_FailAt(failAt) {}
  uint32_t WriteRaw(const void* buffer, uint32_t n) override {
    // Counts failed calls too and is never reset, so a writer that tried again after the failure
    // would not get through. The tests below depend on the writer making one raw write for the
    // header and one for each plane.
    if (++m_Writes >= m_FailAt) return 0;
    return ZcMemoryStream::WriteRaw(buffer, n);
  }

 private:
  size_t m_FailAt;
  size_t m_Writes = 0;
};

TEST(PcxWriteTest, AFailedPlaneWriteShowsOneAlertAndKeepsWhatWasWritten) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 4, 8);
  PcxFill(*image);
  ZcCodecPcx codec;
  const std::string whole = WrittenBy(codec, *image);
  // Raw writes: the header, then three planes a row; row 5's green plane is
  // write 1 + 3 x 5 + 2.
  PcxFailingStream stream(18);
  stream.Open();
  ZcShellCapture shell;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_FALSE(codec.Write(stream, image.Get(), info, nullptr));
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "File format error");
  stream.ClearFailure();  // so that its bytes can be read back
  const std::string written = StreamBytes(stream);
  // Rows 0 to 4 and row 5's red plane: the whole file's bytes up to there.
  ASSERT_GT(written.size(), 128u);
  EXPECT_EQ(written, whole.substr(0, written.size()));
  const PcxRead read = ReadPcx(written);
  // The cut file is read like any damaged one: row 4 is complete, row 5 has its red plane, and its
  // green one reads as 0 because the data end there.
  EXPECT_FALSE(read.answer);
  EXPECT_EQ(read.Image()->GetPixelRgba32(3, 4).green, image->GetPixelRgba32(3, 4).green);
  EXPECT_EQ(read.Image()->GetPixelRgba32(3, 5).red, image->GetPixelRgba32(3, 5).red);
  EXPECT_EQ(read.Image()->GetPixelRgba32(3, 5).green, 0);

  // The very first write, the header's, fails here. The count of two is the alert from before plus
  // one for this call.
  PcxFailingStream header(1);
  header.Open();
  EXPECT_FALSE(codec.Write(header, image.Get(), info, nullptr));
  EXPECT_EQ(shell.Shown().size(), 2u);
}

TEST(PcxWriteTest, ProgressEvery32RowsAndACancelStillWritesTheWholeFile) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgba32", 2, 100);
  PcxFill(*image);
  ZcCodecPcx codec;
  // The file written without a progress manager is the measure for both runs below, which must
  // give the same bytes.
  const std::string whole = WrittenBy(codec, *image);
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
  {
    ProgressProbe probe;
    bool answer = false;
    EXPECT_EQ(WrittenBy(codec, *image, &answer, manager.Get()), whole);
    EXPECT_TRUE(answer);
    ASSERT_FALSE(probe.titles.empty());
    EXPECT_EQ(probe.titles.front(), "- Writing PCX File -");
    EXPECT_EQ(probe.positions, (std::vector<float>{0.0f, 0.32f, 0.64f, 0.96f}));
  }
  ProgressProbe probe;
  CancelAtStep cancel(2);
  bool answer = true;
  // A cancel shows in the answer alone: the file is complete, byte for byte.
  EXPECT_EQ(WrittenBy(codec, *image, &answer, manager.Get()), whole);
  EXPECT_FALSE(answer);
}

// --- The corpus and the image tool ---------------------------------------------------------

TEST(PcxCorpusTest, EveryFileReadsToPcxtoppmsDecode) {
  const std::string folder = CorpusFolder("more");
  RunCorpusTable("pcx", ReadCorpusManifest(folder), folder);
}

// One file of each writer and layout: cuts through the header and into the
// rows, and seeded changes anywhere (the end palettes included).
TEST(PcxCorpusTest, DamagedFilesEndCleanly) {
  for (const char* kind : {"ppmtopcx-8bit", "ppmtopcx-24bit", "ppmtopcx-planes4", "ppmtopcx-planes3",
                           "ppmtopcx-planes2", "ppmtopcx-1bit", "im-24bit", "im-palette", "im-rgba", "pil-1", "pil-l",
                           "pil-p", "pil-rgb"}) {
    // Names are put together from the kind, so an entry added above needs a corpus file of the
    // form pcx-<kind>-17x13.pcx.
    const std::string name = std::string("pcx-") + kind + "-17x13.pcx";
    SCOPED_TRACE(name);
    RunDamageTest(name, ZcReadTestFile(CorpusFolder("more") + "/" + name), DamageSpan{400, 150});
  }
}

TEST(PcxCorpusTest, TheImageToolDecodesAndEncodes) {
  ZcTempFolder folder;
  // The way through the tool is PCX to PAM and back to PCX.
  const std::string in = CorpusFolder("more") + "/pcx-ppmtopcx-24bit-17x13.pcx";
  const std::string pam = folder.File("decoded.pam");
  const ZkProcessResult decoded = RunTool(ImageToolPath(), {"decode", in, pam});
  ASSERT_EQ(decoded.exitCode, 0) << decoded.standardError;
  const std::string out = folder.File("encoded.pcx");
  const ZkProcessResult encoded = RunTool(ImageToolPath(), {"encode", pam, out});
  ASSERT_EQ(encoded.exitCode, 0) << encoded.standardError;
  const ZkProcessResult theirs = RunTool("pcxtoppm", {in});
  const ZkProcessResult ours = RunTool("pcxtoppm", {out});
  EXPECT_EQ(ours.exitCode, 0) << ours.standardError;
  // Compares what pcxtoppm makes of the two files, not the files themselves: another writer may
  // split its runs or fill its header differently and still hold the same picture.
  EXPECT_EQ(ours.standardOutput, theirs.standardOutput);
}

}  // namespace
