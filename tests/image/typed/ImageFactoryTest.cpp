// The image factory: the class chosen for each description, palettes, and
// the failures it reports.

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/support/TestSupport.h"

namespace {

ZcPalette GreyRamp() {
  ZcPalette palette;
  for (int i = 0; i < 256; ++i) {
    palette.entries[i].red = palette.entries[i].green = palette.entries[i].blue = static_cast<uint8_t>(i);
    palette.entries[i].alpha = 255;
  }
  palette.count = 256;
  return palette;
}

ZcPalette Colours(int32_t count) {
  ZcPalette palette;
  for (int i = 0; i < count; ++i) palette.entries[i].red = static_cast<uint8_t>(10 + i);
  palette.count = count;
  return palette;
}

class ImageFactoryTest : public testing::Test {
 protected:
  void SetUp() override { RegisterTypedImageMakers(); }
};

TEST_F(ImageFactoryTest, TheBuiltClasses) {
  const ZcPalette ramp = GreyRamp();
  const struct {
    int32_t bits;
    uint32_t code;
    bool tiled;
    int32_t count;
    const ZcPalette* palette;
    const char* typeName;
  } cases[] = {
      {24, ZcFourCC("Rgba"), false, 0, nullptr, "ZcImageRgb24"},
      {0, ZcFourCC("RG24"), false, 0, nullptr, "ZcImageRgb24"},
      {0, ZcFourCC("Rgba"), false, 0, nullptr, "ZcImageRgba32"},
      {0, ZcFourCC("XYfl"), false, 0, nullptr, "ZcImageRgba32"},
      // Tiled requests for grey by its code alone and for 16-bit grey stay
      // typed; the tiled classes are tested with the tiled images.
      {0, ZcFourCC("GraB"), true, 0, nullptr, "ZcImageGray8"},
      {0, ZcFourCC("Gr16"), false, 0, nullptr, "ZcImageGray16"},
      {8, ZcFourCC("RG24"), false, 0, nullptr, "ZcImageGray8"},
      {4, ZcFourCC("GraB"), false, 0, nullptr, "ZcImageGray8"},
      {8, ZcFourCC("AlpB"), false, 0, nullptr, "ZcImageAlphaByte"},
      {8, ZcFourCC("RG24"), false, 256, &ramp, "ZcImageGray8"},
      {16, ZcFourCC("Rgba"), true, 0, nullptr, "ZcImageGray16"},
      {48, ZcFourCC("Rgba"), false, 0, nullptr, "ZcImageRgb48"},
      {64, ZcFourCC("Rgba"), false, 0, nullptr, "ZcImageRgba64"},
      {128, ZcFourCC("Rgba"), false, 0, nullptr, "ZcImageRgba128"},
      {0, ZcFourCC("RG48"), false, 0, nullptr, "ZcImageRgb48"},
      {0, ZcFourCC("Rg64"), false, 0, nullptr, "ZcImageRgba64"},
      {0, ZcFourCC("RgaF"), false, 0, nullptr, "ZcImageRgba128"},
      {32, ZcFourCC("Rgba"), false, 0, nullptr, "ZcImageRgba32"},
      {32, ZcFourCC("Cmya"), false, 0, nullptr, "ZcImageRgba32"},
      // The deep grey classes share codes but are never made here.
      {32, ZcFourCC("GraA"), false, 0, nullptr, "ZcImageRgba32"},
      {32, ZcFourCC("RgaF"), false, 0, nullptr, "ZcImageRgba32"},
      {64, ZcFourCC("RgaF"), false, 0, nullptr, "ZcImageRgba64"},
      {40, ZcFourCC("Rgba"), false, 0, nullptr, "ZcImageRgba32"},
      {1, ZcFourCC("Rgba"), false, 0, nullptr, "ZcImageRgba32"},
      {12, ZcFourCC("GraB"), false, 0, nullptr, "ZcImageRgba32"},
      {96, ZcFourCC("Rgba"), false, 0, nullptr, "ZcImageRgba32"},
      {0, ZcFourCC("Cmyk"), false, 0, nullptr, "ZcImageCmykBytes"},
      {32, ZcFourCC("Cmyk"), false, 0, nullptr, "ZcImageCmykBytes"},
      {40, ZcFourCC("Cmya"), false, 0, nullptr, "ZcImageCmykaBytes"},
      {40, ZcFourCC("Cmyk"), false, 0, nullptr, "ZcImageCmykaBytes"},
      {64, ZcFourCC("Cmyk"), false, 0, nullptr, "ZcImageRgba64"},
  };
  for (const auto& c : cases) {
    ZcString code;
    code.AppendFourCC(c.code, false);
    SCOPED_TRACE(std::to_string(c.bits) + " " + code.StdCopy() + (c.tiled ? " tiled" : ""));
    ZcShellCapture shell;
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(CreateImageOfType(7, 5, c.bits, c.code, c.tiled, c.count, c.palette));
    ASSERT_NE(image.Get(), nullptr);
    EXPECT_EQ(image->GetTypeName().Std(), c.typeName);
    EXPECT_EQ(image->GetSizePoint().x, 7);
    EXPECT_EQ(image->GetSizePoint().y, 5);
    EXPECT_TRUE(shell.Shown().empty());
  }
}

// A grey ramp makes a grey image only while its entries below the count are
// all opaque: a grey image has no alpha, and a table's alpha must not depend
// on its colours (else a Targa map of a grey ramp whose fourth bytes are 128
// would be shown opaque, beside blue ones at 128).
TEST_F(ImageFactoryTest, AGreyRampIsGreyOnlyWhileEveryEntryIsOpaque) {
  ZcPalette ramp = GreyRamp();
  EXPECT_STREQ(ChooseImageClass(8, ZcFourCC("GraB"), false, 256, &ramp).typeName, "ZcImageGray8");
  ramp.entries[200].alpha = 254;
  EXPECT_STREQ(ChooseImageClass(8, ZcFourCC("GraB"), false, 256, &ramp).typeName, "ZcImageIndexedColor");
  EXPECT_STREQ(ChooseImageClass(4, ZcFourCC("AlpB"), false, 256, &ramp).typeName, "ZcImageIndexedColor");
  // Entries past the count are no part of the palette.
  ZcPalette shortRamp;
  shortRamp.count = 100;
  for (int32_t i = 0; i < 100; ++i) {
    const auto level = static_cast<uint8_t>(i * 255 / 99);
    shortRamp.entries[i].red = shortRamp.entries[i].green = shortRamp.entries[i].blue = level;
    shortRamp.entries[i].alpha = 255;
  }
  shortRamp.entries[100].alpha = 0;
  EXPECT_STREQ(ChooseImageClass(8, ZcFourCC("GraB"), false, 100, &shortRamp).typeName, "ZcImageGray8");
}

// Classes this build does not have take the failure path: one alert with an
// empty text, and no image.
TEST_F(ImageFactoryTest, ClassesNotBuiltFailOnce) {
  const ZcPalette colours = Colours(16);
  const struct {
    int32_t bits;
    uint32_t code;
    int32_t count;
    const ZcPalette* palette;
    const char* expected;
  } cases[] = {
      {8, ZcFourCC("AlpB"), 16, &colours, "ZcImageIndexedColor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_STREQ(ChooseImageClass(c.bits, c.code, false, c.count, c.palette).typeName, c.expected);
    ZcShellCapture shell;
    EXPECT_EQ(CreateImageOfType(4, 4, c.bits, c.code, false, c.count, c.palette), nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
    EXPECT_TRUE(shell.Shown()[0].text.IsEmpty());
    EXPECT_EQ(shell.Shown()[0].kind, 1);
  }
}

TEST_F(ImageFactoryTest, FailuresNameTheRequest) {
  {
    ZcShellCapture shell;
    EXPECT_EQ(CreateImageOfType(100000, 100000, 32, ZcFourCC("Rgba"), false, 0, nullptr), nullptr);
    ASSERT_EQ(shell.Shown().size(), 2u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Memory allocation failure");
    EXPECT_EQ(shell.Shown()[1].title.Std(), "Image allocation failure");
    EXPECT_EQ(shell.Shown()[1].text.Std(), "for 32 bit Image - 100000 by 100000 pixels");
  }
  const struct {
    int32_t width, height, bits;
    const char* text;
  } sizes[] = {
      {0, 480, 8, "for 8 bit Image - 0 by 480 pixels"},
      {640, -1, 24, "for 24 bit Image - 640 by -1 pixels"},
  };
  for (const auto& c : sizes) {
    ZcShellCapture shell;
    EXPECT_EQ(CreateImageOfType(c.width, c.height, c.bits, ZcFourCC("Rgba"), false, 0, nullptr), nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
    EXPECT_EQ(shell.Shown()[0].text.Std(), c.text);
  }
}

}  // namespace
