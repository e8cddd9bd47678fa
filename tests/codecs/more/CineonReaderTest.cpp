// The Cineon and DPX reader on hand-built frames: every pixel type the info
// may ask for, both byte orders of both layouts, one-component rows, and
// data that end early or lie elsewhere than the header says.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/more/CineonHeader.h"
#include "codecs/more/CineonTables.h"
#include "codecs/more/ZcCodecCineon.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcImageStreamInfo.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/more/CineonTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// The four-character code of a text of four characters.
uint32_t Code(const std::string& text) {
  // The first character goes to the top byte: "Gr16" gives 0x47723136. Each character passes
  // through uint8_t first, since a plain char may be signed and a negative one would set all the
  // bits above its own byte.
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 | static_cast<uint8_t>(text[3]);
}

// What one read leaves behind. With answer false the object may be null, or it may be an image
// that holds only some of its rows, so the tests check the two members apart.
struct FrameRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  // Null both when nothing was stored and when the stored object is no image, so it has to be
  // checked before pixels are looked at. The pointer is good only as long as the object stays
  // held.
  ZcImage* Image() const { return dynamic_cast<ZcImage*>(object.Get()); }
};

// A read through one codec object; pixelType 0 passes no info. `tiled`
// asks for tiled images, as the program's view does.
FrameRead ReadFrame(const std::string& bytes, uint32_t pixelType = ZcFourCC("RgaF"), bool tiled = false) {
  CodecChoiceScope modules;  // the image classes are the program's start-up's
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  FrameRead read;
  // The tiled flag is set through a ZcImageStreamInfo, so a tiled read makes its info here, and
  // the branch below must not replace it with a plain ZcStreamingInfo.
  if (tiled) {
    ZcPtr<ZcImageStreamInfo> info = ZcMake<ZcImageStreamInfo>();
    info->tiled = true;
    read.info = info;
  }
  if (pixelType != 0) {
    if (!tiled) read.info = ZcPtr<ZcStreamingInfo>::Adopt(new ZcStreamingInfo());
    read.info->pixelType = pixelType;
    // A successful read of one frame turns this into 1, so a 9 found afterwards shows that the
    // codec wrote no results.
    read.info->frameCount = 9;
  }
  ZcCodecCineon codec;
  read.answer = codec.Read(stream, read.object, read.info, nullptr);
  return read;
}

// The reader's tables for the usual reference values.
const CineonHeader& UsualTables() {
  // Built at the first call and shared by all later ones, which is why callers get a const
  // reference: a change made by one test would reach the others.
  static const std::unique_ptr<CineonHeader> header = [] {
    auto made = std::make_unique<CineonHeader>();
    made->refBlackCode = kCineonRefBlackCode;
    made->refWhiteCode = kCineonRefWhiteCode;
    made->densityScale = kCineonDensityScale;
    made->elements[0].maxData = 1023.0f;
    made->elements[0].maxQuantity = 2.046f;
    // The reference codes, the scale and the first element's range are set before the tables are
    // built. A maxQuantity of 2.046 over 1023 codes makes 0.002 a code.
    BuildCineonTables(*made, kCineonBlackMargin, kCineonWhiteMargin);
    return made;
  }();
  return *header;
}

struct Layout {
  const char* name;
  bool dpx;
  bool littleEndian;
};
constexpr Layout kLayouts[] = {
    {"Cineon, big-endian", false, false},
    {"Cineon, little-endian", false, true},
    {"DPX, big-endian", true, false},
    {"DPX, little-endian", true, true},
};

