/*
 * Builds small TIFF files in memory, reads them back and compares the type and pixels of the
 * resulting image with values worked out by hand. The tests that go through ReadThroughCodecChoice
 * make a file with OneStripFile or TiffBuildWithStrip, read it, and check that an image of the
 * right kind came out before they touch its pixels. One test calls TiffWhiteIsZeroMask directly.
 * The last one goes below the codec: TwoPathRead runs the directory and strip stages itself, fills
 * two images by two write paths, and the test compares their bytes. Every test that reads a file
 * holds a CodecChoiceScope while it does so, and no pixel data is shared between tests.
 */
#include "codecs/common/TiffRowUnpacking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codecs/common/TiffDirectory.h"
#include "codecs/common/TiffStripReader.h"
#include "codecs/common/ZcCodecTiff.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/TiffTestFile.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/TestSupport.h"

namespace {

// Each int becomes one byte, so values are expected in 0 to 255. Taking ints lets a table write
// 0x80 or 200 directly, which a braced list of signed chars would reject as narrowing.
std::string RowBytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// A one-strip file of `width` x `rows` pixels of `bits` bits (one BitsPerSample
// value, so the sum is exact), with more entries as given.
std::string OneStripFile(int32_t bits, uint32_t width, uint32_t rows, uint32_t photometric, const std::string& pixels,
                         std::vector<TiffTestEntry> more = {}, bool littleEndian = true) {
  TiffTestFile file;
  file.littleEndian = littleEndian;
  // `bits` is the size of one sample, not of the whole pixel. A pixel of several samples also
  // needs a SamplesPerPixel entry (277) in `more`: bits 16 with 277 set to 3 makes a 48-bit pixel.
  // Compression (259) is fixed at 1, so the strip holds `pixels` as they are.
  file.entries = TiffSized({TiffShort(258, static_cast<uint32_t>(bits)), TiffShort(259, 1),
                            TiffShort(262, photometric)},
                           width, rows);
  // The extra entries go in after the basic ones and nothing here replaces an entry, so `more`
  // should not name a tag that is already set above.
  file.entries.insert(file.entries.end(), more.begin(), more.end());
  return TiffBuildWithStrip(file, pixels);
}

// A null image gives "none", so an ASSERT_EQ on the type fails with a readable message and stops
// the test before the pointer is dereferenced. Callers rely on this as their null check.
std::string TypeOf(ZcImage* image) { return image == nullptr ? "none" : image->GetTypeName().StdCopy(); }

// Reads one row through the 8-bit view and returns one number for each pixel. The red channel
// stands for the grey, which holds only because equality of the three channels is checked along
// the way.
std::vector<int> Greys(ZcImage& image, int32_t y = 0) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  std::vector<int> out;
  for (int32_t x = 0; x < width; ++x) {
    const ZcRgba32Pixel c = image.GetPixelRgba32(x, y);
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, so they do not compile
    // in a function that returns a vector. A coloured pixel is reported and its red still added,
    // which keeps the result as long as the row.
    EXPECT_TRUE(c.red == c.green && c.green == c.blue) << "pixel " << x << " is not grey";
    out.push_back(c.red);
  }
  return out;
}

// One row of a file with a single sample per pixel. `row` is the packed strip including any
// padding bits, and `greys` has one 8-bit value for each of the `width` pixels.
struct LowDepthCase {
  const char* what;
  int32_t bits;
  uint32_t width;
  uint32_t photometric;
  std::string row;
  const char* type;
  std::vector<int> greys;
};

TEST(TiffRowUnpackingTest, LowDepthRowsFollowThePhotometricInterpretation) {
  // Samples below 8 bits are stretched so that the largest value becomes 255: a 2-bit value is
  // multiplied by 85 and a 4-bit value by 17. 0xA5 at 4 bits is 10 and 5, so 170 and 85; under
  // WhiteIsZero it is 5 and 10, so 85 and 170. Only the 8-bit rows are expected as ZcImageGray8.
  const LowDepthCase cases[] = {
      // 80 80: bit 7 of each byte; the last seven bits of the second byte lie
      // past the width.
      {"1 bit, width 9", 1, 9, 1, RowBytes({0x80, 0x80}), "ZcImageRgba32", {255, 0, 0, 0, 0, 0, 0, 0, 255}},
      {"1 bit, width 9, WhiteIsZero", 1, 9, 0, RowBytes({0x80, 0x80}), "ZcImageRgba32",
       {0, 255, 255, 255, 255, 255, 255, 255, 0}},
      {"1 bit, AA", 1, 8, 1, RowBytes({0xAA}), "ZcImageRgba32", {255, 0, 255, 0, 255, 0, 255, 0}},
      // 0x1B = 00 01 10 11.
      {"2 bits", 2, 4, 1, RowBytes({0x1B}), "ZcImageRgba32", {0, 85, 170, 255}},
      {"2 bits, WhiteIsZero", 2, 4, 0, RowBytes({0x1B}), "ZcImageRgba32", {255, 170, 85, 0}},
      // Width 5: pixel 4 is bits 7-6 of the second byte (11); nothing past it.
      {"2 bits, width 5", 2, 5, 1, RowBytes({0x1B, 0xC0}), "ZcImageRgba32", {0, 85, 170, 255, 255}},
      {"4 bits", 4, 2, 1, RowBytes({0xA5}), "ZcImageRgba32", {170, 85}},
      {"4 bits, WhiteIsZero", 4, 2, 0, RowBytes({0xA5}), "ZcImageRgba32", {85, 170}},
      // Width 3: the low nibble of the second byte is padding.
      {"4 bits, width 3", 4, 3, 1, RowBytes({0xF0, 0x0F}), "ZcImageRgba32", {255, 0, 0}},
      {"8 bits", 8, 3, 1, RowBytes({200, 0, 255}), "ZcImageGray8", {200, 0, 255}},
      {"8 bits, WhiteIsZero", 8, 3, 0, RowBytes({200, 0, 255}), "ZcImageGray8", {55, 255, 0}},
  };
  CodecChoiceScope scope;
  for (const LowDepthCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CodecReadResult read = ReadThroughCodecChoice(OneStripFile(c.bits, c.width, 1, c.photometric, c.row),
                                                        "low.tif");
    ZcImage* image = read.Image();
    ASSERT_EQ(TypeOf(image), c.type);
    EXPECT_EQ(Greys(*image), c.greys);
    // None of these files has an alpha sample, so every pixel must be opaque, including those
    // whose type has an alpha channel.
    for (uint32_t x = 0; x < c.width; ++x) EXPECT_EQ(image->GetPixelRgba32(static_cast<int32_t>(x), 0).alpha, 255);
  }
}

