// Rectangle clear and copy of the tiled images.

#include <gtest/gtest.h>

#include "tests/image/tiled/TiledTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using tiled_test::StoredBytes;

// Gives each position its own pixel value, so that a copy off by even one column or row shows up.
// The casts keep the low byte: column 259 stores 3, the same as column 3.
ZcRgb24Pixel Colour(int32_t x, int32_t y) {
  return ZcRgb24Pixel{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y)};
}

// Writes through the ZcImage interface, so a typed and a tiled image painted with the same size
// hold equal pixels. Positions outside width and height stay unwritten.
void Paint(ZcImage& image, int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.PutPixelRgb24(Colour(x, y), x, y);
  }
}

// Rectangle bounds are inclusive, so a right edge one below the left is empty, and column 300 is
// the first outside a 300-wide image. The source is painted so that each copy fails to write
// because of its rectangle, destination or clip, not for want of source pixels.
TEST(TiledRectsTest, EmptyAreasMakeNoTile) {
  ZcImageTiled<ZcRgb24Pixel> image(300, 300);
  ZcImageTiled<ZcRgb24Pixel> source(300, 300);
  Paint(source, 10, 10);
  const ZcRect clip(500, 500, 600, 600);
  image.ClearRect(ZcRect(10, 10, 9, 20));
  image.ClearRect(ZcRect(-50, -50, -1, -1));
  image.ClearRect(ZcRect(300, 0, 400, 10));
  image.CopyRect(source, ZcRect(0, 0, 9, 9), ZcPoint(300, 0), nullptr);
  image.CopyRect(source, ZcRect(0, 0, 9, 9), ZcPoint(-20, -20), nullptr);
  image.CopyRect(source, ZcRect(0, 0, 9, 9), ZcPoint(0, 0), &clip);
  image.CopyRect(source, ZcRect(5, 0, 4, 9), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(image.Tiles().SlotCount(), 0u);
}

TEST(TiledRectsTest, ClearRectStoresTheBackgroundAndKeepsTheRest) {
  ZcImageTiled<ZcCmyk32Pixel> image(200, 20);
  // Clearing an empty image makes the tiles it touches, background inside,
  // zero bytes outside.
  image.ClearRect(ZcRect(-5, -5, 130, 2));
  // The cut rectangle, columns 0 to 130 and rows 0 to 2, meets just two tiles, split at column
  // 128. The slot count is higher because slots also number positions that hold no tile.
  EXPECT_EQ(image.Tiles().SlotCount(), 5u);
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(130, 2)), (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(131, 2)), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(0, 3)), (std::vector<uint8_t>{0, 0, 0, 0}));
  // The rectangle began at column -5, but clearing is cut to the image, so nothing is made left of
  // the origin.
  EXPECT_EQ(image.TileIndex(-1, 0), nullptr);
  // Clearing painted pixels restores the background inside only.
  image.SetTiledPixel(ZcCmyk32Pixel{9, 9, 9, 9}, 10, 10);
  image.SetTiledPixel(ZcCmyk32Pixel{9, 9, 9, 9}, 11, 10);
  // Equal bounds name a single pixel, so the neighbour at column 11 must keep its 9.
  image.ClearRect(ZcRect(10, 10, 10, 10));
  EXPECT_EQ(image.GetTiledPixel(10, 10).k, 255);
  EXPECT_EQ(image.GetTiledPixel(11, 10).k, 9);
  // Rgb48 keeps its word order through the cleared background.
  ZcImageTiled<ZcRgb48Pixel> wide(4, 4);
  wide.ClearRect(ZcRect(0, 0, 3, 3));
  EXPECT_EQ(StoredBytes(wide.GetTiledPixel(2, 2)), StoredBytes(wide.Background()));
}

TEST(TiledRectsTest, AnAbsentSourceTileGivesTheSourcesBackground) {
  ZcImageTiled<ZcCmykaBytes> source(300, 300);
  ZcImageTiled<ZcCmykaBytes> image(300, 300);
  // This pixel differs from the background in every channel, so the check below shows that the
  // absent source tile was written over it and not skipped.
  image.SetTiledPixel(ZcCmykaBytes{1, 2, 3, 4, 5}, 3, 3);
  image.CopyRect(source, ZcRect(0, 0, 9, 9), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(3, 3)), (std::vector<uint8_t>{0, 0, 0, 255, 0}));
  EXPECT_NE(image.TileIndex(0, 0), nullptr);
}