// Takes the same two words through each pixel type, so a swapped channel, a wrong table or a wrong
// rounding shows. Floats are compared with floatTable, the other types with linearTable at the
// precision the image has.
TEST(CineonReaderTest, EveryPixelTypeTakesTheCodesThroughTheTables) {
  // The image class expected for each code. "What" is a code without a class of its own here: it
  // gives ZcImageRgba32, just as "Rgba" does.
  struct Case {
    const char* code;
    const char* typeName;
  } const cases[] = {
      {"RgaF", "ZcImageRgba128"}, {"Rgba", "ZcImageRgba32"}, {"RG48", "ZcImageRgb48"},
      {"RG24", "ZcImageRgb24"},   {"Rg64", "ZcImageRgba64"}, {"Gr16", "ZcImageGray16"},
      {"GraB", "ZcImageGray8"},   {"Cmyk", "ZcImageCmykBytes"}, {"What", "ZcImageRgba32"},
  };
  const CineonHeader& tables = UsualTables();
  // FF FF FF FF: code 1023 three times; 80 00 20 00: red 512, green 2, blue 0.
  const std::vector<uint32_t> words = {0xFFFFFFFF, 0x80002000};
  // A word holds red in bits 31 to 22, green in 21 to 12 and blue in 11 to 2: 0x80002000 >> 22 is
  // 512, and the same word >> 12, cut to ten bits, is 2. The lowest two bits are filling; they are
  // set in the first word and clear in the second, and must not matter.
  const uint32_t codes[2][3] = {{1023, 1023, 1023}, {512, 2, 0}};
  for (const Layout& layout : kLayouts) {
    CineonFrameSpec spec;
    spec.dpx = layout.dpx;
    spec.littleEndian = layout.littleEndian;
    spec.width = 2;
    const std::string frame = CineonFrame(spec, FrameWords(words, layout.littleEndian));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(layout.name) + ", " + c.code);
      const uint32_t pixelType = Code(c.code);
      const FrameRead read = ReadFrame(frame, pixelType);
      EXPECT_TRUE(read.answer);
      ZcImage* image = read.Image();
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->GetTypeName().Std(), c.typeName);
      // What the image holds after taking the tables' values in its own way:
      // an image of bytes the values rounded to bytes.
      ZcPtr<ZcImage> expected = ZcPtr<ZcImage>::Adopt(CreateImageOfType(2, 1, 0, pixelType, false, 0, nullptr));
      // The expected image comes from the factory and takes its pixels through its own Put
      // methods. The conversion to gray or CMYK is therefore the same on both sides, and what the
      // comparison tests is the codes, the table lookup and the rounding.
      for (int32_t x = 0; x < 2; ++x) {
        ZcRgba64Pixel wide;
        wide.red = tables.linearTable[codes[x][0]];
        wide.green = tables.linearTable[codes[x][1]];
        wide.blue = tables.linearTable[codes[x][2]];
        wide.alpha = 0xFFFF;
        // For images of up to 8 bits a channel the value is rounded here by SixteenBitsToByte
        // before it is stored. Leaving the narrowing to the image could round differently from
        // what is expected of the reader.
        if (expected->GetBitsPerChannel() <= 8) {
          ZcRgba32Pixel bytes;
          bytes.red = SixteenBitsToByte(wide.red);
          bytes.green = SixteenBitsToByte(wide.green);
          bytes.blue = SixteenBitsToByte(wide.blue);
          bytes.alpha = 255;
          expected->PutPixelRgba32(bytes, x, 0);
        } else {
          expected->PutPixelRgba64(wide, x, 0);
        }
      }
      for (int32_t x = 0; x < 2; ++x) {
        SCOPED_TRACE(x);
        if (std::string(c.code) == "RgaF") {
          const ZcRgbaFloats got = image->GetPixelRgbaFloats(x, 0);
          EXPECT_EQ(got.red, tables.floatTable[codes[x][0]]);
          EXPECT_EQ(got.green, tables.floatTable[codes[x][1]]);
          EXPECT_EQ(got.blue, tables.floatTable[codes[x][2]]);
          EXPECT_EQ(got.alpha, 1.0f);
        } else if (std::string(c.code) == "Rgba" || std::string(c.code) == "What") {
          const ZcRgba32Pixel got = image->GetPixelRgba32(x, 0);
          EXPECT_EQ(got.red, SixteenBitsToByte(tables.linearTable[codes[x][0]]));
          EXPECT_EQ(got.green, SixteenBitsToByte(tables.linearTable[codes[x][1]]));
          EXPECT_EQ(got.blue, SixteenBitsToByte(tables.linearTable[codes[x][2]]));
          EXPECT_EQ(got.alpha, 255);
        } else {
          // Both images are read back through the same method, so whatever gray, CMYK or byte
          // images lose is lost on both sides.
          const ZcRgba64Pixel got = image->GetPixelRgba64(x, 0);
          const ZcRgba64Pixel want = expected->GetPixelRgba64(x, 0);
          EXPECT_EQ(got.red, want.red);
          EXPECT_EQ(got.green, want.green);
          EXPECT_EQ(got.blue, want.blue);
          EXPECT_EQ(got.alpha, want.alpha);
        }
      }
    }
  }
  // The values themselves, for the record.
  EXPECT_EQ(tables.linearTable[1023], 65535);
  // At the highest code the float table goes beyond 1.0, where the 16-bit table stops at 65,535.
  // At the other end code 2 is already 0 in 16 bits.
  EXPECT_FLOAT_EQ(tables.floatTable[1023], 1.7726269f);
  EXPECT_EQ(tables.linearTable[2], 0);
}