// The colour map's channels one after another: reds, greens, blues.
TiffTestEntry ColorMap(const std::vector<uint32_t>& values) {
  // The count follows from the list, which must hold three runs of equal length, one value for
  // each index in each run: 6 values for 1 bit, 48 for 4 bits, 768 for 8 bits. Entry n has its red
  // at n, its green one run later and its blue two runs later.
  return {320, 3, static_cast<uint32_t>(values.size()), values};
}

TEST(TiffRowUnpackingTest, IndicesTakeTheirColoursFromTheColourMap) {
  CodecChoiceScope scope;
  // 4 bits: 48 SHORT values; entry n is red (n + 1) * 256 + 7, green
  // 100 * 256, blue (200 - n) * 256, each rounded to its nearest byte: red
  // n + 1, green 100, blue 199 - n (its high byte is 200 - n).
  std::vector<uint32_t> map;
  // The added 7 and the missing low bytes make rounding differ from taking the high byte. For
  // entry 2, red is 775 / 257 = 3.02, so 3, and blue is 198 * 256 / 257 = 197.2, so 197, where the
  // high byte would give 198. Green is 25600 / 257 = 99.6, so 100.
  for (uint32_t n = 0; n < 16; ++n) map.push_back((n + 1) * 256 + 7);
  for (uint32_t n = 0; n < 16; ++n) map.push_back(100 * 256);
  for (uint32_t n = 0; n < 16; ++n) map.push_back((200 - n) * 256);
  {
    const CodecReadResult read =
        ReadThroughCodecChoice(OneStripFile(4, 2, 1, 3, RowBytes({0x2E}), {ColorMap(map)}), "map.tif");
    ZcImage* image = read.Image();
    ASSERT_EQ(TypeOf(image), "ZcImageRgba32");
    // The two pixels of 0x2E, high nibble first.
    const uint32_t nibbles[] = {2, 14};
    for (int32_t x = 0; x < 2; ++x) {
      const uint32_t entry = nibbles[x];
      const ZcRgba32Pixel c = image->GetPixelRgba32(x, 0);
      EXPECT_EQ(c.red, entry + 1);
      EXPECT_EQ(c.green, 100);
      EXPECT_EQ(c.blue, 199 - entry);
      EXPECT_EQ(c.alpha, 255);
    }
  }

  // 8 bits: an identity map of 768 values makes a grey image whose greys are
  // the bytes; one changed entry makes a colour image of the entries.
  std::vector<uint32_t> identity;
  for (int channel = 0; channel < 3; ++channel) {
    // i * 257 repeats the byte i in both halves of the 16-bit value, so it scales back to exactly
    // i, and 255 * 257 is 65535.
    for (uint32_t i = 0; i < 256; ++i) identity.push_back(i * 257);
  }
  const std::string row = RowBytes({0, 7, 128, 255});
  const CodecReadResult grey = ReadThroughCodecChoice(OneStripFile(8, 4, 1, 3, row, {ColorMap(identity)}), "g.tif");
  // The file says palette, yet a grey image is expected, because each entry of the map is the grey
  // of its own index. The type check matters here: the pixel values alone would be the same in a
  // colour image.
  ASSERT_EQ(TypeOf(grey.Image()), "ZcImageGray8");
  EXPECT_EQ(Greys(*grey.Image()), (std::vector<int>{0, 7, 128, 255}));

  // Blue of entry 7, at 512 + 7, is left alone and so remains 7. Index 7 is the second byte of
  // `row`, which is why pixel 1 is the one that is read for the changed colour.
  std::vector<uint32_t> changed = identity;
  changed[7] = 0xFF00;         // red of entry 7: 254 (254.01), its high byte 255
  changed[256 + 7] = 0x1000;   // its green: 16 (15.94)
  const CodecReadResult colour =
      ReadThroughCodecChoice(OneStripFile(8, 4, 1, 3, row, {ColorMap(changed)}), "c.tif");
  ASSERT_EQ(TypeOf(colour.Image()), "ZcImageRgb24");
  const ZcRgba32Pixel seven = colour.Image()->GetPixelRgba32(1, 0);
  EXPECT_EQ(seven.red, 254);
  EXPECT_EQ(seven.green, 16);
  EXPECT_EQ(seven.blue, 7);
  for (int32_t x : {0, 2, 3}) {  // the other entries stay grey
    const ZcRgba32Pixel c = colour.Image()->GetPixelRgba32(x, 0);
    EXPECT_TRUE(c.red == c.green && c.green == c.blue) << x;
  }
}

