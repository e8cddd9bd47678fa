// Resizing a typed image: where its memory comes from, what it keeps, what
// it fills, its region, and what a refused size leaves; cropping; clones of
// other sizes.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/testing/ZcSystemUiDouble.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcOffscreen.h"
#include "image/typed/ZcOffscreenImage.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using RgbaImage = ZcTypedImage<ZcRgba32Pixel>;
using Gray = ZcTypedImage<ZcGray8Pixel>;

using typed_image_test::kWhite;

std::vector<int> Rect(const ZcRect& r) { return {r.left, r.top, r.right, r.bottom}; }

using typed_image_test::Bgra;

// Pixel (x, y) holds red x, green y, blue 7, alpha 255.
void NumberResized(ZcImage& image) {
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x)
      image.PutPixelRgba32(Bgra(7, static_cast<uint8_t>(y), static_cast<uint8_t>(x), 255), x, y);
}

bool NumberedAfterResize(ZcImage& image, int32_t x, int32_t y) {
  const ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
  return p.red == static_cast<uint8_t>(x) && p.green == static_cast<uint8_t>(y) && p.blue == 7;
}

bool WhiteAfterResize(ZcImage& image, int32_t x, int32_t y) {
  const ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
  return p.red == 255 && p.green == 255 && p.blue == 255 && p.alpha == 255;
}

// Counts the pixels of the rectangle for which `test` holds.
template <typename Test>
int Count(ZcImage& image, const ZcRect& r, Test test) {
  int n = 0;
  for (int32_t y = r.top; y <= r.bottom; ++y)
    for (int32_t x = r.left; x <= r.right; ++x) n += test(image, x, y) ? 1 : 0;
  return n;
}

TEST(TypedImageResizeTest, SizesBelowOneAndTheSameSize) {
  RgbaImage image(10, 10);
  image.Resize(0, -3, true, 9, kWhite);
  EXPECT_EQ(image.GetSizePoint().x, 1);
  EXPECT_EQ(image.GetSizePoint().y, 1);

  RgbaImage same(10, 10);
  same.SetRegion(ZcRect(2, 2, 5, 5));
  uint8_t* before = same.pixels;
  same.Resize(10, 10, false, 0, kWhite);
  EXPECT_EQ(Rect(same.GetRegion()), (std::vector<int>{2, 2, 5, 5}));
  EXPECT_EQ(same.pixels, before);
}

TEST(TypedImageResizeTest, GrowingKeepsPixelsAndUsesTheMargin) {
  RgbaImage image(100, 100);
  NumberResized(image);
  image.Resize(120, 100, true, 9, kWhite);
  EXPECT_EQ(image.bufferSize, 52800);
  EXPECT_EQ(image.rowBytes, 480);
  EXPECT_TRUE(image.ownsPixels);
  EXPECT_EQ(Count(image, ZcRect(0, 0, 99, 99), NumberedAfterResize), 100 * 100);
  EXPECT_EQ(Count(image, ZcRect(100, 0, 119, 99), WhiteAfterResize), 20 * 100);
  EXPECT_EQ(Rect(image.GetRegion()), (std::vector<int>{0, 0, 119, 99}));

  // 440 <= 480 and 105 x 480 <= 52800: in place, rows added take the fill.
  uint8_t* before = image.pixels;
  image.Resize(110, 105, true, 9, kWhite);
  EXPECT_EQ(image.pixels, before);
  EXPECT_EQ(image.rowBytes, 480);
  EXPECT_EQ(Count(image, ZcRect(0, 0, 99, 99), NumberedAfterResize), 100 * 100);
  EXPECT_EQ(Count(image, ZcRect(0, 100, 109, 104), WhiteAfterResize), 110 * 5);
  EXPECT_EQ(Rect(image.GetRegion()), (std::vector<int>{0, 0, 109, 104}));
}

