// The TIFF writer: the layout of small files byte for byte, the samples each
// kind of image becomes, resolutions, failures, and every written file
// checked by libtiff's tools and library and by PIL.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "codecs/common/TiffWriter.h"
#include "codecs/common/ZcCodecTiff.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageMakers.h"
#include "image/core/ZcPalette.h"
#include "image/typed/ZcCmykPixels.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

std::string TiffWritten(ZcImage& image, bool* answer = nullptr) {
  ZcCodecTiff codec;
  return WrittenBy(codec, image, answer);
}

ZcRgba32Pixel TiffColour(int red, int green, int blue, int alpha) {
  ZcRgba32Pixel p;
  p.red = static_cast<uint8_t>(red);
  p.green = static_cast<uint8_t>(green);
  p.blue = static_cast<uint8_t>(blue);
  p.alpha = static_cast<uint8_t>(alpha);
  return p;
}

struct DirectoryEntry {
  uint16_t type;
  uint32_t count;
  uint32_t value;
};

// The little-endian file's one directory, by tag, after checking that the
// tags ascend.
std::map<uint16_t, DirectoryEntry> Directory(const std::string& file, uint32_t* entryCount = nullptr) {
  std::map<uint16_t, DirectoryEntry> entries;
  // The length is given because the signature ends in a zero byte, which a plain C string would
  // lose.
  EXPECT_EQ(file.substr(0, 4), std::string("II*\0", 4));
  const uint32_t at = LittleEndianField(file, 4, 4);
  const uint32_t n = LittleEndianField(file, at, 2);
  if (entryCount != nullptr) *entryCount = n;
  uint32_t previous = 0;
  for (uint32_t k = 0; k < n; ++k) {
    const size_t entry = at + 2 + 12 * k;
    const uint16_t tag = static_cast<uint16_t>(LittleEndianField(file, entry, 2));
    // The comparison is strict, so a repeated tag fails as well as a descending one.
    EXPECT_GT(tag, previous) << "entry " << k;
    previous = tag;
    // The value field is read as 4 bytes whatever the type. In a little-endian file a single SHORT
    // padded with zeros gives the same number that way; for longer values this is their offset.
    entries[tag] = DirectoryEntry{static_cast<uint16_t>(LittleEndianField(file, entry + 2, 2)), LittleEndianField(file, entry + 4, 4),
                                  LittleEndianField(file, entry + 8, 4)};
  }
  // The 4 bytes after the last entry are the offset of the next directory, and 0 ends the chain.
  EXPECT_EQ(LittleEndianField(file, at + 2 + 12 * n, 4), 0u);
  return entries;
}

// Every channel varied; alpha images get a transparent and a half
// transparent column.
void FillTiffPicture(ZcImage& image, uint32_t seed) {
  // A fixed seed gives the same sequence on every run, so a failing pixel can be found again.
  std::mt19937 random(seed);
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcRgba64Pixel p;
      p.red = static_cast<uint16_t>(random());
      p.green = static_cast<uint16_t>(random());
      p.blue = static_cast<uint16_t>(random());
      // Column 0 is fully transparent, column 1 has 32768 of 65535, and the rest is opaque. An
      // image one pixel wide therefore gets alpha 0 throughout.
      p.alpha = x == 0 ? 0 : x == 1 ? 32768 : 65535;
      image.PutPixelRgba64(p, x, y);
    }
  }
}

// --- Layout -------------------------------------------------------------------