// A pixel with plain int channels, so that whole rows can be compared as vectors. Ints also print
// as numbers, where 8-bit channels would print as characters.
struct Rgba8 {
  int r, g, b, a;
  bool operator==(const Rgba8& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
// gtest uses this operator to print the two rows when a comparison fails; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgba8& p) {
  return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Reads row 0 only, which is the whole picture for the one-row files it is used on. Alpha is kept,
// unlike in Greys, since several cases differ in nothing else.
std::vector<Rgba8> FirstRow(ZcImage& image) {
  std::vector<Rgba8> out;
  for (int32_t x = 0; x < image.GetSizePoint().x; ++x) {
    const ZcRgba32Pixel p = image.GetPixelRgba32(x, 0);
    out.push_back({p.red, p.green, p.blue, p.alpha});
  }
  return out;
}

// Writes each value as two bytes, low byte first, for values of 0 to 65535: 7 becomes 07 00. The
// colours in the tables are multiples of 257, whose two bytes are equal: 200 * 257 is 0xC8C8.
std::string LittleWords(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += RowBytes({v & 0xFF, v >> 8});
  return out;
}

// One form of pixels stored as each source of rows gives them: uncompressed,
// and decoded from LZW and PackBits strips. No rule of interpretation
// depends on where the rows come from: every source gives the form's one
// picture, or its one refusal. (The bits of a bilevel row mean the same
// from every source; the one sample after the colours that no
// ExtraSamples names is alpha from every source: RGB's fourth, grey's
// second, the fifth after four inks.)
TEST(TiffRowUnpackingTest, EveryRowSourceReadsAFormAlike) {
  const Rgba8 red{255, 0, 0, 255};
  const Rgba8 blue{0, 0, 255, 255};
  const Rgba8 white{255, 255, 255, 255};
  const Rgba8 black{0, 0, 0, 255};
  // The pictures that the byte 0x0F can give: four 0 bits, then four 1 bits. With the map {65535,
  // 0, 0, 0, 0, 65535}, index 0 has red 65535 and index 1 has blue 65535, so the row is four red
  // pixels and then four blue ones. A bilevel reading of the same bits would give black and white
  // instead.
  const std::vector<Rgba8> redThenBlue{red, red, red, red, blue, blue, blue, blue};
  const std::vector<Rgba8> blackThenWhite{black, black, black, black, white, white, white, white};
  const std::vector<Rgba8> whiteThenBlack{white, white, white, white, black, black, black, black};
  // `entries` leaves out the size and the compression, which the loop below adds, so a case
  // describes only the form of its pixels. A form that is to be refused has an empty `expected`
  // and the exact title of the message in `reason`.
  const struct {
    const char* what;
    uint32_t width;
    std::vector<TiffTestEntry> entries;
    std::string row;  // decoded, one row
    std::vector<Rgba8> expected;  // none: refused with `reason`
    const char* reason;
  } cases[] = {
      {"1-bit palette of red and blue", 8, {TiffShort(258, 1), TiffShort(262, 3), ColorMap({65535, 0, 0, 0, 0, 65535})},
       RowBytes({0x0F}), redThenBlue, ""},
      {"1-bit palette of white and black", 8,
       {TiffShort(258, 1), TiffShort(262, 3), ColorMap({65535, 0, 65535, 0, 65535, 0})}, RowBytes({0x0F}),
       whiteThenBlack, ""},
      {"bilevel, WhiteIsZero", 8, {TiffShort(258, 1), TiffShort(262, 0)}, RowBytes({0x0F}), whiteThenBlack, ""},
      {"bilevel, BlackIsZero", 8, {TiffShort(258, 1), TiffShort(262, 1)}, RowBytes({0x0F}), blackThenWhite, ""},
      {"bilevel without PhotometricInterpretation", 8, {TiffShort(258, 1)}, RowBytes({0x0F}), blackThenWhite, ""},
      {"8-bit RGB and a fourth sample without ExtraSamples", 2,
       {{258, 3, 4, {8, 8, 8, 8}}, TiffShort(262, 2), TiffShort(277, 4)},
       RowBytes({200, 100, 50, 128, 10, 20, 30, 0}), {{200, 100, 50, 128}, {10, 20, 30, 0}}, ""},
      {"16-bit RGB and a fourth sample without ExtraSamples", 2,
       {{258, 3, 4, {16, 16, 16, 16}}, TiffShort(262, 2), TiffShort(277, 4)},
       LittleWords({200 * 257, 100 * 257, 50 * 257, 128 * 257, 10 * 257, 20 * 257, 30 * 257, 0}),
       {{200, 100, 50, 128}, {10, 20, 30, 0}}, ""},
      {"8-bit grey and a second sample without ExtraSamples", 2,
       {{258, 3, 2, {8, 8}}, TiffShort(262, 1), TiffShort(277, 2)}, RowBytes({200, 128, 10, 0}),
       {{200, 200, 200, 128}, {10, 10, 10, 0}}, ""},
      {"8-bit inks and a fifth sample without ExtraSamples", 2,
       {{258, 3, 5, {8, 8, 8, 8, 8}}, TiffShort(262, 5), TiffShort(277, 5)},
       RowBytes({0, 0, 0, 0, 128, 0, 255, 255, 0, 255}), {{255, 255, 255, 128}, {255, 0, 0, 255}}, ""},
      // Grey has one sample: under WhiteIsZero or BlackIsZero further
      // samples are extra samples, alpha only where ExtraSamples says so,
      // never colours.
      {"8-bit WhiteIsZero grey and two extra samples", 2,
       {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 0), TiffShort(277, 3)}, RowBytes({200, 0, 0, 10, 255, 255}),
       {{55, 55, 55, 255}, {245, 245, 245, 255}}, ""},
      {"8-bit BlackIsZero grey, ExtraSamples alpha then unspecified", 2,
       {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 1), TiffShort(277, 3), {338, 3, 2, {2, 0}}},
       RowBytes({200, 128, 7, 10, 0, 9}), {{200, 200, 200, 128}, {10, 10, 10, 0}}, ""},
      {"16-bit BlackIsZero grey and two extra samples", 2,
       {{258, 3, 3, {16, 16, 16}}, TiffShort(262, 1), TiffShort(277, 3)},
       LittleWords({200 * 257, 0, 65535, 10 * 257, 65535, 0}), {{200, 200, 200, 255}, {10, 10, 10, 255}}, ""},
      // The alpha is the extra sample ExtraSamples names so, wherever it
      // stands in the list: here the second, after an unspecified one.
      {"8-bit BlackIsZero grey, ExtraSamples unspecified then alpha", 2,
       {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 1), TiffShort(277, 3), {338, 3, 2, {0, 2}}},
       RowBytes({200, 7, 128, 10, 9, 0}), {{200, 200, 200, 128}, {10, 10, 10, 0}}, ""},
      {"16-bit BlackIsZero grey, ExtraSamples unspecified then alpha", 2,
       {{258, 3, 3, {16, 16, 16}}, TiffShort(262, 1), TiffShort(277, 3), {338, 3, 2, {0, 2}}},
       LittleWords({200 * 257, 7, 128 * 257, 10 * 257, 9, 0}), {{200, 200, 200, 128}, {10, 10, 10, 0}}, ""},
      {"8-bit RGB, ExtraSamples unspecified then alpha", 2,
       {{258, 3, 5, {8, 8, 8, 8, 8}}, TiffShort(262, 2), TiffShort(277, 5), {338, 3, 2, {0, 2}}},
       RowBytes({200, 100, 50, 7, 128, 10, 20, 30, 9, 0}), {{200, 100, 50, 128}, {10, 20, 30, 0}}, ""},
      {"8-bit RGB, ExtraSamples unspecified then associated alpha", 2,
       {{258, 3, 5, {8, 8, 8, 8, 8}}, TiffShort(262, 2), TiffShort(277, 5), {338, 3, 2, {0, 1}}},
       RowBytes({100, 50, 0, 7, 200, 10, 20, 30, 9, 255}), {{128, 64, 0, 200}, {10, 20, 30, 255}}, ""},
      {"one 24-bit grey sample", 1, {TiffShort(258, 24), TiffShort(262, 1)}, RowBytes({1, 2, 3}), {},
       "grey TIFF of 1 sample of 24 bits is not supported"},
      {"one 48-bit WhiteIsZero sample", 1, {TiffShort(258, 48), TiffShort(262, 0)}, RowBytes({1, 2, 3, 4, 5, 6}), {},
       "grey TIFF of 1 sample of 48 bits is not supported"},
      // Without PhotometricInterpretation three samples are RGB.
      {"three 8-bit samples without PhotometricInterpretation", 2, {{258, 3, 3, {8, 8, 8}}, TiffShort(277, 3)},
       RowBytes({200, 100, 50, 10, 20, 30}), {{200, 100, 50, 255}, {10, 20, 30, 255}}, ""},
      // Inks need four samples; the palette takes one of at most 8 bits,
      // and RGB three: never read as another form.
      {"inks of three 8-bit samples", 2, {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 5), TiffShort(277, 3)},
       RowBytes({0, 100, 200, 50, 0, 0}), {}, "CMYK TIFF of 3 samples of 8 bits is not supported"},
      {"inks of three 16-bit samples", 1, {{258, 3, 3, {16, 16, 16}}, TiffShort(262, 5), TiffShort(277, 3)},
       LittleWords({0, 100, 200}), {}, "CMYK TIFF of 3 samples of 16 bits is not supported"},
      {"RGB of one bit", 8, {TiffShort(258, 1), TiffShort(262, 2)}, RowBytes({0x0F}), {},
       "RGB TIFF of 1 sample of 1 bit is not supported"},
      {"RGB of one 8-bit sample", 2, {TiffShort(258, 8), TiffShort(262, 2)}, RowBytes({0, 255}), {},
       "RGB TIFF of 1 sample of 8 bits is not supported"},
      // The depth alone is not the form: one sample of a colour pixel's
      // bits is still one sample.
      {"RGB of one 24-bit sample", 2, {TiffShort(258, 24), TiffShort(262, 2), TiffShort(277, 1)},
       RowBytes({0, 100, 200, 255, 50, 50}), {}, "RGB TIFF of 1 sample of 24 bits is not supported"},
      {"RGB of one 48-bit sample without SamplesPerPixel", 1, {TiffShort(258, 48), TiffShort(262, 2)},
       RowBytes({1, 2, 3, 4, 5, 6}), {}, "RGB TIFF of 1 sample of 48 bits is not supported"},
      {"RGB of one 64-bit sample", 1, {TiffShort(258, 64), TiffShort(262, 2), TiffShort(277, 1)},
       RowBytes({1, 2, 3, 4, 5, 6, 7, 8}), {}, "RGB TIFF of 1 sample of 64 bits is not supported"},
      {"inks of one 40-bit sample", 1, {TiffShort(258, 40), TiffShort(262, 5)}, RowBytes({1, 2, 3, 4, 5}), {},
       "CMYK TIFF of 1 sample of 40 bits is not supported"},
      {"palette of three 8-bit samples", 1,
       {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 3), TiffShort(277, 3), ColorMap(std::vector<uint32_t>(768, 0))},
       RowBytes({1, 2, 3}), {}, "palette TIFF of 3 samples of 8 bits (index and 2 extra samples) is not supported"},
  };
  CodecChoiceScope scope;
  for (const auto& c : cases) {
    // Each form is stored three times, as plain, LZW and PackBits data, and the expected result
    // does not depend on `compression`. A rule applied for one source only therefore fails with
    // the compression named in the trace.
    for (uint16_t compression : {1, 5, 32773}) {
      SCOPED_TRACE(testing::Message() << c.what << ", compression " << compression);
      TiffTestFile file;
      file.entries = TiffSized(c.entries, c.width, 1);
      file.entries.push_back(TiffShort(259, compression));
      // Made anew for each file and before the read, so the count of messages below covers this
      // one read.
      ZcShellCapture shell;
      const CodecReadResult read =
          ReadThroughCodecChoice(TiffBuildWithStrip(file, TiffCodedStrip(compression, c.row, c.row.size())), "s.tif");
      // An empty row of expected pixels marks a refusal: no image and exactly one message. The
      // `continue` keeps the checks further down from using the null image.
      if (c.expected.empty()) {
        EXPECT_EQ(read.Image(), nullptr);
        EXPECT_EQ(shell.Shown().size(), 1u);
        // The guard against an empty list lets a missing message show up as a failed comparison;
        // indexing the empty list would be undefined behaviour.
        EXPECT_EQ(shell.Shown().empty() ? "" : shell.Shown()[0].title.Std(), c.reason);
        continue;
      }
      EXPECT_TRUE(read.answer);
      ASSERT_NE(read.Image(), nullptr);
      EXPECT_EQ(FirstRow(*read.Image()), c.expected);
    }
  }
}