TEST(TypedImageResizeTest, ShrinkingStaysInPlace) {
  RgbaImage dropped(100, 100);
  const int64_t size = dropped.bufferSize;
  dropped.Resize(50, 50, false, 9, kWhite);
  EXPECT_EQ(dropped.rowBytes, 200);
  EXPECT_EQ(dropped.bufferSize, size);

  Gray kept(100, 100);
  NumberResized(kept);
  const uint8_t corner = kept.Load(49, 49).grey;
  uint8_t* before = kept.pixels;
  kept.Resize(50, 50, true, 9, kWhite);
  EXPECT_EQ(kept.pixels, before);
  EXPECT_EQ(kept.rowBytes, 100);  // kept pixels keep their addresses
  EXPECT_EQ(kept.Load(49, 49).grey, corner);

  Gray narrower(100, 100);
  narrower.Resize(50, 50, false, 9, kWhite);
  EXPECT_EQ(narrower.rowBytes, 52);
}

TEST(TypedImageResizeTest, GreyGrowthTakesTenPercentMore) {
  Gray image(100, 100);
  EXPECT_EQ(image.bufferSize, 10000);
  image.Resize(100, 105, true, 9, ZcRgbaFloats(0.4f, 0.4f, 0.4f, 1.0f));
  EXPECT_EQ(image.bufferSize, 11550);
  EXPECT_EQ(image.Load(0, 104).grey, 102);  // trunc(1.2 x 85)
  uint8_t* before = image.pixels;
  image.Resize(100, 110, true, 9, ZcRgbaFloats(0.4f, 0.4f, 0.4f, 1.0f));
  EXPECT_EQ(image.pixels, before);
  EXPECT_EQ(image.Load(99, 109).grey, 102);
}

TEST(TypedImageResizeTest, TheRegionBoundsTheFills) {
  const struct {
    const char* what;
    ZcRect region;
    int32_t width, height;
    int filled;  // white pixels outside the old 100 x 100
  } cases[] = {
      // Reaching the last column and row, the region grows with the image.
      {"to the corner", ZcRect(10, 10, 99, 99), 120, 110, 20 * 100 + 90 * 10},
      // Any other region keeps its place: nothing outside the old size is filled.
      {"inside", ZcRect(10, 10, 20, 20), 120, 110, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RgbaImage image(100, 100);
    NumberResized(image);
    image.SetRegion(c.region);
    image.Resize(c.width, c.height, true, 9, kWhite);
    const int outside = Count(image, ZcRect(100, 0, 119, 109), WhiteAfterResize) + Count(image, ZcRect(0, 100, 99, 109), WhiteAfterResize);
    EXPECT_EQ(outside, c.filled);
    EXPECT_EQ(Count(image, ZcRect(0, 0, 99, 99), NumberedAfterResize), 100 * 100);
    EXPECT_EQ(Rect(image.GetRegion()), (std::vector<int>{0, 0, 119, 109}));
  }
}

TEST(TypedImageResizeTest, ScalingKeepsThePicture) {
  RgbaImage image(8, 8);
  image.FillRectAliased(ZcRect(0, 0, 3, 7), kWhite, 1, 0, nullptr);
  image.Resize(4, 4, true, 0, ZcRgbaFloats());
  EXPECT_EQ(Count(image, ZcRect(0, 0, 1, 3), WhiteAfterResize), 8);
  EXPECT_EQ(Count(image, ZcRect(2, 0, 3, 3), WhiteAfterResize), 0);
  image.Resize(16, 4, true, 1, ZcRgbaFloats());
  EXPECT_TRUE(WhiteAfterResize(image, 0, 0));
  EXPECT_FALSE(WhiteAfterResize(image, 15, 3));
}

TEST(TypedImageResizeTest, GrowingPastACallersBufferMovesToOwnMemory) {
  std::vector<uint8_t> buffer(4 * 4 * 4 + 16, 0xEE);  // the last 16 bytes guard its end
  RgbaImage image(4, 4, 16, buffer.data());
  NumberResized(image);
  image.Resize(3, 3, true, 9, kWhite);  // fits: stays in the caller's buffer
  EXPECT_EQ(image.pixels, buffer.data());
  image.Resize(8, 8, true, 9, kWhite);
  EXPECT_NE(image.pixels, buffer.data());
  EXPECT_TRUE(image.ownsPixels);
  EXPECT_EQ(Count(image, ZcRect(0, 0, 2, 2), NumberedAfterResize), 9);
  EXPECT_EQ(Count(image, ZcRect(3, 0, 7, 7), WhiteAfterResize), 5 * 8);
  for (size_t i = 64; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE);
}

TEST(TypedImageResizeTest, ARefusedSizeKeepsTheImage) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    ZcShellCapture shell;
    RgbaImage image(10, 10);
    NumberResized(image);
    image.SetRegion(ZcRect(1, 2, 3, 4));
    uint8_t* before = image.pixels;
    image.Resize(100000, 100000, keep, 9, kWhite);
    ASSERT_FALSE(shell.Shown().empty());
    EXPECT_EQ(shell.Shown().back().title.Std(), "Memory allocation failure");
    EXPECT_EQ(image.GetSizePoint().x, 10);
    EXPECT_EQ(image.pixels, before);
    EXPECT_EQ(Count(image, ZcRect(0, 0, 9, 9), NumberedAfterResize), 100);
    EXPECT_EQ(Rect(image.GetRegion()), (std::vector<int>{1, 2, 3, 4}));
  }
}

