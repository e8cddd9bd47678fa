// The image factory's tiled column, and tiled images in object streams.

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImageFactory.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/image/tiled/TiledTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

ZcPalette Colours(int32_t count) {
  ZcPalette palette;
  for (int i = 0; i < count; ++i) palette.entries[i].red = static_cast<uint8_t>(10 + i);
  palette.count = count;
  return palette;
}

class TiledFactoryTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterTypedImageMakers();
    RegisterTiledImageMakers();
  }
};

TEST_F(TiledFactoryTest, TiledRequestsTakeTheTiledClasses) {
  const ZcPalette colours = Colours(16);
  const struct {
    int32_t bits;
    uint32_t code;
    int32_t count;
    const ZcPalette* palette;
    const char* typeName;
  } cases[] = {
      {0, ZcFourCC("RG24"), 0, nullptr, "ZcImageTiled<ZcRgb24Pixel>"},
      {0, ZcFourCC("Rgba"), 0, nullptr, "ZcImageTiled<ZcRgba32Pixel>"},
      {0, ZcFourCC("RG48"), 0, nullptr, "ZcImageTiled<ZcRgb48Pixel>"},
      {0, ZcFourCC("Rg64"), 0, nullptr, "ZcImageTiled<ZcRgba64Pixel>"},
      {0, ZcFourCC("RgaF"), 0, nullptr, "ZcImageTiled<ZcRgbaFloats>"},
      {0, ZcFourCC("Cmyk"), 0, nullptr, "ZcImageTiled<ZcCmyk32Pixel>"},
      {0, ZcFourCC("XYfl"), 0, nullptr, "ZcImageTiled<ZcRgba32Pixel>"},
      {0, ZcFourCC("GraB"), 0, nullptr, "ZcImageGray8"},
      {0, ZcFourCC("Gr16"), 0, nullptr, "ZcImageGray16"},
      {8, ZcFourCC("AlpB"), 0, nullptr, "ZcImageTiled<ZcAlpha8Pixel>"},
      {4, ZcFourCC("RG24"), 0, nullptr, "ZcImageTiled<ZcGray8Pixel>"},
      {8, ZcFourCC("Rgba"), 16, &colours, "ZcTiledIndexedImage<ZcIndexed8Pixel>"},
      {16, ZcFourCC("Rgba"), 0, nullptr, "ZcImageGray16"},
      {24, ZcFourCC("Rgba"), 0, nullptr, "ZcImageTiled<ZcRgb24Pixel>"},
      {32, ZcFourCC("Cmyk"), 0, nullptr, "ZcImageTiled<ZcCmyk32Pixel>"},
      {32, ZcFourCC("Rgba"), 0, nullptr, "ZcImageTiled<ZcRgba32Pixel>"},
      {40, ZcFourCC("Cmya"), 0, nullptr, "ZcImageTiled<ZcCmykaBytes>"},
      {40, ZcFourCC("Rgba"), 0, nullptr, "ZcImageTiled<ZcRgba32Pixel>"},
      {48, ZcFourCC("Rgba"), 0, nullptr, "ZcImageTiled<ZcRgb48Pixel>"},
      {64, ZcFourCC("Rgba"), 0, nullptr, "ZcImageTiled<ZcRgba64Pixel>"},
      {128, ZcFourCC("Rgba"), 0, nullptr, "ZcImageTiled<ZcRgbaFloats>"},
      {12, ZcFourCC("GraB"), 0, nullptr, "ZcImageTiled<ZcRgba32Pixel>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " " + c.typeName);
    EXPECT_STREQ(ChooseImageClass(c.bits, c.code, true, c.count, c.palette).typeName, c.typeName);
    ZcShellCapture shell;
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(CreateImageOfType(7, 5, c.bits, c.code, true, c.count, c.palette));
    ASSERT_NE(image.Get(), nullptr);
    EXPECT_EQ(image->GetTypeName().Std(), c.typeName);
    EXPECT_EQ(image->GetSizePoint().x, 7);
    EXPECT_EQ(image->GetSizePoint().y, 5);
    EXPECT_TRUE(shell.Shown().empty());
  }
}

TEST_F(TiledFactoryTest, TiledRequestsBeyondTheTilesAreRefused) {
  const struct {
    int32_t width, height;
    bool made;
    const char* text;
  } cases[] = {
      {262144, 1, true, ""},
      {1, 262144, true, ""},
      {262145, 1, false, "for 32 bit Image - 262145 by 1 pixels"},
      {5, 1000000, false, "for 32 bit Image - 5 by 1000000 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ZcShellCapture shell;
    ZcPtr<ZcImage> image =
        ZcPtr<ZcImage>::Adopt(CreateImageOfType(c.width, c.height, 32, ZcFourCC("Rgba"), true, 0, nullptr));
    EXPECT_EQ(image.Get() != nullptr, c.made);
    if (c.made) {
      EXPECT_TRUE(shell.Shown().empty());
      continue;
    }
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
    EXPECT_EQ(shell.Shown()[0].text.Std(), c.text);
  }
}

TEST_F(TiledFactoryTest, ClonesStayTiled) {
  ZcImageTiled<ZcRgb48Pixel> image(300, 20);
  image.SetDescription(ZcString("described"));
  image.PutPixelRgbaFloats(ZcRgbaFloats(1.0f, 0.5f, 0.0f, 1.0f), 299, 19);
  ZcPtr<ZcImage> clone = ZcPtr<ZcImage>::Adopt(image.CloneImage(true, 0, 0));
  ASSERT_NE(clone.Get(), nullptr);
  EXPECT_TRUE(clone->IsTiled());
  EXPECT_EQ(clone->GetTypeName().Std(), "ZcImageTiled<ZcRgb48Pixel>");
  EXPECT_EQ(clone->GetDescription().Std(), "described");
  EXPECT_EQ(tiled_test::FirstDifference(image, *clone), "");
  ZcPtr<ZcImage> empty = ZcPtr<ZcImage>::Adopt(image.CloneImage(false, 10, 0));
  EXPECT_EQ(empty->GetSizePoint().x, 10);
  EXPECT_EQ(empty->GetSizePoint().y, 20);
  EXPECT_EQ(empty->GetContentBounds().right, -1);
}

// Tiled classes have no creator in the class registry: an object stream
// holding one is read back as a failure, not as an image of another class.
TEST_F(TiledFactoryTest, ObjectStreamsCannotMakeTiledImages) {
  ZcClassRegistrySnapshot registry;
  ZcHookLists lists;
  AddTypedImageRegistrationHooks(lists.classRegistration);
  AddTiledImageRegistrationHooks(lists.classRegistration);
  lists.RunClassRegistration();
  ZcShellCapture shell;
  ZcImageTiled<ZcRgba32Pixel> image(3, 2);
  image.PutPixelAlpha8(200, 1, 1);
  ZcMemoryStream stream;
  ZcStream::UseTextParser(&stream);
  stream.WriteObject(&image);
  ZcMemoryStream input(const_cast<uint8_t*>(stream.Block()), stream.GetSize(), false);
  ZcStream::UseTextParser(&input);
  ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(input.ReadObject());
  EXPECT_EQ(read.Get(), nullptr);
  // Writing names the unregistered class, reading refuses it.
  ASSERT_EQ(shell.Shown().size(), 2u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Error");
  EXPECT_EQ(shell.Shown()[1].title.Std(), "Unrecognized object in stream");
  EXPECT_EQ(shell.Shown()[1].text.Std(), "ZcImageTiled<ZcRgba32Pixel>");
}

}  // namespace