// Reads the stored 16-bit grey through the typed image, since GetPixelRgba32 has only 8 bits for
// each channel and would hide an error in the low byte. An image of another type records a failure
// and returns 0, so a caller goes on without dereferencing null.
uint16_t Grey16At(ZcImage& image, int32_t x) {
  auto* grey = dynamic_cast<ZcTypedImage<ZcGray16Pixel>*>(&image);
  EXPECT_NE(grey, nullptr);
  if (grey == nullptr) return 0;
  ZcGray16Pixel pixel;
  grey->GetPixel(pixel, x, 0);
  return pixel.grey;
}

TEST(TiffRowUnpackingTest, SixteenBitsAreGreyAtFullDepthOrGreyWithAlpha) {
  CodecChoiceScope scope;
  struct GreyCase {
    bool littleEndian;
    uint32_t photometric;
    uint16_t expected;
  };
  // The same bytes 12 34 in three readings: 0x1234 = 4660 when the high byte comes first, 0x3412 =
  // 13330 when the low byte does, and 65535 - 4660 = 60875 under WhiteIsZero.
  const GreyCase greys[] = {{false, 1, 4660}, {true, 1, 13330}, {false, 0, 60875}};
  for (const GreyCase& c : greys) {
    SCOPED_TRACE(testing::Message() << (c.littleEndian ? "II" : "MM") << " photometric " << c.photometric);
    const std::string file =
        OneStripFile(16, 2, 1, c.photometric, RowBytes({0x12, 0x34, 0xFF, 0xFF}), {TiffShort(277, 1)}, c.littleEndian);
    const CodecReadResult read = ReadThroughCodecChoice(file, "g16.tif");
    ASSERT_EQ(TypeOf(read.Image()), "ZcImageGray16");
    EXPECT_EQ(Grey16At(*read.Image(), 0), c.expected);
    // FF FF is the same number in both byte orders, so only the photometric value decides between
    // 65535 and 0.
    EXPECT_EQ(Grey16At(*read.Image(), 1), c.photometric == 0 ? 0 : 65535);
  }

  // Two 8-bit samples: grey, then alpha; WhiteIsZero turns the grey only.
  for (uint32_t photometric : {1u, 0u}) {
    // BitsPerSample is 8 and SamplesPerPixel 2, so the four bytes are two pixels: grey 40 with
    // alpha 200, and grey 255 with alpha 0. ExtraSamples 2 means unassociated alpha, so the grey
    // is not divided by it.
    const std::string file = OneStripFile(8, 2, 1, photometric, RowBytes({40, 200, 255, 0}),
                                          {TiffShort(277, 2), TiffShort(338, 2)});
    const CodecReadResult read = ReadThroughCodecChoice(file, "ga.tif");
    ASSERT_EQ(TypeOf(read.Image()), "ZcImageRgba32");
    const ZcRgba32Pixel first = read.Image()->GetPixelRgba32(0, 0);
    const ZcRgba32Pixel second = read.Image()->GetPixelRgba32(1, 0);
    // Only the grey is complemented: 255 - 40 = 215, while the alpha of 200 is the same under both
    // photometric values.
    EXPECT_EQ(first.red, photometric == 0 ? 215 : 40);
    EXPECT_EQ(first.green, first.red);
    EXPECT_EQ(first.blue, first.red);
    EXPECT_EQ(first.alpha, 200);
    EXPECT_EQ(second.red, photometric == 0 ? 0 : 255);
    // A fully transparent pixel keeps its grey, so the colour checked above is 255 or 0 by
    // photometric alone and is not cleared by the alpha.
    EXPECT_EQ(second.alpha, 0);
  }
}