TEST(TypedImageResizeTest, OffscreenImagesGetANewSection) {
  ZcSystemUiDouble ui;
  ZcSystemUi* previous = InstallSystemUi(&ui);
  const int32_t live = LiveOffscreenBitmaps();
  {
    ZcPtr<ZcImage> image = CreateOffscreenImage(10, 10, 32);
    auto& typed = static_cast<RgbaImage&>(*image);
    NumberResized(typed);
    HBITMAP oldBitmap = typed.GetOffscreenBitmap();
    EXPECT_EQ(LiveOffscreenBitmaps(), live + 1);
    typed.Resize(20, 12, true, 9, kWhite);
    EXPECT_NE(typed.GetOffscreenBitmap(), nullptr);
    EXPECT_NE(typed.GetOffscreenBitmap(), oldBitmap);
    EXPECT_FALSE(typed.ownsPixels);
    EXPECT_EQ(typed.rowBytes, 80);
    EXPECT_EQ(LiveOffscreenBitmaps(), live + 1);
    EXPECT_EQ(Count(typed, ZcRect(0, 0, 9, 9), NumberedAfterResize), 100);
    EXPECT_EQ(Count(typed, ZcRect(10, 0, 19, 11), WhiteAfterResize), 120);
    // Shrinking stays in the section.
    uint8_t* before = typed.pixels;
    typed.Resize(5, 5, true, 9, kWhite);
    EXPECT_EQ(typed.pixels, before);
  }
  EXPECT_EQ(LiveOffscreenBitmaps(), live);
  EXPECT_TRUE(ui.Boxes().empty());
  InstallSystemUi(previous);
}

TEST(TypedImageResizeTest, CropToRectKeepsThoseRows) {
  RgbaImage image(10, 10);
  NumberResized(image);
  image.CropToRect(ZcRect(2, 3, 5, 7));
  ASSERT_EQ(image.GetSizePoint().x, 4);
  ASSERT_EQ(image.GetSizePoint().y, 5);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(image.GetPixelRgba32(x, y).red, x + 2);
      EXPECT_EQ(image.GetPixelRgba32(x, y).green, y + 3);
    }
  // Reaching past the image to a larger size: what the size adds is
  // transparent white.
  RgbaImage edge(4, 4);
  NumberResized(edge);
  edge.CropToRect(ZcRect(2, 2, 6, 6));
  EXPECT_EQ(edge.GetPixelRgba32(0, 0).red, 2);
  const ZcRgba32Pixel past = edge.GetPixelRgba32(4, 4);
  EXPECT_EQ(past.red, 255);
  EXPECT_EQ(past.alpha, 0);
}

TEST(TypedImageResizeTest, ClonesOfOtherSizes) {
  RgbaImage image(4, 3);
  NumberResized(image);
  ZcPtr<ZcImage> larger = ZcPtr<ZcImage>::Adopt(image.CloneImage(true, 6, 5));
  EXPECT_EQ(Count(*larger, ZcRect(0, 0, 3, 2), NumberedAfterResize), 12);
  EXPECT_EQ(Rect(larger->GetRegion()), (std::vector<int>{0, 0, 5, 4}));
  ZcPtr<ZcImage> taller = ZcPtr<ZcImage>::Adopt(image.CloneImage(false, 0, 7));
  EXPECT_EQ(taller->GetSizePoint().x, 4);
  EXPECT_EQ(taller->GetSizePoint().y, 7);
}

}  // namespace