TEST(TiffWriterTest, SmallFilesHaveTheirKnownLayout) {
  // Each row of the table pins the whole chain of offsets: directory, two resolutions,
  // BitsPerSample array, strip arrays, strips. For the 100 x 100 ZcImageRgb24, 15 entries end at
  // 194, the resolutions take 16 bytes to 210, three SHORTs reach 216, and two arrays of four
  // LONGs reach 248, where the first strip starts. The rowsPerStrip values agree with 8000 /
  // (bytes in a row) + 1 in whole numbers: 8001 for 1 byte, 27 for 300, 21 for 400 and 1 for 9000.
  CodecChoiceScope codecs;
  struct Case {
    const char* typeName;
    int32_t width, height;
    uint32_t entries;
    uint32_t bitsPerSampleAt;  // 0: a single LONG value
    uint32_t samples;
    uint32_t rowsPerStrip;     // 0: no RowsPerStrip entry
    uint32_t strips;
    uint32_t arraysAt;         // 0: one strip, its values in the entries
    uint32_t firstStripAt;
    uint32_t compression;
  } cases[] = {
      {"ZcImageGray8", 1, 1, 15, 0, 1, 8001, 1, 0, 210, 5},
      {"ZcImageRgb24", 100, 100, 15, 210, 3, 27, 4, 216, 248, 5},
      {"ZcImageRgb24", 100, 20, 15, 210, 3, 27, 1, 0, 216, 5},
      {"ZcImageRgb24", 3000, 5, 15, 210, 3, 1, 5, 216, 256, 5},
      {"ZcImageRgba32", 100, 100, 16, 222, 4, 21, 5, 230, 270, 5},
      {"ZcImageRgba64", 7, 3, 15, 210, 4, 0, 1, 0, 218, 1},
      {"ZcImageGray16", 7, 3, 14, 0, 1, 0, 1, 0, 198, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typeName << " " << c.width << " x " << c.height);
    ZcPtr<ZcImage> image = NewImage(c.typeName, c.width, c.height);
    ASSERT_TRUE(image);
    FillTiffPicture(*image, 3);
    bool answer = false;
    const std::string file = TiffWritten(*image, &answer);
    EXPECT_TRUE(answer);
    uint32_t n = 0;
    std::map<uint16_t, DirectoryEntry> dir = Directory(file, &n);
    EXPECT_EQ(n, c.entries);
    EXPECT_EQ(dir[256].value, static_cast<uint32_t>(c.width));
    EXPECT_EQ(dir[257].value, static_cast<uint32_t>(c.height));
    EXPECT_EQ(dir[259].value, c.compression);
    EXPECT_EQ(dir[277].value, c.samples);
    // The directory ends at 8 + 2 + 12 * n + 4 = 12 * n + 14. The first resolution starts there
    // and the second follows its 8 bytes.
    EXPECT_EQ(dir[282].value, 12 * n + 14);
    EXPECT_EQ(dir[283].value, 12 * n + 22);
    // In this table the LZW files (compression 5) hold 8-bit samples and the uncompressed ones
    // 16-bit samples, so the depth needs no column of its own.
    const uint32_t depth = c.compression == 5 ? 8 : 16;
    if (c.bitsPerSampleAt == 0) {
      EXPECT_EQ(dir[258].type, 4);
      EXPECT_EQ(dir[258].value, depth);
    } else {
      // Three or four SHORTs take 6 or 8 bytes, too many for the value field, so the entry holds
      // an offset and the depths are read from there, 2 bytes apart.
      EXPECT_EQ(dir[258].type, 3);
      EXPECT_EQ(dir[258].value, c.bitsPerSampleAt);
      for (uint32_t k = 0; k < c.samples; ++k) EXPECT_EQ(LittleEndianField(file, c.bitsPerSampleAt + 2 * k, 2), depth);
    }
    // Presence is tested with count() before dir[278] is used, because operator[] on a map adds a
    // zero entry for a missing tag. The same order matters for tag 338 below.
    EXPECT_EQ(dir.count(278), c.rowsPerStrip != 0 ? 1u : 0u);
    if (c.rowsPerStrip != 0) {
      EXPECT_EQ(dir[278].value, c.rowsPerStrip);
    }
    EXPECT_EQ(dir.count(338), c.samples == 4 && std::string(c.typeName) != "ZcImageCmykBytes" ? 1u : 0u);
    if (dir.count(338) != 0) {
      // Unspecified: a colour picture with alpha, of 8 or 16 bits, is laid
      // onto white.
      EXPECT_EQ(dir[338].value, 0u);
    }
    EXPECT_EQ(dir[273].count, c.strips);
    EXPECT_EQ(dir[279].count, c.strips);
    if (c.arraysAt == 0) {
      EXPECT_EQ(dir[273].value, c.firstStripAt);
      // A single strip runs to the end of the file, so its byte count is whatever follows its
      // start.
      EXPECT_EQ(dir[279].value, file.size() - c.firstStripAt);
    } else {
      EXPECT_EQ(dir[273].value, c.arraysAt);
      // The byte counts come straight after the offsets, 4 bytes a strip: four strips with offsets
      // at 216 have their counts at 232.
      EXPECT_EQ(dir[279].value, c.arraysAt + 4 * c.strips);
      EXPECT_EQ(LittleEndianField(file, c.arraysAt, 4), c.firstStripAt);
      // The strips follow one another to the end of the file.
      uint32_t end = c.firstStripAt;
      for (uint32_t k = 0; k < c.strips; ++k) {
        EXPECT_EQ(LittleEndianField(file, c.arraysAt + 4 * k, 4), end);
        end += LittleEndianField(file, c.arraysAt + 4 * c.strips + 4 * k, 4);
      }
      EXPECT_EQ(end, file.size());
    }
  }
}