struct ColourCase {
  const char* what;
  // Bits of the whole pixel, always a multiple of 8 here; the test divides by 8 to get the number
  // of samples.
  int32_t bits;
  uint32_t photometric;
  std::string pixel;
  const char* type;
  int red, green, blue, alpha;  // 8-bit values, as GetPixelRgba32 reads them
  // Empty means that the file has no ExtraSamples entry at all, which differs from an entry that
  // says unspecified. For RGB with the fourth byte 200, no entry gives alpha 200, and {0} gives an
  // opaque pixel.
  std::vector<uint32_t> extraSamples = {};  // the ExtraSamples entry's values; none when empty
};

TEST(TiffRowUnpackingTest, ColourRowsOfEightBitSamplesAndInks) {
  // For associated alpha the expected colour is stored * 255 / alpha, rounded and held to 255.
  // With alpha 200, 100 gives 127.5, so 128, and 50 gives 63.75, so 64. With alpha 100, 200 gives
  // 510 and is held at 255, and 10 gives 25.5, so 26. Alpha 4 turns 1, 2, 3 into 64, 128, 191.
  const ColourCase cases[] = {
      {"24 bits RGB", 24, 2, RowBytes({0x10, 0x20, 0x30}), "ZcImageRgb24", 16, 32, 48, 255},
      {"24 bits WhiteIsZero: grey and two extra samples", 24, 0, RowBytes({0x10, 0x20, 0x30}), "ZcImageRgba32", 239,
       239, 239, 255},
      {"24 bits BlackIsZero: grey and two extra samples", 24, 1, RowBytes({0x10, 0x20, 0x30}), "ZcImageRgba32", 16,
       16, 16, 255},
      {"32 bits RGB, a fourth sample without ExtraSamples is alpha", 32, 2, RowBytes({100, 50, 0, 200}),
       "ZcImageRgba32", 100, 50, 0, 200},
      {"32 bits RGB, ExtraSamples unspecified", 32, 2, RowBytes({100, 50, 0, 200}), "ZcImageRgba32", 100, 50, 0, 255,
       {0}},
      // Associated alpha: the colours were stored multiplied by it, and are
      // divided again (rounded, at most 255); under alpha 0 they stay. A
      // colour above its alpha, which no premultiplied colour is, shows
      // full: every pixel came from the file, and the picture is whole, as
      // libtiff and MagickCore read it.
      {"32 bits RGB, associated alpha", 32, 2, RowBytes({100, 50, 0, 200}), "ZcImageRgba32", 128, 64, 0, 200, {1}},
      {"32 bits RGB, (250, 229, 227) associated with alpha 100", 32, 2, RowBytes({98, 90, 89, 100}),
       "ZcImageRgba32", 250, 230, 227, 100, {1}},
      {"32 bits RGB, associated alpha below a colour", 32, 2, RowBytes({200, 10, 0, 100}), "ZcImageRgba32", 255, 26,
       0, 100, {1}},
      {"32 bits RGB, associated alpha 0", 32, 2, RowBytes({7, 0, 0, 0}), "ZcImageRgba32", 7, 0, 0, 0, {1}},
      {"32 bits RGB, associated alpha 0 over black", 32, 2, RowBytes({0, 0, 0, 0}), "ZcImageRgba32", 0, 0, 0, 0, {1}},
      {"32 bits RGB, unassociated alpha", 32, 2, RowBytes({100, 50, 0, 200}), "ZcImageRgba32", 100, 50, 0, 200, {2}},
      {"32 bits BlackIsZero: grey, no ExtraSamples, no alpha", 32, 1, RowBytes({10, 20, 30, 90}), "ZcImageRgba32",
       10, 10, 10, 255},
      {"32 bits BlackIsZero: grey, associated alpha and two more", 32, 1, RowBytes({10, 20, 30, 90}),
       "ZcImageRgba32", 128, 128, 128, 20, {1, 0, 0}},
      {"32 bits WhiteIsZero: grey, unassociated alpha and two more", 32, 0, RowBytes({10, 20, 30, 40}),
       "ZcImageRgba32", 245, 245, 245, 20, {2, 0, 0}},
      // max(0, 255 - ink - black): 255-100-200 < 0, 255-50-200 = 5, 255-0-200 = 55.
      {"32 bits inks", 32, 5, RowBytes({100, 50, 0, 200}), "ZcImageRgba32", 0, 5, 55, 255},
      {"32 bits, no ink", 32, 5, RowBytes({0, 0, 0, 0}), "ZcImageRgba32", 255, 255, 255, 255},
      {"32 bits, full black", 32, 5, RowBytes({0, 0, 0, 255}), "ZcImageRgba32", 0, 0, 0, 255},
      {"40 bits inks, the fifth sample alpha", 40, 5, RowBytes({100, 0, 50, 200, 128}), "ZcImageRgba64", 0, 55, 5,
       128},
      {"40 bits inks, alpha 0", 40, 5, RowBytes({0, 0, 0, 0, 0}), "ZcImageRgba64", 255, 255, 255, 0},
      {"40 bits RGB", 40, 2, RowBytes({10, 20, 30, 40, 50}), "ZcImageRgba64", 10, 20, 30, 255},
      // Six or more 8-bit samples: the first three (RGB) or four (inks) and
      // the alpha ExtraSamples names; the rest are passed over. 8-bit samples
      // stay 8-bit.
      {"48 bits inks and two spots", 48, 5, RowBytes({0, 100, 200, 0, 7, 9}), "ZcImageRgba32", 255, 155, 55, 255,
       {0, 0}},
      {"48 bits inks, the first extra sample alpha", 48, 5, RowBytes({0, 100, 200, 0, 7, 9}), "ZcImageRgba32", 255,
       155, 55, 7, {2, 0}},
      {"48 bits inks, the second extra sample alpha", 48, 5, RowBytes({0, 100, 200, 0, 7, 9}), "ZcImageRgba32", 255,
       155, 55, 9, {0, 2}},
      // Of two samples named alpha, the first is the picture's.
      {"48 bits RGB, unassociated then associated alpha", 48, 2, RowBytes({200, 100, 50, 128, 7, 9}),
       "ZcImageRgba32", 200, 100, 50, 128, {2, 1, 0}},
      {"64 bits inks and four spots", 64, 5, RowBytes({0, 100, 200, 50, 1, 2, 3, 4}), "ZcImageRgba32", 205, 105, 5,
       255, {0, 0, 0, 0}},
      {"48 bits RGB, unassociated alpha and two more", 48, 2, RowBytes({200, 100, 50, 128, 7, 9}), "ZcImageRgba32",
       200, 100, 50, 128, {2, 0, 0}},
      {"48 bits RGB and three unspecified samples", 48, 2, RowBytes({200, 100, 50, 128, 7, 9}), "ZcImageRgba32", 200,
       100, 50, 255, {0, 0, 0}},
      {"64 bits RGB, associated alpha and four more", 64, 2, RowBytes({1, 2, 3, 4, 5, 6, 7, 8}), "ZcImageRgba32", 64,
       128, 191, 4, {1, 0, 0, 0, 0}},
      {"56 bits RGB without ExtraSamples", 56, 2, RowBytes({1, 2, 3, 4, 5, 6, 7}), "ZcImageRgba32", 1, 2, 3, 255},
  };
  CodecChoiceScope scope;
  // Samples of one byte have no byte order, so every case must give the same pixel in both kinds
  // of file. Only the directory around the strip changes.
  for (bool little : {true, false}) {
    for (const ColourCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (little ? " II" : " MM"));
      // One 8-bit size for each sample, as writers list them.
      const uint32_t samples = static_cast<uint32_t>(c.bits / 8);
      TiffTestFile file;
      file.littleEndian = little;
      file.entries = TiffSized({{258, 3, samples, std::vector<uint32_t>(samples, 8)}, TiffShort(259, 1),
                                TiffShort(262, c.photometric), TiffShort(277, samples)},
                               1, 1);
      // The entry is added only when the case has values, because its absence is itself one of the
      // conditions being tested.
      if (!c.extraSamples.empty()) {
        file.entries.push_back({338, 3, static_cast<uint32_t>(c.extraSamples.size()), c.extraSamples});
      }
      const CodecReadResult read = ReadThroughCodecChoice(TiffBuildWithStrip(file, c.pixel), "c.tif");
      EXPECT_TRUE(read.answer);
      ZcImage* image = read.Image();
      ASSERT_EQ(TypeOf(image), c.type);
      const ZcRgba32Pixel p = image->GetPixelRgba32(0, 0);
      EXPECT_EQ(p.red, c.red);
      EXPECT_EQ(p.green, c.green);
      EXPECT_EQ(p.blue, c.blue);
      EXPECT_EQ(p.alpha, c.alpha);
      // The 40-bit cases are the ones expected as ZcImageRgba64. GetPixelRgba32 shows 8 bits of
      // each channel, so the stored 16-bit values are checked as well: an alpha of 128 must be
      // stored as 128 * 257 = 32896.
      if (c.bits == 40) {
        // Each 8-bit channel widened by 257.
        const ZcRgba64Pixel wide = image->GetPixelRgba64(0, 0);
        EXPECT_EQ(wide.red, c.red * 257);
        EXPECT_EQ(wide.alpha, c.alpha * 257);
      }
    }
  }
}