// A DPX element's codes become light as its transfer characteristic says:
// printing densities through the table, every other characteristic read in
// proportion (ffmpeg writes linear, ImageMagick user-defined). A Cineon
// file has no such field: its codes are printing densities.
// A tiled picture (the view's) takes the codes through the same table as
// one of one block, at every pixel type: floats the element's own curve,
// the others the fixed curve of 8 and 16 bits. Each layout's frame holds
// codes over the whole range, rows of three pixels a word in luminance.
TEST(CineonReaderTest, ATiledPictureTakesTheTablesOfOneBlock) {
  // Split into fields from the top, the words give 1023 three times, then 512, 2, 0, then 255,
  // 768, 0, and last 362, 362, 360.
  const std::vector<uint32_t> words = {0xFFFFFFFF, 0x80002000, 0x3FF00000, 0x5A96A5A0};
  for (const Layout& layout : kLayouts) {
    for (const int32_t components : {3, 1}) {
      CineonFrameSpec spec;
      spec.dpx = layout.dpx;
      spec.littleEndian = layout.littleEndian;
      spec.components = components;
      if (components == 1) spec.descriptor = 6;
      // Both widths use up the four words in two rows: two pixels of three components take two
      // words a row, and six luminance pixels at three a word take two words as well.
      spec.width = components == 1 ? 6 : 2;
      spec.height = 2;
      const std::string frame = CineonFrame(spec, FrameWords(words, layout.littleEndian));
      for (const char* code : {"RgaF", "Rg64", "Rgba", "Gr16"}) {
        SCOPED_TRACE(std::string(layout.name) + ", " + std::to_string(components) + " components, " + code);
        const FrameRead block = ReadFrame(frame, Code(code));
        const FrameRead tiles = ReadFrame(frame, Code(code), true);
        ASSERT_NE(block.Image(), nullptr);
        ASSERT_NE(tiles.Image(), nullptr);
        EXPECT_EQ(tiles.answer, block.answer);
        for (int32_t y = 0; y < static_cast<int32_t>(spec.height); ++y) {
          for (int32_t x = 0; x < static_cast<int32_t>(spec.width); ++x) {
            const ZcRgbaFloats want = block.Image()->GetPixelRgbaFloats(x, y);
            const ZcRgbaFloats got = tiles.Image()->GetPixelRgbaFloats(x, y);
            ASSERT_EQ(got.red, want.red) << x << "," << y;
            ASSERT_EQ(got.green, want.green) << x << "," << y;
            ASSERT_EQ(got.blue, want.blue) << x << "," << y;
            ASSERT_EQ(got.alpha, want.alpha) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(CineonReaderTest, ADpxElementIsReadByItsTransferCharacteristic) {
  // The density flag says which way the codes must go: true where the tables are expected, which
  // includes logarithmic DPX, and false where a sample must be its code divided by 1023. The
  // values 11, 12, 13 and 254 are not here because they are refused; RefusedFramesStoreNothing
  // checks them.
  struct Case {
    const char* name;
    bool dpx;
    uint8_t transfer;
    bool density;
  } const cases[] = {
      {"user-defined", true, 0, false},      {"printing density", true, 1, true},
      {"linear", true, 2, false},            {"logarithmic", true, 3, true},
      {"unspecified video", true, 4, false}, {"SMPTE 274M", true, 5, false},
      {"ITU-R 709-4", true, 6, false},       {"ITU-R 601-5, 625 lines", true, 7, false},
      {"ITU-R 601-5, 525 lines", true, 8, false}, {"NTSC", true, 9, false},
      {"PAL", true, 10, false},              {"undefined (all bits set)", true, 255, false},
      {"Cineon, the byte of DPX's field 2", false, 2, true},
  };
  const CineonHeader& density = UsualTables();
  // Red 512, green 2, blue 0; then 1023 three times.
  const std::vector<uint32_t> words = {0x80002000, 0xFFFFFFFF};
  const uint32_t codes[2][3] = {{512, 2, 0}, {1023, 1023, 1023}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CineonFrameSpec spec;
    spec.dpx = c.dpx;
    spec.width = 2;
    spec.transfer = c.transfer;
    std::string frame = CineonFrame(spec, FrameWords(words, false));
    // Byte 801 is where a DPX header keeps the transfer characteristic. In a Cineon frame that
    // place still lies inside the 1024-byte header, and a value written there must not change how
    // the codes are read.
    if (!c.dpx) frame[801] = static_cast<char>(c.transfer);
    const FrameRead wide = ReadFrame(frame, Code("Rg64"));
    const FrameRead floats = ReadFrame(frame, Code("RgaF"));
    ASSERT_TRUE(wide.answer && floats.answer);
    for (int32_t x = 0; x < 2; ++x) {
      const ZcRgba64Pixel got = wide.Image()->GetPixelRgba64(x, 0);
      const ZcRgbaFloats gotFloats = floats.Image()->GetPixelRgbaFloats(x, 0);
      const uint16_t samples[3] = {got.red, got.green, got.blue};
      const float floatSamples[3] = {gotFloats.red, gotFloats.green, gotFloats.blue};
      for (int s = 0; s < 3; ++s) {
        const uint32_t code = codes[x][s];
        SCOPED_TRACE("pixel " + std::to_string(x) + ", code " + std::to_string(code));
        if (c.density) {
          EXPECT_EQ(samples[s], density.linearTable[code]);
          EXPECT_EQ(floatSamples[s], density.floatTable[code]);
        } else {
          // 512 is 32,799.6 of 65,535; 2 is 128.1.
          const uint16_t proportional = code == 512 ? 32800 : code == 2 ? 128 : code == 1023 ? 65535 : 0;
          EXPECT_EQ(samples[s], proportional);
          // The float is the plain quotient, for code 512 about 0.5005. The comparison is exact,
          // so the reader has to arrive at the same single-precision value.
          EXPECT_EQ(floatSamples[s], static_cast<float>(code) / 1023.0f);
        }
      }
    }
  }
}

TEST(CineonReaderTest, OneComponentRowsHoldThreePixelsAWordFromTheLowBits) {
  // Width 10: four words a row, the last giving one pixel.
  const uint32_t samples[2][12] = {{10, 20, 30, 40, 50, 60, 70, 80, 90, 700, 1, 2},
                                   {1023, 900, 800, 600, 500, 400, 300, 250, 230, 221, 3, 4}};
  std::vector<uint32_t> words;
  for (const auto& row : samples) {
    // The first pixel of a word sits in the low field, which RgbWord takes as its last argument,
    // so the samples are handed over in reverse: 10, 20, 30 become RgbWord(30, 20, 10). In the
    // fourth word of the first row 700 is the tenth pixel; the 1 and 2 above it are filling that
    // must not appear.
    for (int32_t j = 0; j < 4; ++j) words.push_back(RgbWord(row[3 * j + 2], row[3 * j + 1], row[3 * j]));
  }
  const CineonHeader& tables = UsualTables();
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    CineonFrameSpec spec;
    spec.dpx = layout.dpx;
    spec.littleEndian = layout.littleEndian;
    spec.components = 1;
    spec.descriptor = 6;  // luminance
    spec.width = 10;
    spec.height = 2;
    const std::string frame = CineonFrame(spec, FrameWords(words, layout.littleEndian));
    for (const char* code : {"RgaF", "Rgba", "RG48", "Rg64"}) {
      SCOPED_TRACE(code);
      const FrameRead read = ReadFrame(frame, Code(code));
      EXPECT_TRUE(read.answer);
      ASSERT_NE(read.Image(), nullptr);
      for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
          const uint32_t sample = samples[y][x];
          if (std::string(code) == "RgaF") {
            const ZcRgbaFloats got = read.Image()->GetPixelRgbaFloats(x, y);
            ASSERT_EQ(got.red, tables.floatTable[sample]) << x << "," << y;
            ASSERT_EQ(got.green, got.red);
            ASSERT_EQ(got.blue, got.red);
          } else {
            const ZcRgba64Pixel got = read.Image()->GetPixelRgba64(x, y);
            // An Rgba image holds bytes, and reading them as 16 bits multiplies them by 257 (255 *
            // 257 = 65535), so the wanted value goes through the same rounding. RG48 and Rg64 keep
            // the table's value unchanged.
            const uint16_t want = std::string(code) == "Rgba"
                                      ? static_cast<uint16_t>(SixteenBitsToByte(tables.linearTable[sample]) * 257)
                                      : tables.linearTable[sample];
            ASSERT_EQ(got.red, want) << x << "," << y;
            ASSERT_EQ(got.green, want);
            ASSERT_EQ(got.blue, want);
          }
        }
      }
    }
  }
}

// Four samples a pixel run on over the borders of words. Pixel 1 starts at sample 4, the middle
// field of the second word, so a reader that began each pixel at a new word would mix the colours.
// The two rows differ in colour, so a row that started at the wrong word would show too.
TEST(CineonReaderTest, DpxRgbaRowsRunThreeSamplesAWordAcrossThePixels) {
  // Width 5: twenty samples, seven words a row, the last holding two. A
  // solid colour must come out solid, whatever word a pixel starts in.
  const uint32_t pixel[2][4] = {{1023, 300, 0, 512}, {600, 40, 900, 0}};
  const int32_t width = 5;
  for (const bool littleEndian : {false, true}) {
    SCOPED_TRACE(littleEndian ? "little-endian" : "big-endian");
    std::vector<uint32_t> words;
    for (const auto& colour : pixel) {
      std::vector<uint32_t> samples;
      for (int32_t x = 0; x < width; ++x) samples.insert(samples.end(), colour, colour + 4);
      // Five pixels make 20 samples; one zero fills the row up to 21, which is seven whole words.
      // The next row starts at a new word, so the reader has to skip the filling.
      samples.resize(21, 0);
      // The first sample goes to the high field here, unlike the luminance rows, which start at
      // the low one.
      for (size_t j = 0; j < 7; ++j) words.push_back(RgbWord(samples[3 * j], samples[3 * j + 1], samples[3 * j + 2]));
    }
    CineonFrameSpec spec;
    spec.dpx = true;
    spec.littleEndian = littleEndian;
    spec.descriptor = 51;
    spec.width = width;
    spec.height = 2;
    const std::string frame = CineonFrame(spec, FrameWords(words, littleEndian));
    const CineonHeader& tables = UsualTables();
    for (const char* code : {"RgaF", "Rgba", "Rg64"}) {
      SCOPED_TRACE(code);
      const FrameRead read = ReadFrame(frame, Code(code));
      EXPECT_TRUE(read.answer);
      ASSERT_NE(read.Image(), nullptr);
      for (int32_t y = 0; y < 2; ++y) {
        const uint32_t* want = pixel[y];
        for (int32_t x = 0; x < width; ++x) {
          if (std::string(code) == "RgaF") {
            const ZcRgbaFloats got = read.Image()->GetPixelRgbaFloats(x, y);
            ASSERT_EQ(got.red, tables.floatTable[want[0]]) << x << "," << y;
            ASSERT_EQ(got.green, tables.floatTable[want[1]]) << x << "," << y;
            ASSERT_EQ(got.blue, tables.floatTable[want[2]]) << x << "," << y;
            // Alpha is no light value and does not go through the tables: 512 gives 512 / 1023,
            // not floatTable[512].
            ASSERT_EQ(got.alpha, static_cast<float>(want[3]) / 1023.0f) << x << "," << y;
          } else {
            const bool bytes = std::string(code) == "Rgba";
            const auto wide = [bytes](uint16_t value) {
              return bytes ? static_cast<uint16_t>(SixteenBitsToByte(value) * 257) : value;
            };
            const ZcRgba64Pixel got = read.Image()->GetPixelRgba64(x, y);
            ASSERT_EQ(got.red, wide(tables.linearTable[want[0]])) << x << "," << y;
            ASSERT_EQ(got.green, wide(tables.linearTable[want[1]])) << x << "," << y;
            ASSERT_EQ(got.blue, wide(tables.linearTable[want[2]])) << x << "," << y;
            // Alpha goes from ten bits straight to the image's depth, and adding 511 rounds to the
            // nearest value. For 512 the byte is (130560 + 511) / 1023 = 128, read back as 128 *
            // 257 = 32896; in 16 bits it is 33554431 / 1023 = 32800. The largest product, 1023 *
            // 65535, fits in 32 bits.
            const uint32_t alpha = bytes ? (want[3] * 255 + 511) / 1023 * 257 : (want[3] * 65535 + 511) / 1023;
            ASSERT_EQ(got.alpha, alpha) << x << "," << y;
          }
        }
      }
    }
  }
}

// A row buffer of one word a pixel would have 40 words where 160 samples, three a word and rounded
// up, need 54.
TEST(CineonReaderTest, WideDpxRgbaRowsStayInTheirBuffer) {
  // 4 x 40 samples take 54 words a row: more than one word a pixel.
  CineonFrameSpec spec;
  spec.dpx = true;
  spec.descriptor = 51;
  spec.width = 40;
  spec.height = 3;
  const std::vector<uint32_t> words(54 * 3, RgbWord(1023, 1023, 1023));
  const FrameRead read = ReadFrame(CineonFrame(spec, FrameWords(words, false)), Code("RgaF"));
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  // The alpha of the last pixel is sample 39 * 4 + 3 = 159 of its row, the first field of word 53,
  // so it is right only if the last word of the last row was read.
  EXPECT_EQ(read.Image()->GetPixelRgbaFloats(39, 2).alpha, 1.0f);
}

// The header read counts four channels for descriptor 52, yet the codec refuses the frame. Three
// pixels are 12 samples in four words, so the data are complete and the refusal comes from the
// descriptor.
TEST(CineonReaderTest, DpxAbgrPixelsAreRefused) {
  CineonFrameSpec spec;
  spec.dpx = true;
  spec.descriptor = 52;
  spec.width = 3;
  const FrameRead read = ReadFrame(CineonFrame(spec, FrameWords({0, 0, 0, 0}, false)));
  EXPECT_FALSE(read.answer);
  EXPECT_EQ(read.object, nullptr);
}

// With a null info the codec has no pixel type to follow and nowhere to put its results, so it
// must fall back to floats and skip the reporting. The second read passes an info and shows what
// is reported then.
TEST(CineonReaderTest, WithoutAnInfoTheImageIsFloatAndNothingIsReported) {
  CineonFrameSpec spec;
  spec.width = 3;
  spec.height = 2;
  const FrameRead read = ReadFrame(CineonFrame(spec, FrameWords(std::vector<uint32_t>(6, 0x80002000), false)), 0);
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgba128");
  EXPECT_EQ(read.info, nullptr);

  const FrameRead reported = ReadFrame(CineonFrame(spec, FrameWords(std::vector<uint32_t>(6, 0), false)));
  ASSERT_NE(reported.Image(), nullptr);
  EXPECT_EQ(reported.info->frameCount, 1);
  EXPECT_EQ(reported.info->imageSize.x, 3);
  EXPECT_EQ(reported.info->imageSize.y, 2);
  EXPECT_EQ(reported.info->frameRate, 30.0);
  EXPECT_FALSE(reported.info->isSequence);
}

// Rows 0 .. rows - 1 hold data (code 600 in every sample), the others
// their first content; a cut row is looked at apart.
void ExpectRowsRead(ZcImage& image, int32_t rows, int32_t height, int32_t cutRow) {
  // Looks at the second pixel of each row, so the image must be at least two pixels wide. A cutRow
  // of -1 matches no row, and then all of them are checked. Rows past the data are expected at
  // exactly 0.0.
  const float value = UsualTables().floatTable[600];
  for (int32_t y = 0; y < height; ++y) {
    if (y == cutRow) continue;
    const ZcRgbaFloats got = image.GetPixelRgbaFloats(1, y);
    EXPECT_EQ(got.red, y < rows ? value : 0.0f) << "row " << y;
  }
}

// Two pixels of one word each make a row of 8 bytes, so a Cineon file cut after three rows and 4
// bytes is 1024 + 24 + 4 = 1052 bytes long. A cut file answers false but still stores its image,
// unlike a refused one.
TEST(CineonReaderTest, ACutFileKeepsTheRowsItHeldAndReadsAsCut) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    CineonFrameSpec spec;
    spec.dpx = layout.dpx;
    spec.littleEndian = layout.littleEndian;
    spec.width = 2;
    spec.height = 5;
    const std::string whole =
        CineonFrame(spec, FrameWords(std::vector<uint32_t>(10, RgbWord(600, 600, 600)), layout.littleEndian));
    const size_t header = layout.dpx ? 2048 : 1024;
    for (const size_t rows : {5u, 3u, 1u}) {
      for (const size_t extra : {0u, 4u}) {
        // Nothing follows the fifth row, so extra bytes there would only repeat the case of the
        // whole file.
        if (rows == 5 && extra != 0) continue;
        SCOPED_TRACE(std::to_string(rows) + " rows and " + std::to_string(extra) + " bytes");
        const size_t length = header + 8 * rows + extra;
        const FrameRead read = ReadFrame(whole.substr(0, length));
        EXPECT_EQ(read.answer, rows == 5);
        ASSERT_NE(read.Image(), nullptr);
        // A row cut after its first word: that pixel stands, the missing
        // word counts as zero.
        const int32_t cutRow = extra != 0 ? static_cast<int32_t>(rows) : -1;
        ExpectRowsRead(*read.Image(), static_cast<int32_t>(rows), 5, cutRow);
        if (cutRow >= 0) {
          EXPECT_EQ(read.Image()->GetPixelRgbaFloats(0, cutRow).red, UsualTables().floatTable[600]);
          // The missing word is code 0 taken through the table, not the first content that the
          // rows after it keep.
          EXPECT_EQ(read.Image()->GetPixelRgbaFloats(1, cutRow).red, UsualTables().floatTable[0]);
        }
      }
    }
  }
}

TEST(CineonReaderTest, DataAreFoundThroughTheOffsetAlone) {
  const float value = UsualTables().floatTable[600];
  // A small DPX frame whose one word lies at 1664, inside the film header's
  // place, in a file of 1668 bytes.
  CineonFrameSpec spec;
  spec.dpx = true;
  spec.dataOffset = 1664;
  FrameBytes small(2048, false);
  small.bytes = CineonFrame(spec);
  // The word is written over the header at the place the offset names, and the file is then cut
  // right behind it: 1664 + 4 = 1668. That is still enough for the header read, which is content
  // with 1665 bytes.
  small.U32(1664, RgbWord(600, 600, 600));
  const FrameRead read = ReadFrame(small.bytes.substr(0, 1668));
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetPixelRgbaFloats(0, 0).red, value);

  // An offset past the end: a file cut before its first pixel, no picture.
  spec.dataOffset = 5000;
  const FrameRead past = ReadFrame(CineonFrame(spec, FrameWords({RgbWord(600, 600, 600)}, false)));
  EXPECT_FALSE(past.answer);
  EXPECT_EQ(past.Image(), nullptr);
}

