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

// A tiled image makes whole 128 x 128 tiles: a strip of a few rows or
// columns asked for in tiles is made in one block, where its tiles would
// cost up to 128 times its bytes (a 23-byte Targa file's row of 37,473
// pixels made 19 MB of tiles). Pictures that fill their tiles, and small
// ones, stay tiled; so do the ones of a megabyte of tiles or less.
TEST_F(TiledFactoryTest, StripsAskedForInTilesAreMadeInOneBlock) {
  const struct {
    int32_t width, height, bits;
    bool tiled;
  } cases[] = {
      {37473, 1, 32, false}, {1, 37473, 32, false}, {4096, 8, 32, false}, {65536, 1, 128, false},
      {300, 300, 32, true},  {100, 1, 32, true},    {2048, 8, 32, true},  {65536, 1, 8, false},
      {8192, 1, 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " + std::to_string(c.bits));
    ZcPtr<ZcImage> image =
        ZcPtr<ZcImage>::Adopt(CreateImageOfType(c.width, c.height, c.bits, ZcFourCC("Rgba"), true, 0, nullptr));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->IsTiled(), c.tiled);
    EXPECT_EQ(image->GetBitsPerPixel(), c.bits);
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

// A tiled image is bounded as a whole as a typed one is: width x height x
// pixel size within the picture cap, besides each side within the positions
// its tiles hold. A picture the cap refuses is refused by the typed factory
// too, with the same last alert; one it allows is made without a tile.
TEST_F(TiledFactoryTest, TheWholePictureKeepsToTheTypedImagesCap) {
  const struct {
    int32_t width, height, bits;
    uint32_t code;
    bool made;
    const char* text;
  } cases[] = {
      {11000, 11000, 32, ZcFourCC("Rgba"), false, "for 32 bit Image - 11000 by 11000 pixels"},
      {12000, 12000, 24, ZcFourCC("RG24"), false, "for 24 bit Image - 12000 by 12000 pixels"},
      {6000, 6000, 128, ZcFourCC("Rgba"), false, "for 128 bit Image - 6000 by 6000 pixels"},
      {10000, 10000, 32, ZcFourCC("Rgba"), true, ""},
      {200000, 2000, 8, ZcFourCC("AlpB"), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ZcShellCapture shell;
    ZcPtr<ZcImage> tiled =
        ZcPtr<ZcImage>::Adopt(CreateImageOfType(c.width, c.height, c.bits, c.code, true, 0, nullptr));
    ASSERT_EQ(tiled.Get() != nullptr, c.made);
    if (c.made) {
      EXPECT_TRUE(shell.Shown().empty());
      EXPECT_EQ(tiled->GetContentBounds(), ZcRect(0, 0, -1, -1));
      continue;
    }
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
    EXPECT_EQ(shell.Shown()[0].text.Std(), c.text);
    ZcPtr<ZcImage> typed =
        ZcPtr<ZcImage>::Adopt(CreateImageOfType(c.width, c.height, c.bits, c.code, false, 0, nullptr));
    EXPECT_EQ(typed.Get(), nullptr);
    // The typed image's memory alert, then the factory's.
    ASSERT_EQ(shell.Shown().size(), 3u);
    EXPECT_EQ(shell.Shown()[2].title.Std(), "Image allocation failure");
    EXPECT_EQ(shell.Shown()[2].text.Std(), c.text);
  }
}

// Resizing and cloning keep to the bounds of making: a size beyond the cap
// or beyond the tiles' side is refused with the factory's alert, and the
// image stays as it was (Resize answers false, CloneImage null). Beyond the
// cap the typed image answers alike.
TEST_F(TiledFactoryTest, ResizesAndClonesKeepToTheBoundsOfMaking) {
  const ZcRgbaFloats red(1.0f, 0.0f, 0.0f, 1.0f);
  const struct {
    const char* what;
    int32_t width, height;
    bool typedRefuses;
  } cases[] = {
      {"beyond the cap", 11000, 11000, true},
      {"beyond the tiles' side", 300000, 10, false},
      {"beyond the tiles' side, downwards", 10, 262145, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool keep : {false, true}) {
      for (const uint8_t mode : {9, 1}) {
        ZcImageTiled<ZcRgba32Pixel> tiled(100, 100);
        tiled.PutPixelRgba32(ZcRgba32Pixel(ZcRgb24Pixel{1, 2, 3}), 50, 50);
        ZcShellCapture shell;
        EXPECT_FALSE(tiled.Resize(c.width, c.height, keep, mode, red));
        EXPECT_EQ(tiled.GetSizePoint(), ZcPoint(100, 100));
        EXPECT_EQ(tiled.GetRegion(), ZcRect(0, 0, 99, 99));
        EXPECT_EQ(tiled.GetPixelRgba32(50, 50).blue, 1);
        EXPECT_EQ(tiled.GetContentBounds(), ZcRect(0, 0, 127, 127));
        ASSERT_EQ(shell.Shown().size(), 1u);
        EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
        EXPECT_EQ(shell.Shown()[0].text.Std(), "for 32 bit Image - " + std::to_string(c.width) + " by " +
                                                   std::to_string(c.height) + " pixels");
      }
    }
    ZcImageTiled<ZcRgba32Pixel> tiled(100, 100);
    ZcShellCapture shell;
    for (const bool withPixels : {false, true}) {
      EXPECT_EQ(tiled.CloneImage(withPixels, c.width, c.height), nullptr);
    }
    EXPECT_EQ(shell.Shown().size(), 2u);
    if (c.typedRefuses) {
      ZcTypedImage<ZcRgba32Pixel> typed(100, 100);
      EXPECT_FALSE(typed.Resize(c.width, c.height, true, 9, red));
      EXPECT_EQ(typed.GetSizePoint(), ZcPoint(100, 100));
      EXPECT_EQ(typed.CloneImage(false, c.width, c.height), nullptr);
    }
  }
  // The largest sizes the tiles hold are taken.
  ZcImageTiled<ZcRgba32Pixel> wide(100, 100);
  EXPECT_TRUE(wide.Resize(262144, 1, false, 9, red));
  EXPECT_EQ(wide.GetSizePoint(), ZcPoint(262144, 1));
  ZcPtr<ZcImage> tall = ZcPtr<ZcImage>::Adopt(wide.CloneImage(true, 1, 262144));
  ASSERT_NE(tall.Get(), nullptr);
  EXPECT_EQ(tall->GetSizePoint(), ZcPoint(1, 262144));
}

// Without its working copy a scaling Resize changes nothing and answers
// false, as on a typed image: here the copy of a picture made beyond the cap
// (no factory makes one) is refused.
TEST_F(TiledFactoryTest, AResizeWithoutItsWorkingCopyChangesNothing) {
  const ZcRgbaFloats red(1.0f, 0.0f, 0.0f, 1.0f);
  ZcShellCapture shell;
  ZcImageTiled<ZcRgba32Pixel> tiled(20000, 20000);
  ZcString message;
  EXPECT_FALSE(tiled.CheckValid(message));
  EXPECT_EQ(message.Std(), "for 32 bit Image - 20000 by 20000 pixels");
  tiled.PutPixelRgba32(ZcRgba32Pixel(ZcRgb24Pixel{1, 2, 3}), 5, 5);
  EXPECT_FALSE(tiled.Resize(100, 100, true, 1, red));
  EXPECT_EQ(tiled.GetSizePoint(), ZcPoint(20000, 20000));
  EXPECT_EQ(tiled.GetRegion(), ZcRect(0, 0, 19999, 19999));
  EXPECT_EQ(tiled.GetPixelRgba32(5, 5).blue, 1);
  ZcTypedImage<ZcRgba32Pixel> typed(20000, 20000);
  EXPECT_FALSE(typed.Resize(100, 100, true, 1, red));
  EXPECT_EQ(typed.GetSizePoint(), ZcPoint(20000, 20000));
  // Without scaling no copy is needed: the size is taken.
  EXPECT_TRUE(tiled.Resize(100, 100, true, 9, red));
  EXPECT_EQ(tiled.GetSizePoint(), ZcPoint(100, 100));
  EXPECT_TRUE(tiled.CheckValid(message));
}

// Images of different sizes differ, whatever their common part holds.
TEST_F(TiledFactoryTest, ComparisonsTellSizesApart) {
  ZcTypedImage<ZcRgba32Pixel> typed(10, 5);
  typed.Clear();
  ZcImageTiled<ZcRgba32Pixel> tiled(12, 5);
  EXPECT_EQ(tiled_test::FirstDifference(typed, tiled), "size 10 x 5 against 12 x 5");
  EXPECT_EQ(tiled_test::FirstDifference(tiled, typed), "size 12 x 5 against 10 x 5");
  ZcImageTiled<ZcRgba32Pixel> same(10, 5);
  EXPECT_EQ(tiled_test::FirstDifference(typed, same), "");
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