// One pixel of 16-bit samples with its value at full depth. `expected.alpha` is 65535 where the
// image type has no alpha channel.
struct WideCase {
  const char* what;
  // Bits of the whole pixel: 48 is three samples and 64 is four, as the division by 16 below works
  // out for SamplesPerPixel.
  int32_t bits;
  bool littleEndian;
  uint32_t photometric;
  std::string pixel;
  const char* type;
  ZcRgba64Pixel expected;
};

// Sets the channels by name, so the tables do not depend on the order of the members in
// ZcRgba64Pixel.
ZcRgba64Pixel Wide(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha) {
  ZcRgba64Pixel pixel;
  pixel.red = red;
  pixel.green = green;
  pixel.blue = blue;
  pixel.alpha = alpha;
  return pixel;
}

TEST(TiffRowUnpackingTest, SixteenBitSamplesKeepTheirFullDepthInTheFilesByteOrder) {
  // No two of these bytes are equal, so a swapped byte or a misplaced channel changes the result.
  const std::string samples = RowBytes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC});
  // In the last case the low byte comes first, so the inks are 0xC000, 0x1000 and 0xFFFF, and
  // black is 0x5000. The first and third sums pass 65535 and must stop at 0 without wrapping
  // round; the second leaves 65535 - 4096 - 20480 = 40959. The four samples of an ink pixel give
  // an image without alpha, while a fourth RGB sample is kept as alpha.
  const WideCase cases[] = {
      {"48 bits MM", 48, false, 2, samples, "ZcImageRgb48", Wide(0x1234, 0x5678, 0x9ABC, 65535)},
      {"48 bits II", 48, true, 2, samples, "ZcImageRgb48", Wide(0x3412, 0x7856, 0xBC9A, 65535)},
      {"64 bits MM", 64, false, 2, samples + RowBytes({0x80, 0x01}), "ZcImageRgba64",
       Wide(0x1234, 0x5678, 0x9ABC, 0x8001)},
      {"64 bits II", 64, true, 2, samples + RowBytes({0x80, 0x01}), "ZcImageRgba64",
       Wide(0x3412, 0x7856, 0xBC9A, 0x0180)},
      // Inks: max(0, 65535 - ink - black) at full depth, opaque.
      {"64 bits inks MM", 64, false, 5, RowBytes({0x10, 0x00, 0x80, 0x00, 0x00, 0x00, 0x20, 0x00}), "ZcImageRgb48",
       Wide(0xCFFF, 0x5FFF, 0xDFFF, 65535)},
      {"64 bits inks II, black past the light", 64, true, 5, RowBytes({0x00, 0xC0, 0x00, 0x10, 0xFF, 0xFF, 0x00, 0x50}),
       "ZcImageRgb48", Wide(0, 40959, 0, 65535)},
  };
  CodecChoiceScope scope;
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Three or four samples of 16 bits each.
    const std::string file =
        OneStripFile(16, 1, 1, c.photometric, c.pixel, {TiffShort(277, static_cast<uint32_t>(c.bits / 16))},
                     c.littleEndian);
    const CodecReadResult read = ReadThroughCodecChoice(file, "w.tif");
    ZcImage* image = read.Image();
    ASSERT_EQ(TypeOf(image), c.type);
    // Read through the 16-bit view, since the 8-bit one could not tell 0x1234 from a value with
    // another low byte.
    const ZcRgba64Pixel p = image->GetPixelRgba64(0, 0);
    EXPECT_EQ(p.red, c.expected.red);
    EXPECT_EQ(p.green, c.expected.green);
    EXPECT_EQ(p.blue, c.expected.blue);
    EXPECT_EQ(p.alpha, c.expected.alpha);
  }
}