TEST(TiledRectsTest, CopiesAcrossTileEdgesAtDifferentColumns) {
  ZcImageTiled<ZcRgb24Pixel> source(300, 140);
  ZcImageTiled<ZcRgb24Pixel> image(300, 140);
  Paint(source, 300, 140);
  // Source columns 120 .. 259 land at 125 .. 264: the source's tile edge at
  // destination column 133, the destination's at 128 and 256.
  image.CopyRect(source, ZcRect(120, 120, 259, 135), ZcPoint(125, 122), nullptr);
  for (int32_t y = 0; y < 140; ++y) {
    for (int32_t x = 0; x < 300; ++x) {
      // The shift is 5 columns and 2 rows, so source rows 120 to 135 land at 122 to 137. The
      // source's tile edge at row 128 falls on destination row 130, and its edge at column 256 on
      // destination column 261.
      const bool inside = x >= 125 && x <= 264 && y >= 122 && y <= 137;
      const ZcRgb24Pixel expected = inside ? Colour(x - 5, y - 2) : ZcRgb24Pixel{0, 0, 0};
      ASSERT_EQ(StoredBytes(image.GetTiledPixel(x, y)), StoredBytes(expected)) << x << ", " << y;
    }
  }
  // A source rectangle reaching left of the source starts where it begins.
  ZcImageTiled<ZcRgb24Pixel> cut(40, 4);
  // Cutting five columns off the source moves the destination's start by five as well, from 10 to
  // 15.
  cut.CopyRect(source, ZcRect(-5, 0, 20, 0), ZcPoint(10, 0), nullptr);
  EXPECT_EQ(cut.GetTiledPixel(14, 0).red, 0);
  EXPECT_EQ(StoredBytes(cut.GetTiledPixel(15, 0)), StoredBytes(Colour(0, 0)));
}

TEST(TiledRectsTest, OtherClassesConvertThroughOneForm) {
  // A deep image reads an 8-bit source through floats, as the typed one does.
  ZcTypedImage<ZcRgba32Pixel> bytes(4, 4);
  ZcRgba32Pixel value;
  value.red = 200;
  value.green = 7;
  value.alpha = 99;
  bytes.PutPixelRgba32(value, 1, 1);
  ZcTypedImage<ZcRgba64Pixel> reference(4, 4);
  reference.CopyRect(bytes, ZcRect(0, 0, 3, 3), ZcPoint(0, 0), nullptr);
  ZcImageTiled<ZcRgba64Pixel> wide(4, 4);
  wide.CopyRect(bytes, ZcRect(0, 0, 3, 3), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(tiled_test::FirstDifference(reference, wide), "");
  // An 8-bit value v widens to v * 257, which takes 255 to 65535 and 200 to 51400.
  EXPECT_EQ(wide.GetPixelRgba64(1, 1).red, 200 * 257);
  // Alpha images take only the source's alpha.
  ZcImageTiled<ZcAlpha8Pixel> alpha(4, 4);
  ZcTypedImage<ZcRgba32Pixel> colours(4, 4);
  ZcRgba32Pixel half;
  half.red = 255;
  half.alpha = 128;
  colours.PutPixelRgba32(half, 2, 2);
  alpha.CopyRect(colours, ZcRect(0, 0, 3, 3), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(alpha.GetPixelAlpha8(2, 2), 128);
}

// A copy within one image is exact whichever way it moves, as the typed
// image's.
TEST(TiledRectsTest, SelfCopiesMatchTheTypedImageInEveryDirection) {
  // Source and destination overlap in these cases, so a pixel overwritten before it is read would
  // spread: moving right by one in plain left-to-right order would repeat column 0 along the row.
  const struct {
    ZcRect source;
    ZcPoint destination;
  } cases[] = {
      {ZcRect(0, 0, 200, 130), ZcPoint(1, 0)},     {ZcRect(0, 0, 200, 130), ZcPoint(0, 1)},
      {ZcRect(5, 5, 250, 135), ZcPoint(0, 2)},     {ZcRect(3, 3, 250, 135), ZcPoint(0, 3)},
      {ZcRect(0, 0, 250, 135), ZcPoint(130, 3)},   {ZcRect(120, 2, 259, 135), ZcPoint(0, 0)},
      {ZcRect(10, 10, 140, 130), ZcPoint(11, 9)},  {ZcRect(10, 10, 140, 130), ZcPoint(9, 11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.destination.x) + ", " + std::to_string(c.destination.y));
    // Both images are made afresh for each case, because a self copy alters its own source.
    ZcImageTiled<ZcRgb24Pixel> tiled(260, 140);
    ZcTypedImage<ZcRgb24Pixel> typed(260, 140);
    Paint(tiled, 260, 140);
    Paint(typed, 260, 140);
    tiled.CopyRect(tiled, c.source, c.destination, nullptr);
    typed.CopyRect(typed, c.source, c.destination, nullptr);
    EXPECT_EQ(tiled_test::FirstDifference(typed, tiled), "");
  }
}

}  // namespace