TEST(TiffWriterTest, ResolutionsAreOverTenThousandWhileTheyFit) {
  // The denominator starts at 10000 and gives way when the numerator would pass 4294967295. For
  // 1000000 the product is 10000000000, so 1000 is expected, with 1000000000 above it. For 1.0e12
  // even a denominator of 1 is too much, and the numerator stays at the largest 32-bit value.
  CodecChoiceScope codecs;
  struct Case {
    float resolution;
    uint32_t numerator, denominator;
  } cases[] = {{72.0f, 720000, 10000}, {200.0f, 2000000, 10000}, {0.5f, 5000, 10000},
               {1000000.0f, 1000000000, 1000}, {1.0e12f, 4294967295u, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    ZcPtr<ZcImage> image = NewImage("ZcImageGray8", 2, 2);
    image->SetResolution(c.resolution, 300.0f);
    const std::string file = TiffWritten(*image);
    std::map<uint16_t, DirectoryEntry> dir = Directory(file);
    EXPECT_EQ(LittleEndianField(file, dir[282].value, 4), c.numerator);
    EXPECT_EQ(LittleEndianField(file, dir[282].value + 4, 4), c.denominator);
    // The vertical resolution is 300 in every case, 300 * 10000 = 3000000, so a horizontal value
    // that needs a smaller denominator must not affect it.
    EXPECT_EQ(LittleEndianField(file, dir[283].value, 4), 3000000u);
    // A ResolutionUnit of 2 means inches.
    EXPECT_EQ(dir[296].value, 2u);
  }
}

TEST(TiffWriterTest, CmykInksFromColours) {
  // Black ink is 255 minus the largest channel, and the other inks are each channel's distance
  // from that largest one, scaled to it and cut down to a whole number. For 100, 150, 200 that
  // gives k = 55, c = 100 * 255 / 200 = 127, m = 50 * 255 / 200 = 63 and y = 0. Pure black has no
  // largest channel to scale by, and its expected result is all four inks full.
  struct Case {
    uint8_t red, green, blue;
    uint8_t inks[4];
  } cases[] = {
      {255, 0, 0, {0, 255, 255, 0}},     {128, 128, 128, {0, 0, 0, 127}}, {100, 150, 200, {127, 63, 0, 55}},
      {0, 0, 0, {255, 255, 255, 255}}, {255, 255, 255, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    uint8_t inks[4] = {};
    TiffCmykFromRgba(TiffColour(c.red, c.green, c.blue, 255), inks);
    EXPECT_EQ(std::memcmp(inks, c.inks, 4), 0) << int(c.red) << ", " << int(c.green) << ", " << int(c.blue);
  }
}

TEST(TiffWriterTest, AColourImageWithAlphaIsLaidOnWhiteAndLeftAsItWas) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgba32", 3, 1);
  const ZcRgba32Pixel pixels[] = {TiffColour(255, 0, 0, 0), TiffColour(0, 0, 0, 255), TiffColour(0, 0, 0, 128)};
  for (int32_t x = 0; x < 3; ++x) image->PutPixelRgba32(pixels[x], x, 0);
  ZcTempFolder folder;
  ZcWriteTestFile(folder.File("alpha.tif"), TiffWritten(*image));
  TIFFSetWarningHandler(nullptr);
  TIFF* tiff = TIFFOpen(folder.File("alpha.tif").c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  // Three pixels of four 8-bit samples fill exactly 12 bytes: pixel x starts at 4 * x, with its
  // alpha at 4 * x + 3.
  uint8_t row[12] = {};
  ASSERT_EQ(TIFFReadScanline(tiff, row, 0, 0), 1);
  TIFFClose(tiff);
  // Transparent red becomes white; half-transparent black a middle grey.
  EXPECT_EQ(row[0], 255);
  EXPECT_EQ(row[1], 255);
  EXPECT_EQ(row[2], 255);
  EXPECT_EQ(row[3], 255);
  EXPECT_EQ(row[4], 0);
  EXPECT_NEAR(row[8], 127, 1);
  EXPECT_EQ(row[11], 255);
  // The white must go into the written rows and not into the source, so each pixel is compared
  // with what was put in, alpha included.
  for (int32_t x = 0; x < 3; ++x) {
    const ZcRgba32Pixel now = image->GetPixelRgba32(x, 0);
    EXPECT_EQ(std::memcmp(&now, &pixels[x], 4), 0) << x;
  }
}

TEST(TiffWriterTest, AFailedWriteAnswersFalse) {
  CodecChoiceScope codecs;
  // The two types cover both ways of storing strips: ZcImageRgb24 is written with LZW and
  // ZcImageRgba64 uncompressed.
  for (const char* typeName : {"ZcImageRgb24", "ZcImageRgba64"}) {
    SCOPED_TRACE(typeName);
    ZcPtr<ZcImage> image = NewImage(typeName, 40, 40);
    FillTiffPicture(*image, 1);
    // The ZcImageRgb24 picture alone has 40 * 40 * 3 = 4800 bytes of mostly random samples, which
    // LZW cannot bring down to 300, so the write has to run out of room.
    std::vector<uint8_t> tooSmall(300);
    ZcMemoryStream stream(tooSmall.data(), static_cast<uint32_t>(tooSmall.size()), false);
    ZcCodecTiff codec;
    ZcPtr<ZcStreamingInfo> info;
    EXPECT_FALSE(codec.Write(stream, image.Get(), info, nullptr));
    EXPECT_TRUE(stream.HasError());
  }
  ZcMemoryStream stream;
  ZcCodecTiff codec;
  ZcPtr<ZcStreamingInfo> info;
  // A codec serves here as a streamable object that is not an image. The write must be refused
  // before a byte reaches the stream, hence the size of 0.
  ZcPtr<ZcStreamable> notAnImage = ZcPtr<ZcStreamable>::Adopt(new ZcCodecTiff());
  EXPECT_FALSE(codec.Write(stream, notAnImage.Get(), info, nullptr));
  EXPECT_EQ(stream.GetSize(), 0u);
}

// --- Other programs read every kind of file back -------------------------------

struct Kind {
  const char* typeName;
  const char* palette;  // "", "grey" or "colour"
  uint16_t photometric;
  uint16_t samples;
  uint16_t bits;
};

// Several kinds change form on the way out: ZcImageGrayBit becomes 8-bit grey, ZcImageRgba128
// becomes 16-bit samples, and an indexed image becomes grey or RGB according to its palette, with
// no palette in the file.
const Kind kKinds[] = {
    {"ZcImageGray8", "", 1, 1, 8},          {"ZcImageGrayBit", "", 1, 1, 8},
    {"ZcImageRgb24", "", 2, 3, 8},          {"ZcImageRgba32", "", 2, 4, 8},
    {"ZcImageGrayA16", "", 1, 2, 8},        {"ZcImageAlphaByte", "", 1, 1, 8},
    {"ZcImageIndexedColor", "grey", 1, 1, 8}, {"ZcImageIndexedColor", "colour", 2, 3, 8},
    {"ZcImageCmykBytes", "", 5, 4, 8},      {"ZcImageCmykaBytes", "", 5, 5, 8},
    {"ZcImageGray16", "", 1, 1, 16},        {"ZcImageRgb48", "", 2, 3, 16},
    {"ZcImageRgba64", "", 2, 4, 16},        {"ZcImageRgba128", "", 2, 4, 16},
    {"ZcImageCmyk64", "", 5, 4, 16},
};

ZcPtr<ZcImage> KindImage(const Kind& kind, int32_t width, int32_t height) {
  ZcPtr<ZcImage> image = NewImage(kind.typeName, width, height);
  // A type that could not be made is handed back as null for the caller's ASSERT_TRUE to report.
  if (!image) return image;
  const std::string palette = kind.palette;
  if (palette.empty()) {
    FillTiffPicture(*image, 17);
    return image;
  }
  ZcPalette& entries = *image->GetPalette();
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
    const uint8_t level = static_cast<uint8_t>(i);
    // The colour palette ties each channel to the index in a different way, so swapped channels
    // show up: entry 40 is 40, 280 & 255 = 24, 215. Red equals the index, which keeps all entries
    // distinct.
    entries.entries[i] = palette == "grey" ? TiffColour(level, level, level, 255) : TiffColour(level, (i * 7) & 255, 255 - i, 255);
  }
  entries.count = ZcPalette::kEntries;
  for (int32_t y = 0; y < height; ++y) {
    // Each pixel gets a colour that is in the palette exactly, so no nearest match blurs the
    // comparison. As 7 is odd, any 256 rows of a column go through all 256 entries.
    for (int32_t x = 0; x < width; ++x) image->PutPixelRgba32(entries.entries[(x * 13 + y * 7) % 256], x, y);
  }
  return image;
}

// The colour laid onto opaque white, within one step of the compositing's
// rounding (see Near).
ZcRgba32Pixel OnWhite(const ZcRgba32Pixel& p) {
  // Adding 127 before the division rounds to the nearest step. Channel 100 at alpha 128 gives
  // (12800 + 32385 + 127) / 255 = 177, and alpha 0 gives 255 whatever the channel.
  const auto over = [&](int channel) { return (channel * p.alpha + 255 * (255 - p.alpha) + 127) / 255; };
  return TiffColour(over(p.red), over(p.green), over(p.blue), 255);
}
ZcRgba64Pixel OnWhite(const ZcRgba64Pixel& p) {
  const auto over = [&](uint32_t channel) {
    // The white term is at most 65535 * 65535 = 4294836225, which still fits into 32 unsigned
    // bits. The u suffixes matter, since the same product in a signed int would overflow.
    return static_cast<uint16_t>((uint64_t{channel} * p.alpha + 65535u * (65535u - p.alpha) + 32767) / 65535);
  };
  ZcRgba64Pixel out;
  out.red = over(p.red);
  out.green = over(p.green);
  out.blue = over(p.blue);
  out.alpha = 65535;
  return out;
}

// The colour pictures with alpha are laid onto white, in their own depth.
bool LaidOntoWhite(const Kind& kind) {
  const std::string type = kind.typeName;
  // ZcImageRgba128 is left out although it too is RGB with alpha: its samples are expected
  // unblended and with their own alpha.
  return type == "ZcImageRgba32" || type == "ZcImageRgba64";
}

bool Near(uint32_t actual, uint32_t expected, const Kind& kind) {
  const uint32_t slack = LaidOntoWhite(kind) ? 1 : 0;
  // The slack is added on both sides and never subtracted, because expected - 1 would wrap round
  // to a huge number when expected is 0.
  return actual + slack >= expected && actual <= expected + slack;
}

// What a sample of the file should hold for the pixel.
std::vector<uint32_t> ExpectedSamples(ZcImage& image, const Kind& kind, int32_t x, int32_t y) {
  std::vector<uint32_t> out;
  if (kind.bits == 8) {
    ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
    // The blending comes before any conversion, and it sets alpha to opaque, so the fourth sample
    // expected of a ZcImageRgba32 is 255 and not the image's own alpha.
    if (LaidOntoWhite(kind)) p = OnWhite(p);
    if (kind.photometric == 5) {
      uint8_t inks[4];
      TiffCmykFromRgba(p, inks);
      out.assign(inks, inks + 4);
    } else if (kind.photometric == 2) {
      out = {p.red, p.green, p.blue};
    } else {
      // Grey at 8 bits is the mean of the three channels, rounded down; the 16-bit branch below
      // takes red alone.
      out = {static_cast<uint32_t>((p.red + p.green + p.blue) / 3)};
    }
    // Colour samples are in place by now, so a kind with one sample more than that has alpha as
    // its last: the second for ZcImageGrayA16, the fifth for ZcImageCmykaBytes.
    if (out.size() < kind.samples) out.push_back(p.alpha);
    return out;
  }
  ZcRgba64Pixel p = image.GetPixelRgba64(x, y);
  if (LaidOntoWhite(kind)) p = OnWhite(p);
  if (kind.photometric == 5) {
    ZcCmyk64 inks;
    inks.FromRgba64(p);
    out = {inks.c, inks.m, inks.y, inks.k};
  } else if (kind.photometric == 2) {
    out = {p.red, p.green, p.blue};
  } else {
    out = {p.red};
  }
  if (out.size() < kind.samples) out.push_back(p.alpha);
  return out;
}

TEST(TiffWriterTest, EveryKindOfFileReadsBackInOtherPrograms) {
  // Each kind is written once and then read by four routes: libtiff's tools, its scanlines, its
  // RGBA interface and PIL. The source image, through ExpectedSamples, is the measure for every
  // pixel comparison.
  CodecChoiceScope codecs;
  ZcTempFolder folder;
  const int32_t width = 37;
  const int32_t height = 300;  // several strips at 8 bits
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(testing::Message() << kind.typeName << " " << kind.palette);
    ZcPtr<ZcImage> image = KindImage(kind, width, height);
    ASSERT_TRUE(image);
    bool answer = false;
    const std::string file = TiffWritten(*image, &answer);
    ASSERT_TRUE(answer);
    // The path is the same for every kind, so each file replaces the one before it.
    const std::string path = folder.File("kind.tif");
    ZcWriteTestFile(path, file);

    // libtiff's tools find nothing to warn about.
    for (const char* tool : {"tiffinfo", "tiffdump"}) {
      // The -D option makes tiffinfo read and decode the image data as well, so a damaged strip is
      // noticed and not just a bad directory. The tools can warn and still exit with 0, which is
      // why standard error must be empty too.
      const ZkProcessResult checked = RunTool(tool, tool == std::string("tiffinfo") ? std::vector<std::string>{"-D", path}
                                                                                  : std::vector<std::string>{path});
      EXPECT_EQ(checked.exitCode, 0) << tool;
      EXPECT_EQ(checked.standardError, "") << tool;
    }

    // libtiff's samples are the image's.
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    uint16_t photometric = 0, samples = 0, bits = 0;
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    EXPECT_EQ(photometric, kind.photometric);
    EXPECT_EQ(samples, kind.samples);
    EXPECT_EQ(bits, kind.bits);
    std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(tiff)));
    // The count is shared by the three pixel comparisons of one kind. Once it reaches 5 the
    // remaining pixels are passed over, which keeps one systematic error from flooding the log.
    int mismatches = 0;
    for (int32_t y = 0; y < height; ++y) {
      ASSERT_EQ(TIFFReadScanline(tiff, row.data(), static_cast<uint32_t>(y), 0), 1) << y;
      for (int32_t x = 0; x < width && mismatches < 5; ++x) {
        const std::vector<uint32_t> expected = ExpectedSamples(*image, kind, x, y);
        for (size_t k = 0; k < expected.size(); ++k) {
          const size_t at = static_cast<size_t>(x) * kind.samples + k;
          uint32_t actual = row[at];
          if (kind.bits == 16) {
            uint16_t sample = 0;
            // libtiff hands out 16-bit samples in the machine's own byte order, so they are copied
            // as they stand. Here at counts samples, hence the doubling to reach the byte.
            std::memcpy(&sample, row.data() + 2 * at, 2);
            actual = sample;
          }
          if (!Near(actual, expected[k], kind)) {
            ADD_FAILURE() << "pixel " << x << ", " << y << " sample " << k << ": " << actual << " for " << expected[k];
            ++mismatches;
          }
        }
      }
    }

    // tiff2rgba's colours are the image's, for the kinds without inks.
    if (kind.photometric != 5 && kind.bits == 8) {
      std::vector<uint32_t> rgba(static_cast<size_t>(width) * height);
      // Top-left orientation is asked for so that row 0 of the buffer is the top row; the plain
      // TIFFReadRGBAImage puts the bottom row first.
      ASSERT_EQ(TIFFReadRGBAImageOriented(tiff, width, height, rgba.data(), ORIENTATION_TOPLEFT, 0), 1);
      for (int32_t y = 0; y < height && mismatches < 5; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          const uint32_t got = rgba[static_cast<size_t>(y) * width + x];
          const std::vector<uint32_t> expected = ExpectedSamples(*image, kind, x, y);
          const uint32_t red = expected[0];
          // A grey kind has one colour sample, which must come back in all three channels. Reading
          // expected[1] there would give alpha or run past the end.
          const uint32_t green = kind.photometric == 2 ? expected[1] : red;
          const uint32_t blue = kind.photometric == 2 ? expected[2] : red;
          if (!Near(TIFFGetR(got), red, kind) || !Near(TIFFGetG(got), green, kind) || !Near(TIFFGetB(got), blue, kind)) {
            ADD_FAILURE() << "colour at " << x << ", " << y;
            ++mismatches;
            // Leaving the row after its first bad pixel spreads the few reported failures over
            // different rows.
            break;
          }
        }
      }
    }
    TIFFClose(tiff);
    // libtiff's RGBA interface, and so tiff2rgba, reads inks of 8 bits only.
    if (!(kind.photometric == 5 && kind.bits == 16)) {
      const ZkProcessResult converted = RunTool("tiff2rgba", {path, folder.File("rgba.tif")});
      EXPECT_EQ(converted.exitCode, 0);
      EXPECT_EQ(converted.standardError, "");
    }

    // PIL has no mode for CMYK with alpha.
    if (std::string(kind.typeName) == "ZcImageCmykaBytes") continue;
    const ZkProcessResult pil = RunPilToPam(path, folder.File("pil.pam"));
    ASSERT_EQ(pil.exitCode, 0) << pil.standardError;
    PamImage picture;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(folder.File("pil.pam")), picture, error)) << error;
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    // PIL's colours are the image's, for grey and colour at 8 bits.
    if (kind.photometric == 5 || kind.bits != 8) continue;
    for (int32_t y = 0; y < height && mismatches < 5; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const std::vector<uint32_t> expected = ExpectedSamples(*image, kind, x, y);
        // The step between pixels is the depth of the PAM picture, which may differ from
        // kind.samples. Green and blue are read at at + 1 and at + 2 even for grey kinds, so the
        // picture needs at least three channels.
        const size_t at = (static_cast<size_t>(y) * width + x) * picture.depth;
        const uint32_t red = expected[0];
        const uint32_t green = kind.photometric == 2 ? expected[1] : red;
        const uint32_t blue = kind.photometric == 2 ? expected[2] : red;
        if (!Near(picture.samples[at], red, kind) || !Near(picture.samples[at + 1], green, kind) ||
            !Near(picture.samples[at + 2], blue, kind)) {
          ADD_FAILURE() << "PIL's colour at " << x << ", " << y;
          ++mismatches;
          break;
        }
      }
    }
  }
}

}  // namespace
