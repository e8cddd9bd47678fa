// Every writer writes a picture of 16-bit samples as it writes the same
// picture in bytes, its 8-bit twin: the same layout (components, alpha,
// bits, palette) and, for the writers of bytes, the same file. PNG and TIFF
// keep the 16 bits, and make the same choices. A writer whose file keeps no
// transparency lays a picture of any kind with alpha over white.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "codecs/common/ZcCodecBmp.h"
#include "codecs/common/ZcCodecGif.h"
#include "codecs/common/ZcCodecIco.h"
#include "codecs/common/ZcCodecJpeg.h"
#include "codecs/common/ZcCodecPng.h"
#include "codecs/common/ZcCodecPsd.h"
#include "codecs/common/ZcCodecTga.h"
#include "codecs/common/ZcCodecTiff.h"
#include "codecs/more/ZcCodecPcx.h"
#include "codecs/more/flic/ZcCodecFlc.h"
#include "foundation/ZcCodec.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPalette.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/support/TestSupport.h"

namespace {

// A picture of 16-bit samples and its twin in bytes.
struct Twins {
  const char* wide;
  const char* bytes;
  bool grey;
};
const Twins kTwins[] = {
    {"ZcImageRgb48", "ZcImageRgb24", false},
    {"ZcImageRgba64", "ZcImageRgba32", false},
    {"ZcImageTiled<ZcRgba64Pixel>", "ZcImageRgba32", false},
    {"ZcImageGray16", "ZcImageGray8", true},
    {"ZcImageGrayA32", "ZcImageGrayA16", true},
};

// The colours of the pictures, in bytes (red, green, blue, alpha): a
// transparent red first, whose colour a file without alpha must not show,
// a half transparent blue, and opaque colours. A grey picture takes each
// colour's red as its grey.
const uint8_t kTwinColours[][4] = {{255, 0, 0, 0},     {0, 0, 255, 128},  {10, 200, 30, 255},
                                   {250, 240, 5, 255}, {90, 90, 90, 255}, {0, 0, 0, 255}};
constexpr int32_t kTwinColourCount = sizeof kTwinColours / sizeof kTwinColours[0];
// Columns of 8 pixels a colour, 8 rows: a JPEG block each.
constexpr int32_t kColumnSide = 8;

// A 16-bit sample whose nearest byte is `v` (v x 257 - 128 rounds to it)
// but whose high byte, which the image model's own conversion keeps, is
// v - 1 below 128.
uint16_t WideOf(uint8_t v) { return static_cast<uint16_t>(v == 0 ? 0 : v * 257 - 128); }

// The picture of `type`, its samples bytes or 16-bit (WideOf). A palette
// picture holds the colours as its entries.
ZcPtr<ZcImage> TwinPicture(const char* type, bool grey, bool wide) {
  ZcPtr<ZcImage> image = NewImage(type, kColumnSide * kTwinColourCount, kColumnSide);
  if (!image) return image;
  image->SetResolution(144.0f, 72.0f);
  if (ZcPalette* palette = image->GetPalette()) {
    for (int32_t i = 0; i < kTwinColourCount; ++i) {
      const uint8_t* c = kTwinColours[i];
      palette->entries[i].red = c[0];
      palette->entries[i].green = c[1];
      palette->entries[i].blue = c[2];
      palette->entries[i].alpha = c[3];
    }
    palette->count = kTwinColourCount;
    for (int32_t y = 0; y < kColumnSide; ++y) {
      for (int32_t x = 0; x < kColumnSide * kTwinColourCount; ++x) {
        const uint8_t index = static_cast<uint8_t>(x / kColumnSide);
        image->PutRow(&index, x, y, 1);
      }
    }
    return image;
  }
  for (int32_t y = 0; y < kColumnSide; ++y) {
    for (int32_t x = 0; x < kColumnSide * kTwinColourCount; ++x) {
      const uint8_t* c = kTwinColours[x / kColumnSide];
      const uint8_t red = c[0];
      const uint8_t green = grey ? c[0] : c[1];
      const uint8_t blue = grey ? c[0] : c[2];
      if (wide) {
        ZcRgba64Pixel pixel;
        pixel.red = WideOf(red);
        pixel.green = WideOf(green);
        pixel.blue = WideOf(blue);
        pixel.alpha = WideOf(c[3]);
        image->PutPixelRgba64(pixel, x, y);
      } else {
        ZcRgba32Pixel pixel;
        pixel.red = red;
        pixel.green = green;
        pixel.blue = blue;
        pixel.alpha = c[3];
        image->PutPixelRgba32(pixel, x, y);
      }
    }
  }
  return image;
}

struct TwinWriter {
  const char* name;  // the file read back
  ZcPtr<ZcCodec> (*codec)();
};

ZcPtr<ZcCodec> TwinBmp() { return ZcMake<ZcCodecBmp>(); }
ZcPtr<ZcCodec> TwinTga() { return ZcMake<ZcCodecTga>(); }
ZcPtr<ZcCodec> TwinPsd() { return ZcMake<ZcCodecPsd>(); }
ZcPtr<ZcCodec> TwinGif() { return ZcMake<ZcCodecGif>(); }
ZcPtr<ZcCodec> TwinIco() { return ZcMake<ZcCodecIco>(); }
ZcPtr<ZcCodec> TwinPcx() { return ZcMake<ZcCodecPcx>(); }
ZcPtr<ZcCodec> TwinFlc() { return ZcMake<ZcCodecFlc>(); }
ZcPtr<ZcCodec> TwinPng() { return ZcMake<ZcCodecPng>(); }
ZcPtr<ZcCodec> TwinTiff() { return ZcMake<ZcCodecTiff>(); }
// At quality 100 a block of one colour comes back as that colour.
ZcPtr<ZcCodec> TwinJpeg() {
  ZcPtr<ZcCodecJpeg> jpeg = ZcMake<ZcCodecJpeg>();
  jpeg->SetQuality(100);
  return jpeg;
}

struct TwinWrite {
  bool answer = false;
  std::string file;
};

TwinWrite WriteTwin(const TwinWriter& writer, ZcImage& image) {
  TwinWrite written;
  ZcPtr<ZcCodec> codec = writer.codec();
  written.file = WrittenBy(*codec, image, &written.answer);
  return written;
}

TEST(WritersTwinTest, APictureOfSixteenBitSamplesIsWrittenAsItsTwinInBytes) {
  ZcShellCapture shell;
  CodecChoiceScope scope;
  // Targa files hold the time they were written: the wide picture's file
  // is held against its twin's written on either side of it, the two alike
  // (a second seldom ends between them, never twice running). Cineon keeps
  // 10 bits a sample, from the picture's own samples, PNG and TIFF 16
  // (below).
  const TwinWriter writers[] = {{"back.bmp", TwinBmp}, {"back.tga", TwinTga},  {"back.psd", TwinPsd},
                                {"back.gif", TwinGif}, {"back.ico", TwinIco},  {"back.pcx", TwinPcx},
                                {"back.flc", TwinFlc}, {"back.jpg", TwinJpeg}};
  for (const TwinWriter& writer : writers) {
    for (const Twins& twins : kTwins) {
      SCOPED_TRACE(testing::Message() << writer.name << " of " << twins.wide);
      ZcPtr<ZcImage> wide = TwinPicture(twins.wide, twins.grey, true);
      ZcPtr<ZcImage> bytes = TwinPicture(twins.bytes, twins.grey, false);
      ASSERT_TRUE(wide && bytes);
      TwinWrite fromWide;
      TwinWrite before;
      TwinWrite after;
      for (int attempt = 0; attempt < 3; ++attempt) {
        before = WriteTwin(writer, *bytes);
        fromWide = WriteTwin(writer, *wide);
        after = WriteTwin(writer, *bytes);
        if (before.file == after.file) break;
      }
      ASSERT_EQ(before.file, after.file);
      EXPECT_EQ(fromWide.answer, before.answer);
      EXPECT_TRUE(fromWide.file == before.file) << fromWide.file.size() << " bytes for " << before.file.size();
    }
  }
}

// The layout a PNG or TIFF file gives its samples: PNG's colour type and
// bit depth; TIFF's photometric interpretation, samples a pixel, extra
// sample and bits a sample (of the first sample; the written files are
// little-endian).
struct SampleLayout {
  uint32_t kind = 0;
  uint32_t samples = 0;
  uint32_t extra = 0;
  uint32_t bits = 0;
};

SampleLayout LayoutOf(const std::string& file, bool png) {
  SampleLayout layout;
  if (png) {
    layout.bits = static_cast<uint8_t>(file.at(24));
    layout.kind = static_cast<uint8_t>(file.at(25));
    return layout;
  }
  const uint32_t at = LittleEndianField(file, 4, 4);
  const uint32_t entries = LittleEndianField(file, at, 2);
  for (uint32_t k = 0; k < entries; ++k) {
    const size_t entry = at + 2 + 12 * size_t{k};
    const uint32_t tag = LittleEndianField(file, entry, 2);
    const uint32_t count = LittleEndianField(file, entry + 4, 4);
    const uint32_t value = LittleEndianField(file, entry + 8, 2);
    // Two shorts fit in the entry; more lie where it points.
    if (tag == 258)
      layout.bits = count <= 2 ? value : LittleEndianField(file, LittleEndianField(file, entry + 8, 4), 2);
    if (tag == 262) layout.kind = value;
    if (tag == 277) layout.samples = value;
    if (tag == 338) layout.extra = value;
  }
  return layout;
}

// PNG and TIFF keep 16-bit samples in the layout of their twin's file; read
// back, each holds the twin's picture to the nearest byte (a colour laid
// over white in 16 bits may round to the next one).
TEST(WritersTwinTest, PngAndTiffKeepSixteenBitsInTheTwinsLayout) {
  ZcShellCapture shell;
  CodecChoiceScope scope;
  const TwinWriter writers[] = {{"back.png", TwinPng}, {"back.tif", TwinTiff}};
  for (const TwinWriter& writer : writers) {
    const bool png = writer.codec == TwinPng;
    // 16-bit inks too, whose colours the model reads otherwise than 8-bit
    // inks' (corrected light; plain light at 8 bits): their layout alone.
    std::vector<Twins> pairs(std::begin(kTwins), std::end(kTwins));
    pairs.push_back({"ZcImageCmyk64", "ZcImageCmykBytes", false});
    for (const Twins& twins : pairs) {
      SCOPED_TRACE(testing::Message() << writer.name << " of " << twins.wide);
      ZcPtr<ZcImage> wide = TwinPicture(twins.wide, twins.grey, true);
      ZcPtr<ZcImage> bytes = TwinPicture(twins.bytes, twins.grey, false);
      ASSERT_TRUE(wide && bytes);
      const TwinWrite fromWide = WriteTwin(writer, *wide);
      const TwinWrite fromBytes = WriteTwin(writer, *bytes);
      ASSERT_TRUE(fromWide.answer && fromBytes.answer);
      const SampleLayout a = LayoutOf(fromWide.file, png);
      const SampleLayout b = LayoutOf(fromBytes.file, png);
      EXPECT_EQ(a.kind, b.kind);
      EXPECT_EQ(a.samples, b.samples);
      EXPECT_EQ(a.extra, b.extra);
      EXPECT_EQ(a.bits, 16u);
      EXPECT_EQ(b.bits, 8u);
      // Our TIFF reader refuses grey and alpha of 16 bits.
      const bool inks = std::string(twins.wide) == "ZcImageCmyk64";
      if (inks || (!png && twins.grey && wide->HasAlphaChannel())) continue;
      const CodecReadResult wideBack = ReadThroughCodecChoice(fromWide.file, writer.name);
      const CodecReadResult bytesBack = ReadThroughCodecChoice(fromBytes.file, writer.name);
      ASSERT_NE(bytesBack.Image(), nullptr);
      ASSERT_NE(wideBack.Image(), nullptr);
      for (int32_t c = 0; c < kTwinColourCount; ++c) {
        const ZcRgba64Pixel w = wideBack.Image()->GetPixelRgba64(c * kColumnSide, 0);
        const ZcRgba32Pixel n = bytesBack.Image()->GetPixelRgba32(c * kColumnSide, 0);
        const int wideSamples[4] = {w.red, w.green, w.blue, w.alpha};
        const int byteSamples[4] = {n.red, n.green, n.blue, n.alpha};
        for (int k = 0; k < 4; ++k) {
          EXPECT_NEAR(wideSamples[k] / 257.0, byteSamples[k], 1.0) << "colour " << c << " sample " << k;
        }
      }
    }
  }
}

// The transparent red of every picture with alpha, tiled or in one block,
// comes back white from the files that keep no transparency, and the half
// transparent blue half white.
TEST(WritersTwinTest, FilesWithoutTransparencyLayEveryPictureWithAlphaOverWhite) {
  ZcShellCapture shell;
  CodecChoiceScope scope;
  const TwinWriter writers[] = {{"back.jpg", TwinJpeg}, {"back.gif", TwinGif}, {"back.tif", TwinTiff}};
  const struct {
    const char* type;
    bool grey;
    bool wide;
  } pictures[] = {
      {"ZcImageRgba32", false, false},
      {"ZcImageRgba64", false, true},
      {"ZcImageTiled<ZcRgba32Pixel>", false, false},
      {"ZcImageTiled<ZcRgba64Pixel>", false, true},
      {"ZcImageGrayA16", true, false},
      {"ZcImageGrayA32", true, true},
      {"ZcImageCmykaBytes", false, false},
      {"ZcImageIndexedColor", false, false},
  };
  for (const TwinWriter& writer : writers) {
    for (const auto& picture : pictures) {
      // TIFF keeps the alpha of grey and of inks and leaves out a
      // palette's: only colour pictures are laid over white there.
      const bool colour = std::string(picture.type).find("Rgba") != std::string::npos;
      if (writer.codec == TwinTiff && !colour) continue;
      SCOPED_TRACE(testing::Message() << writer.name << " of " << picture.type);
      ZcPtr<ZcImage> image = TwinPicture(picture.type, picture.grey, picture.wide);
      ASSERT_TRUE(image);
      const TwinWrite written = WriteTwin(writer, *image);
      ASSERT_TRUE(written.answer);
      const CodecReadResult back = ReadThroughCodecChoice(written.file, writer.name);
      ASSERT_NE(back.Image(), nullptr);
      const ZcRgba32Pixel red = back.Image()->GetPixelRgba32(kColumnSide / 2, kColumnSide / 2);
      EXPECT_TRUE(red.red >= 254 && red.green >= 254 && red.blue >= 254 && red.alpha == 255)
          << "the transparent red reads back " << int{red.red} << ", " << int{red.green} << ", " << int{red.blue}
          << ", " << int{red.alpha};
      // 128 of 255 over white: 127 of white added to the picture's colour
      // (grey pictures hold blue's grey, 0; inks hold their own blue).
      const int32_t x = kColumnSide + kColumnSide / 2;
      const ZcRgba32Pixel own = image->GetPixelRgba32(x, kColumnSide / 2);
      const auto onWhite = [&own](int channel) { return (channel * own.alpha + 255 * (255 - own.alpha)) / 255; };
      const ZcRgba32Pixel blue = back.Image()->GetPixelRgba32(x, kColumnSide / 2);
      EXPECT_NEAR(blue.red, onWhite(own.red), 3);
      EXPECT_NEAR(blue.green, onWhite(own.green), 3);
      EXPECT_NEAR(blue.blue, onWhite(own.blue), 3);
      EXPECT_EQ(blue.alpha, 255);
    }
  }
}

}  // namespace