// A frame of `spec` with four data words, its header changed by `change`.
template <typename Change>
std::string ChangedFrame(const CineonFrameSpec& spec, Change change) {
  // The byte order given here is what counts, since the bytes themselves are replaced at once: U16
  // and U32 then write a changed field in the frame's own order. The change runs last, on the
  // finished bytes, so its positions count from the start of the file.
  FrameBytes frame(0, spec.littleEndian);
  frame.bytes = CineonFrame(spec, FrameWords({0, 0, 0, 0}, spec.littleEndian));
  change(frame);
  return frame.bytes;
}

// Each refused frame must leave the same traces: a false answer, no object, the expected first
// alert and an untouched info. Unchanged frames are read at the end, so that a refusal can be put
// down to the changed field and not to the frame around it.
TEST(CineonReaderTest, RefusedFramesStoreNothing) {
  struct Case {
    const char* name;
    std::string frame;
    const char* alert;  // the first alert's title
  };
  const auto unchanged = [](FrameBytes&) {};
  std::vector<Case> cases;
  CineonFrameSpec spec;
  spec.dpx = true;
  spec.bits = 8;
  cases.push_back({"8-bit DPX", ChangedFrame(spec, unchanged), "DPX with 8 bits a sample is not supported"});
  spec.bits = 12;
  cases.push_back({"12-bit DPX", ChangedFrame(spec, unchanged), "DPX with 12 bits a sample is not supported"});
  // One spec is carried from case to case, so the bit size goes back to 10 before the packing is
  // tried; otherwise the alert would name the bits.
  spec.bits = 10;
  spec.packing = 0;
  cases.push_back({"packed DPX", ChangedFrame(spec, unchanged), "DPX with packed 10-bit samples is not supported"});
  CineonFrameSpec cineon;
  cineon.bits = 8;
  cases.push_back({"8-bit Cineon", ChangedFrame(cineon, unchanged), "Cineon with 8 bits a sample is not supported"});
  cineon.bits = 10;
  cineon.width = 0;
  cases.push_back({"no width", ChangedFrame(cineon, unchanged), "Image allocation failure"});
  cineon.width = 1000000;
  cineon.height = 1000000;
  cases.push_back({"a huge size in a small file", ChangedFrame(cineon, unchanged), "The picture is too large to show:"});
  // This picture has only 2,000,000 pixels, few beside the 1,000,000,000,000 of the case before.
  // It is the width alone that is refused, and with a different alert.
  cineon.width = 2000000;
  cineon.height = 1;
  cases.push_back({"a width beyond the limit", ChangedFrame(cineon, unchanged), "Image allocation failure"});

  // Forms read as another picture before: each field that says so, in a
  // frame that is otherwise read whole.
  const CineonFrameSpec dpx = [] {
    CineonFrameSpec s;
    s.dpx = true;
    return s;
  }();
  // Each row overwrites one header field of a frame that otherwise reads whole, given by its
  // position, its size and the new value. A field of a channel record is reached by the record's
  // start: the bit size of the third channel lies at 196 + 56 + 2 = 254.
  const struct {
    const char* name;
    bool dpx;
    size_t at;
    int size;  // bytes of the field
    uint32_t value;
    const char* alert;
  } fields[] = {
      {"DPX of three elements", true, 770, 2, 3, "DPX with 3 image elements is not supported"},
      {"DPX of no element", true, 770, 2, 0, "DPX with 0 image elements is not supported"},
      {"DPX of red alone", true, 800, 1, 1, "DPX with image descriptor 1 is not supported"},
      {"DPX of a user-defined descriptor", true, 800, 1, 0, "DPX with image descriptor 0 is not supported"},
      {"DPX in CbYCrY", true, 800, 1, 100, "DPX with image descriptor 100 is not supported"},
      {"DPX in CbYCrA", true, 800, 1, 103, "DPX with image descriptor 103 is not supported"},
      {"DPX run-length coded", true, 806, 2, 1, "Run-length coded DPX is not supported"},
      {"DPX of signed samples", true, 780, 4, 1, "DPX with signed samples is not supported"},
      // Transfer characteristics of distances, and values the format does
      // not define.
      {"DPX of linear depth", true, 801, 1, 11, "DPX of linear depth transfer is not supported"},
      {"DPX of homogeneous depth", true, 801, 1, 12, "DPX of homogeneous depth transfer is not supported"},
      {"DPX of transfer 13", true, 801, 1, 13, "DPX of transfer characteristic 13 is not supported"},
      {"DPX of transfer 254", true, 801, 1, 254, "DPX of transfer characteristic 254 is not supported"},
      {"DPX bottom to top", true, 768, 2, 2, "DPX with orientation 2 is not supported"},
      {"DPX right to left", true, 768, 2, 1, "DPX with orientation 1 is not supported"},
      {"DPX of padded lines", true, 812, 4, 8, "DPX with padded lines is not supported"},
      {"DPX whose element lies elsewhere", true, 808, 4, 2560,
       "DPX whose image element starts elsewhere than its image data is not supported"},
      // Data inside the header: its own bytes were read as pixels.
      {"DPX whose data lie in its header", true, 4, 4, 1408,
       "DPX with its image data inside its header is not supported"},
      {"Cineon whose data lie in its header", false, 4, 4, 0,
       "Cineon with its image data inside its header is not supported"},
      {"Cineon of two channels", false, 193, 1, 2, "Cineon with 2 channels is not supported"},
      {"Cineon of four channels", false, 193, 1, 4, "Cineon with 4 channels is not supported"},
      {"Cineon of no channel", false, 193, 1, 0, "Cineon with 0 channels is not supported"},
      {"Cineon whose third channel has 8 bits", false, 196 + 2 * 28 + 2, 1, 8,
       "Cineon with 8 bits a sample is not supported"},
      {"Cineon packed in all bits", false, 681, 1, 0, "Cineon with packing 0 is not supported"},
      {"Cineon right-justified in words", false, 681, 1, 6, "Cineon with packing 6 is not supported"},
      {"Cineon line-interleaved", false, 680, 1, 1, "Cineon with interleave 1 is not supported"},
      {"Cineon of signed samples", false, 682, 1, 1, "Cineon with signed samples is not supported"},
      {"Cineon of a negative", false, 683, 1, 1, "Cineon of a negative image is not supported"},
      {"Cineon bottom to top", false, 192, 1, 2, "Cineon with orientation 2 is not supported"},
      {"Cineon of padded lines", false, 684, 4, 8, "Cineon with padded lines is not supported"},
  };
  for (const auto& f : fields) {
    // The lambda holds f by reference, which works because ChangedFrame runs it before returning
    // and does not keep it. The field's size picks the write, so neighbouring fields stay as they
    // were.
    cases.push_back({f.name, ChangedFrame(f.dpx ? dpx : CineonFrameSpec(), [&f](FrameBytes& frame) {
                       if (f.size == 1) frame.U8(f.at, static_cast<uint8_t>(f.value));
                       if (f.size == 2) frame.U16(f.at, static_cast<uint16_t>(f.value));
                       if (f.size == 4) frame.U32(f.at, f.value);
                     }),
                     f.alert});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case and before the read, so that the first entry looked at below belongs
    // to this frame.
    ZcShellCapture shell;
    const FrameRead read = ReadFrame(c.frame);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    // An ASSERT and not an EXPECT, because the next check takes entry 0, which an empty list does
    // not have.
    ASSERT_FALSE(shell.Shown().empty());
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.alert);
    // Still the 9 that ReadFrame set. The info is not null here, since ReadFrame was called with
    // its default pixel type.
    EXPECT_EQ(read.info->frameCount, 9) << "the results were written";
  }
  // The same frames unchanged are read whole, in both byte orders.
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    CineonFrameSpec plain;
    plain.dpx = layout.dpx;
    plain.littleEndian = layout.littleEndian;
    EXPECT_TRUE(ReadFrame(ChangedFrame(plain, unchanged)).answer);
  }
  // The header ending early.
  const FrameRead ended = ReadFrame(CineonFrame(CineonFrameSpec()).substr(0, 1000));
  EXPECT_FALSE(ended.answer);
  EXPECT_EQ(ended.object, nullptr);
}

TEST(CineonReaderTest, DamagedFramesEndCleanly) {
  for (const Layout& layout : kLayouts) {
    CineonFrameSpec spec;
    spec.dpx = layout.dpx;
    spec.littleEndian = layout.littleEndian;
    spec.width = 7;
    spec.height = 3;
    std::vector<uint32_t> words;
    // One word for each of the 7 x 3 pixels, all different. At i = 20 red is 800 and green is 223,
    // so the codes stay within ten bits.
    for (uint32_t i = 0; i < 21; ++i) words.push_back(RgbWord(40 * i, 1023 - 40 * i, 500));
    // The name keeps the four layouts apart: frame.cin, frame.cin-le, frame.dpx and frame.dpx-le.
    // The frame handed over is whole; the damage is left to RunDamageTest.
    RunDamageTest(std::string(layout.dpx ? "frame.dpx" : "frame.cin") + (layout.littleEndian ? "-le" : ""),
                  CineonFrame(spec, FrameWords(words, layout.littleEndian)));
  }
}

}  // namespace