TEST(TiffRowUnpackingTest, WhiteIsZeroComplementsWithinTheDepth) {
  // The mask has as many one bits as the sample. Exclusive-or with it gives the largest value
  // minus the sample: at 4 bits, 10 ^ 15 = 5. A wider mask would set bits above the sample.
  EXPECT_EQ(TiffWhiteIsZeroMask(0, 1), 1u);
  EXPECT_EQ(TiffWhiteIsZeroMask(0, 4), 15u);
  EXPECT_EQ(TiffWhiteIsZeroMask(0, 16), 65535u);
  // For these photometric values the mask is 0, and exclusive-or with 0 leaves a sample as it is.
  for (uint16_t photometric : {1, 2, 3, 5, 32844}) EXPECT_EQ(TiffWhiteIsZeroMask(photometric, 8), 0u);
}

// Reads `bytes` through the directory stage, then the strip stage twice into
// two new images, once row by row and once pixel by pixel.
struct TwoPathRead {
  // The stream is opened on this object's own copy of the bytes, so the argument may be a
  // temporary. `copy` is declared before `stream` and is therefore destroyed after it.
  explicit TwoPathRead(const std::string& bytes) : copy(bytes) {
    stream = ZcMake<ZcMemoryStream>(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream->Open();
    ZcPtr<ZcStreamingInfo> info;
    ok = TiffReadFirstDirectory(*stream, directory, info) == TiffDirectoryResult::kRead;
    // On failure both images stay null and `ok` is false. `ok` covers the directory stage only: it
    // can be true while an image is null, so a caller has to check all three.
    if (!ok) return;
    // Both images are created with the same arguments from the same directory, so any difference
    // in their contents comes from the way the pixels were written.
    rows = ZcPtr<ZcImage>::Adopt(TiffCreateTargetImage(directory, false, 0));
    pixels = ZcPtr<ZcImage>::Adopt(TiffCreateTargetImage(directory, false, 0));
    if (!rows || !pixels) return;
    // The two calls differ only in the write path.
    TiffReadUncompressedStrips(directory, *rows, TiffWritePath::kAllowRows);
    TiffReadUncompressedStrips(directory, *pixels, TiffWritePath::kPixelsOnly);
  }
  std::string copy;
  ZcPtr<ZcMemoryStream> stream;
  TiffDirectory directory;
  bool ok = false;
  ZcPtr<ZcImage> rows;
  ZcPtr<ZcImage> pixels;
};

// Copies the pixels in the image's own format, with rows packed end to end. Comparing these bytes
// catches differences in low bytes or alpha that an 8-bit view would lose.
std::vector<uint8_t> NativeBytes(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  const int32_t rowBytes = image.GetBytesPerPixel() * width;
  // The size is widened to size_t before the multiplication by the height, so the product is not
  // computed in 32 bits.
  std::vector<uint8_t> out(static_cast<size_t>(rowBytes) * height);
  image.ExportToBuffer(out.data(), rowBytes);
  return out;
}

TEST(TiffRowUnpackingTest, RowsIntoTheImagesMemoryStoreWhatPixelWritesStore) {
  struct DepthCase {
    // Bits of the whole pixel, which `samples` splits up: 64 bits are four samples of 16 bits when
    // `samples` is 4, and eight samples of 8 bits when it is 8.
    int32_t bits;
    uint32_t photometric;
    uint32_t samples;
    std::vector<uint32_t> colorMap;
  };
  std::vector<uint32_t> colours;
  // Scattered 16-bit values, so the three channels of an entry generally differ and the palette
  // case makes a colour image, not a grey one.
  for (uint32_t i = 0; i < 768; ++i) colours.push_back((i * 7919u) & 0xFFFF);
  const DepthCase cases[] = {
      {1, 1, 1, {}},  {1, 0, 1, {}},  {2, 1, 1, {}},  {4, 0, 1, {}},  {8, 1, 1, {}},
      {8, 3, 1, colours},             {16, 1, 1, {}}, {16, 0, 2, {}}, {24, 2, 3, {}},
      {24, 0, 3, {}}, {32, 2, 4, {}}, {32, 5, 4, {}}, {40, 5, 5, {}}, {40, 0, 5, {}},
      {48, 2, 3, {}}, {48, 0, 3, {}}, {64, 2, 4, {}}, {64, 0, 4, {}},
      // Six and eight 8-bit samples, listed one size each.
      {48, 5, 6, {}}, {64, 2, 8, {}},
  };
  CodecChoiceScope scope;
  // The seed is fixed, so each run tests the same bytes and a failure can be repeated.
  std::mt19937 random(68);
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, photometric " << c.photometric);
    // An odd width leaves the last byte of a row partly used at low depths: 13 pixels of 1 bit
    // take 2 bytes with 3 bits over, and 13 of 4 bits take 7 bytes with 4 bits over.
    const uint32_t width = 13;
    const uint32_t height = 3;
    // The size of a row is rounded up to whole bytes before it is multiplied by the height, since
    // every row starts on a new byte: at 1 bit, (13 + 7) / 8 = 2, times 3 rows is 6 bytes. The
    // padding bits get random values too.
    std::string pixels((c.bits * width + 7) / 8 * height, '\0');
    for (char& b : pixels) b = static_cast<char>(random());
    std::vector<TiffTestEntry> more{TiffShort(277, c.samples)};
    if (!c.colorMap.empty()) more.push_back(ColorMap(c.colorMap));
    std::string file;
    // Chooses how the sample sizes are written. Below six samples the pixel's bits are divided by
    // the samples, 40 / 5 = 8, and files whose pixel is a multiple of 16 bits are little-endian,
    // the others big-endian.
    if (c.samples < 6) {
      // One BitsPerSample value, which holds for every sample.
      file = OneStripFile(c.bits / static_cast<int32_t>(c.samples), width, height, c.photometric, pixels, more,
                          c.bits % 16 == 0);
    } else {
      TiffTestFile listed;
      // The single ExtraSamples value 2 names the first sample after the colours as unassociated
      // alpha.
      listed.entries = TiffSized({{258, 3, c.samples, std::vector<uint32_t>(c.samples, 8)}, TiffShort(259, 1),
                                  TiffShort(262, c.photometric), {338, 3, 1, {2}}},
                                 width, height);
      listed.entries.insert(listed.entries.end(), more.begin(), more.end());
      file = TiffBuildWithStrip(listed, pixels);
    }
    const TwoPathRead read(file);
    ASSERT_TRUE(read.ok);
    // Checked before the comparison because NativeBytes takes references and both pointers may be
    // null even when the directory was read.
    ASSERT_TRUE(read.rows && read.pixels);
    // The two paths are compared with each other and not with expected values, so this shows only
    // that they agree. Whether the colours are right is left to the tests above.
    EXPECT_EQ(NativeBytes(*read.rows), NativeBytes(*read.pixels));
  }
}

}  // namespace
