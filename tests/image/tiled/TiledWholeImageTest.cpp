// What the drawing, whole-image, resize and rotation operations do to the
// tile store, and the exact cases of each on tiled images. Their pixels
// against the typed image's are in TiledDifferentialTest.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "image/core/ZcNamedColors.h"
#include "tests/image/tiled/IndexedTestSupport.h"
#include "tests/image/tiled/TiledTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using indexed_test::Bgra;

constexpr double kPi = 3.141592653589793;
const ZcRgbaFloats kOpaqueRed(1.0f, 0.0f, 0.0f, 1.0f);
const ZcRgbaFloats kZero(0.0f, 0.0f, 0.0f, 0.0f);

// The number of tiles present in the image's store.
template <typename P>
uint32_t TilesOf(const ZcImageTiled<P>& image) {
  uint32_t count = 0;
  for (uint32_t n = 0; n < image.Tiles().SlotCount(); ++n) count += image.Tiles().Slot(n) != nullptr ? 1 : 0;
  return count;
}

// Whether every tile meeting the image's extent is present.
template <typename P>
bool EveryTileOfTheExtent(const ZcImageTiled<P>& image) {
  int32_t width = 0;
  int32_t height = 0;
  const_cast<ZcImageTiled<P>&>(image).GetSize(width, height);
  for (int32_t y = 0; y < height; y += ZcTileStore::kTileSize) {
    for (int32_t x = 0; x < width; x += ZcTileStore::kTileSize) {
      if (image.TileIndex(x, y) == nullptr) return false;
    }
  }
  return true;
}

// A tiled Rgba32 image whose pixel (x, y) is (x, y, x + y, 255) in blue,
// green, red and alpha (the low bytes).
ZcPtr<ZcImageTiled<ZcRgba32Pixel>> Numbered(int32_t width, int32_t height) {
  auto image = ZcPtr<ZcImageTiled<ZcRgba32Pixel>>::Adopt(new ZcImageTiled<ZcRgba32Pixel>(width, height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const auto at = [](int32_t v) { return static_cast<uint8_t>(v); };
      image->SetTiledPixel(Bgra(at(x), at(y), at(x + y), 255), x, y);
    }
  }
  return image;
}

bool SamePixel(const ZcRgba32Pixel& a, const ZcRgba32Pixel& b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red && a.alpha == b.alpha;
}

TEST(TiledWholeImageTest, FillRegionOfZeroFreesTheTilesOnlyOverTheWholeImage) {
  ZcImageTiled<ZcRgba32Pixel> image(300, 300);
  image.FillRegion(kOpaqueRed);
  EXPECT_EQ(TilesOf(image), 9u);
  image.FillRegion(kZero);
  EXPECT_EQ(TilesOf(image), 0u);
  // One pixel smaller: the region's tiles are made and hold the zero colour.
  image.SetRegion(ZcRect(0, 0, 298, 299));
  image.FillRegion(kZero);
  EXPECT_EQ(TilesOf(image), 9u);
  EXPECT_EQ(tiled_test::StoredBytes(image.GetTiledPixel(298, 299)), (std::vector<uint8_t>{0, 0, 0, 0}));
  // A region beyond the image fills only its part inside.
  ZcImageTiled<ZcGray8Pixel> grey(100, 100);
  grey.SetRegion(ZcRect(-50, 90, 500, 500));
  grey.FillRegion(kOpaqueRed);
  EXPECT_EQ(grey.GetContentBounds(), ZcRect(0, 0, 127, 127));
  // A small filled rectangle makes the one tile it falls in.
  ZcImageTiled<ZcRgba32Pixel> small(300, 300);
  small.FillRectAliased(ZcRect(0, 0, 2, 1), kOpaqueRed, 1, 0, nullptr);
  EXPECT_EQ(TilesOf(small), 1u);
}

TEST(TiledWholeImageTest, ScrollMovesTheContentAndFillsWhatItUncovers) {
  ZcImageTiled<ZcRgba32Pixel> untouched(300, 300);
  untouched.Scroll(ZcPoint(0, 0));
  EXPECT_EQ(TilesOf(untouched), 0u);

  const struct {
    ZcPoint offset;
    int32_t firstFilled;
    int32_t lastFilled;
  } cases[] = {{ZcPoint(3, 0), 0, 2}, {ZcPoint(-3, 0), 7, 9}};
  for (const auto& c : cases) {
    auto image = Numbered(10, 4);
    image->Scroll(c.offset);
    for (int32_t x = 0; x < 10; ++x) {
      const ZcRgba32Pixel pixel = image->GetTiledPixel(x, 2);
      if (x >= c.firstFilled && x <= c.lastFilled) {
        // The alpha write of 0: transparent white.
        EXPECT_TRUE(SamePixel(pixel, Bgra(255, 255, 255, 0))) << c.offset.x << " at " << x;
      } else {
        EXPECT_EQ(pixel.blue, x - c.offset.x) << c.offset.x << " at " << x;
      }
    }
  }
  // Every pixel is written: the whole extent's tiles are made.
  ZcImageTiled<ZcGray8Pixel> blank(200, 300);
  blank.Scroll(ZcPoint(1, 1));
  EXPECT_TRUE(EveryTileOfTheExtent(blank));
}

TEST(TiledWholeImageTest, InvertFlipAndHalfTurn) {
  auto image = Numbered(5, 3);
  auto original = Numbered(5, 3);
  image->Invert();
  EXPECT_TRUE(SamePixel(image->GetTiledPixel(1, 2), Bgra(254, 253, 252, 255)));
  image->Invert();
  EXPECT_EQ(tiled_test::FirstDifference(*original, *image), "");

  // The wide type inverts at 8-bit precision: high and low bytes agree.
  ZcImageTiled<ZcRgba64Pixel> wide(3, 3);
  ZcRgba64Pixel seeded;
  seeded.red = 0x1234;
  seeded.green = 0xABCD;
  seeded.blue = 0x00FF;
  seeded.alpha = 0x8001;
  wide.SetTiledPixel(seeded, 1, 1);
  for (int pass = 0; pass < 2; ++pass) {
    wide.Invert();
    const ZcRgba64Pixel p = wide.GetTiledPixel(1, 1);
    for (const uint16_t channel : {p.red, p.green, p.blue, p.alpha}) EXPECT_EQ(channel >> 8, channel & 0xFF);
  }

  // Unknown codes do nothing and make no tile.
  ZcImageTiled<ZcRgba32Pixel> blank(300, 300);
  blank.Flip('x');
  blank.RotateQuarter('q');
  EXPECT_EQ(TilesOf(blank), 0u);

  image->Flip('h');
  EXPECT_EQ(image->GetTiledPixel(2, 1).blue, 2);  // the middle column stays
  EXPECT_EQ(image->GetTiledPixel(0, 1).blue, 4);
  image->Flip('h');
  image->Flip('v');
  EXPECT_EQ(image->GetTiledPixel(3, 0).green, 2);
  EXPECT_EQ(image->GetTiledPixel(3, 1).green, 1);

  auto turned = Numbered(3, 3);
  turned->RotateQuarter('a');
  EXPECT_TRUE(SamePixel(turned->GetTiledPixel(2, 1), Bgra(0, 1, 1, 255)));
  EXPECT_TRUE(SamePixel(turned->GetTiledPixel(2, 2), Bgra(0, 0, 0, 255)));
  EXPECT_TRUE(SamePixel(turned->GetTiledPixel(1, 1), Bgra(1, 1, 2, 255)));
  turned->RotateQuarter('a');
  EXPECT_EQ(tiled_test::FirstDifference(*Numbered(3, 3), *turned), "");
}

TEST(TiledWholeImageTest, QuarterTurnsGiveTheTurnedSizeAndResetTheRegion) {
  const struct {
    char code;
    // Where the old pixel (x, y) of a 4 x 3 image lands in the 3 x 4 turn.
    int32_t (*newX)(int32_t x, int32_t y);
    int32_t (*newY)(int32_t x, int32_t y);
  } cases[] = {
      {'r', [](int32_t, int32_t y) { return 2 - y; }, [](int32_t x, int32_t) { return x; }},
      {'l', [](int32_t, int32_t y) { return y; }, [](int32_t x, int32_t) { return 3 - x; }},
  };
  for (const auto& c : cases) {
    auto image = Numbered(4, 3);
    image->SetRegion(ZcRect(1, 1, 2, 2));
    image->SetTiledPixel(Bgra(9, 9, 9, 9), 500, 500);  // outside the extent
    image->RotateQuarter(c.code);
    EXPECT_EQ(image->GetSizePoint(), ZcPoint(3, 4)) << c.code;
    EXPECT_EQ(image->GetRegion(), ZcRect(0, 0, 2, 3)) << c.code;
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 4; ++x) {
        const ZcRgba32Pixel pixel = image->GetTiledPixel(c.newX(x, y), c.newY(x, y));
        EXPECT_EQ(pixel.blue, x) << c.code;
        EXPECT_EQ(pixel.green, y) << c.code;
      }
    }
    // Only the turned picture's tiles are kept.
    EXPECT_EQ(TilesOf(*image), 1u) << c.code;
  }
}

TEST(TiledWholeImageTest, ContentHashSamplesAGridAndEndsForSmallImages) {
  const struct {
    int32_t width;
    int32_t height;
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
  } cases[] = {
      {5, 5, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
      {10, 10, {0, 2, 4, 6, 8}, {0, 2, 4, 6, 8}},
      {1, 1, {0}, {0}},
      {3, 2, {0, 1, 2}, {0, 1}},
      {11, 4, {0, 2, 4, 6, 8, 10}, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    auto image = Numbered(c.width, c.height);
    uint32_t expected = ((2u * static_cast<uint32_t>(c.width)) ^ static_cast<uint32_t>(c.height)) +
                        static_cast<uint32_t>(c.height);
    for (const int32_t y : c.rows) {
      for (const int32_t x : c.columns) {
        const uint32_t v = indexed_test::Packed(image->GetPixelRgba32(x, y));
        expected = (expected ^ v) + v;
      }
    }
    EXPECT_EQ(image->ContentHash(), static_cast<int32_t>(expected)) << c.width << " x " << c.height;
  }
}

// One resize of a 100 x 100 tiled Rgba32 image whose pixels (the numbered
// ones) are all written.
struct ResizeCase {
  const char* name;
  ZcRect region;
  int32_t width;
  int32_t height;
  bool keep;
  uint8_t mode;
  ZcRgbaFloats fill;
  ZcPoint size;
  ZcRect regionAfter;
  uint32_t tiles;  // present afterwards
};

TEST(TiledWholeImageTest, ResizeKeepsTheTilesAndChangesTheExtent) {
  const ZcRect whole(0, 0, 99, 99);
  const ResizeCase cases[] = {
      {"below 1", whole, 0, -5, false, 9, ColorClearWhite, ZcPoint(1, 1), ZcRect(0, 0, 0, 0), 1},
      {"same size", ZcRect(3, 4, 5, 6), 100, 100, true, 1, kOpaqueRed, ZcPoint(100, 100), ZcRect(3, 4, 5, 6), 1},
      {"region inside", ZcRect(10, 10, 49, 49), 40, 40, false, 9, kOpaqueRed, ZcPoint(40, 40),
       ZcRect(10, 10, 39, 39), 1},
      {"whole region", whole, 40, 40, false, 9, kOpaqueRed, ZcPoint(40, 40), ZcRect(0, 0, 39, 39), 1},
      {"region to the edges", ZcRect(5, 5, 99, 99), 200, 200, false, 9, kOpaqueRed, ZcPoint(200, 200),
       ZcRect(5, 5, 199, 199), 1},
      {"no-fill growth", whole, 300, 200, true, 9, ColorClearWhite, ZcPoint(300, 200), whole, 1},
      {"no-fill growth of the width", whole, 150, 100, true, 9, ColorClearWhite, ZcPoint(150, 100), whole, 1},
      {"near transparent white", whole, 300, 200, true, 9, ZcRgbaFloats(1.0f, 0.999995f, 1.0f, 0.000005f),
       ZcPoint(300, 200), whole, 1},
      {"wider and lower", whole, 150, 80, true, 9, ColorClearWhite, ZcPoint(150, 80), ZcRect(0, 0, 149, 79), 2},
      {"opaque growth", whole, 300, 200, true, 9, kOpaqueRed, ZcPoint(300, 200), ZcRect(0, 0, 299, 199), 6},
      {"opaque growth, region inside", ZcRect(0, 0, 98, 99), 300, 200, true, 9, kOpaqueRed, ZcPoint(300, 200),
       ZcRect(0, 0, 98, 99), 1},
      {"crop", whole, 60, 50, true, 9, kOpaqueRed, ZcPoint(60, 50), ZcRect(0, 0, 59, 49), 1},
      {"scaled", whole, 200, 200, true, 1, kOpaqueRed, ZcPoint(200, 200), ZcRect(0, 0, 199, 199), 4},
  };
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = Numbered(100, 100);
    image->SetRegion(c.region);
    image->Resize(c.width, c.height, c.keep, c.mode, c.fill);
    EXPECT_EQ(image->GetSizePoint(), c.size);
    EXPECT_EQ(image->GetRegion(), c.regionAfter);
    EXPECT_EQ(TilesOf(*image), c.tiles);
  }
}

TEST(TiledWholeImageTest, ResizeFillsScalesOrShowsWhatTheTilesHold) {
  // No-fill growth: inside a present tile the stored pixels show, elsewhere
  // the background.
  auto image = Numbered(100, 100);
  image->SetTiledPixel(Bgra(1, 2, 3, 4), 110, 110);
  image->Resize(300, 200, true, 9, ColorClearWhite);
  EXPECT_TRUE(SamePixel(image->GetPixelRgba32(110, 110), Bgra(1, 2, 3, 4)));
  EXPECT_TRUE(SamePixel(image->GetPixelRgba32(250, 150), Bgra(0, 0, 0, 0)));

  // Not growing in both directions: the new columns take the colour.
  image = Numbered(100, 100);
  image->Resize(150, 80, true, 9, ColorClearWhite);
  EXPECT_TRUE(SamePixel(image->GetPixelRgba32(140, 10), Bgra(255, 255, 255, 0)));
  EXPECT_EQ(image->GetPixelRgba32(99, 79).blue, 99);

  // An opaque colour paints both strips when the region reached the edges.
  image = Numbered(100, 100);
  image->Resize(300, 200, true, 9, kOpaqueRed);
  for (const ZcPoint& p : {ZcPoint(100, 0), ZcPoint(299, 199), ZcPoint(0, 100), ZcPoint(99, 150)}) {
    EXPECT_TRUE(SamePixel(image->GetPixelRgba32(p.x, p.y), Bgra(0, 0, 255, 255))) << p.x << "," << p.y;
  }
  EXPECT_EQ(image->GetPixelRgba32(99, 99).blue, 99);

  // Shrinking keeps the tiles: growing back shows the old pixels.
  image = Numbered(300, 200);
  image->Resize(100, 100, false, 9, ColorClearWhite);
  image->Resize(300, 200, false, 9, ColorClearWhite);
  EXPECT_EQ(image->GetPixelRgba32(250, 150).blue, 250 % 256);
  EXPECT_EQ(image->GetPixelRgba32(250, 150).green, 150);

  // Mode 1 fills the region, then scales the old content over it: the left
  // half red, the right half blue, twice as large.
  image = ZcPtr<ZcImageTiled<ZcRgba32Pixel>>::Adopt(new ZcImageTiled<ZcRgba32Pixel>(100, 100));
  image->FillRectAliased(ZcRect(0, 0, 49, 99), kOpaqueRed, 1, 0, nullptr);
  image->FillRectAliased(ZcRect(50, 0, 99, 99), ZcRgbaFloats(0.0f, 0.0f, 1.0f, 1.0f), 1, 0, nullptr);
  image->Resize(200, 200, true, 1, ZcRgbaFloats(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(image->GetPixelRgba32(20, 150).red, 255);
  EXPECT_EQ(image->GetPixelRgba32(180, 150).blue, 255);

  // Modes that draw nothing leave the region filled.
  for (const uint8_t mode : {6, 8, 10, 200}) {
    image = Numbered(100, 100);
    image->Resize(200, 200, true, mode, ZcRgbaFloats(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(SamePixel(image->GetPixelRgba32(10, 10), Bgra(0, 255, 0, 255))) << int(mode);
    EXPECT_TRUE(SamePixel(image->GetPixelRgba32(150, 150), Bgra(0, 255, 0, 255))) << int(mode);
  }

  // The zero fill over the whole region frees every tile before scaling,
  // those beyond the extent too.
  image = Numbered(100, 100);
  image->SetTiledPixel(Bgra(1, 1, 1, 1), 600, 600);
  image->Resize(50, 50, true, 1, kZero);
  EXPECT_EQ(image->TileIndex(600, 600), nullptr);
  EXPECT_EQ(image->GetPixelRgba32(10, 10).alpha, 255);
}

// One turn with growth and the size it gives.
struct TurnCase {
  int32_t width;
  int32_t height;
  double angle;
  ZcPoint size;
};

TEST(TiledWholeImageTest, RotationGrowsToTheTurnedBoxAndMakesEveryTile) {
  const TurnCase cases[] = {
      {200, 100, 0.5235987755982988, ZcPoint(224, 187)}, {100, 60, kPi / 2, ZcPoint(61, 101)},
      {100, 60, kPi, ZcPoint(101, 61)},                  {100, 60, 2 * kPi, ZcPoint(101, 61)},
      {100, 60, kPi / 4, ZcPoint(114, 114)},             {640, 480, kPi / 6, ZcPoint(795, 736)},
      {7, 3, kPi / 4, ZcPoint(8, 8)},                     {1, 1, kPi / 2, ZcPoint(2, 2)},
      {100, 100, 1e-6, ZcPoint(101, 101)},
  };
  for (const TurnCase& c : cases) {
    ZcImageTiled<ZcGray8Pixel> image(c.width, c.height);
    image.RotateByAngle(c.angle, false, true, ColorClearWhite);
    EXPECT_EQ(image.GetSizePoint(), c.size) << c.width << " x " << c.height << " by " << c.angle;
    EXPECT_TRUE(EveryTileOfTheExtent(image)) << c.width << " x " << c.height << " by " << c.angle;
  }
  // Too small an angle changes nothing and makes no tile.
  ZcImageTiled<ZcGray8Pixel> still(100, 100);
  still.RotateByAngle(5e-8, true, true, ColorClearWhite);
  EXPECT_EQ(still.GetSizePoint(), ZcPoint(100, 100));
  EXPECT_EQ(TilesOf(still), 0u);
  // Without growth the size stays and the uncovered corners take the fill.
  auto kept = Numbered(100, 60);
  kept->RotateByAngle(0.5, false, false, kOpaqueRed);
  EXPECT_EQ(kept->GetSizePoint(), ZcPoint(100, 60));
  EXPECT_TRUE(SamePixel(kept->GetTiledPixel(0, 0), Bgra(0, 0, 255, 255)));
}

TEST(TiledWholeImageTest, ATinyTurnShiftsByHalfAPixel) {
  // Nearest: the grown image reads columns 0 and 1 from column 0.
  auto nearest = Numbered(100, 100);
  nearest->RotateByAngle(1e-6, false, true, kOpaqueRed);
  ASSERT_EQ(nearest->GetSizePoint(), ZcPoint(101, 101));
  EXPECT_EQ(nearest->GetTiledPixel(0, 50).blue, 0);
  EXPECT_EQ(nearest->GetTiledPixel(1, 50).blue, 0);
  EXPECT_EQ(nearest->GetTiledPixel(2, 50).blue, 1);
  // Bilinear: the outer ring lies outside the source and takes the fill.
  auto bilinear = Numbered(100, 100);
  bilinear->RotateByAngle(1e-6, true, true, kOpaqueRed);
  for (const ZcPoint& p : {ZcPoint(0, 50), ZcPoint(100, 50), ZcPoint(50, 0), ZcPoint(50, 100)}) {
    EXPECT_TRUE(SamePixel(bilinear->GetTiledPixel(p.x, p.y), Bgra(0, 0, 255, 255))) << p.x << "," << p.y;
  }
  EXPECT_EQ(bilinear->GetTiledPixel(50, 50).alpha, 255);
  EXPECT_NE(bilinear->GetTiledPixel(50, 50).red, 255);
}

TEST(TiledWholeImageTest, FillValuesPerType) {
  ZcImageTiled<ZcGray8Pixel> grey(20, 20);
  grey.RotateByAngle(0.7, false, false, ColorClearWhite);
  EXPECT_EQ(grey.GetTiledPixel(0, 0).grey, 255);
  ZcImageTiled<ZcAlpha8Pixel> alpha(20, 20);
  alpha.FillRegion(kOpaqueRed);
  alpha.RotateByAngle(0.7, false, false, ColorClearWhite);
  EXPECT_EQ(alpha.GetTiledPixel(0, 0).alpha, 0);

  // The drawing colour per type: mid grey.
  const ZcRgbaFloats mid(0.5f, 0.5f, 0.5f, 1.0f);
  ZcImageTiled<ZcGray8Pixel> gray8(4, 4);
  ZcImageTiled<ZcRgb24Pixel> rgb24(4, 4);
  ZcImageTiled<ZcRgba32Pixel> rgba32(4, 4);
  gray8.FillRegion(mid);
  rgb24.FillRegion(mid);
  rgba32.FillRegion(mid);
  EXPECT_EQ(gray8.GetTiledPixel(1, 1).grey, 127);
  EXPECT_EQ(rgb24.GetTiledPixel(1, 1).green, 127);
  EXPECT_EQ(rgba32.GetTiledPixel(1, 1).green, 128);
}

// The pixels of a 10 x 10 image on opaque black that a drawing changed.
using TiledPixelSet = std::set<std::pair<int32_t, int32_t>>;
template <typename Draw>
TiledPixelSet DrawnOnTiles(Draw draw) {
  ZcImageTiled<ZcRgba32Pixel> image(10, 10);
  image.FillRegion(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f));
  draw(image);
  TiledPixelSet changed;
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      if (image.GetTiledPixel(x, y).red != 0) changed.insert({x, y});
    }
  }
  return changed;
}

TiledPixelSet PixelsIn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TiledPixelSet out;
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) out.insert({x, y});
  }
  return out;
}

TEST(TiledWholeImageTest, AliasedAndPolygonDrawingPaintTheirPixels) {
  const ZcRgbaFloats white(1.0f, 1.0f, 1.0f, 1.0f);
  // A frame by exclusive-or combines each side's pixels once, so the
  // corners (on two sides) keep their value; through a cleared mask every
  // frame pixel is combined once.
  ZcImageTiled<ZcGray8Pixel> frame(10, 10);
  frame.FillRectAliased(ZcRect(1, 1, 5, 4), white, 0, 1, nullptr);
  EXPECT_EQ(frame.GetTiledPixel(1, 1).grey, 0);
  EXPECT_EQ(frame.GetTiledPixel(5, 4).grey, 0);
  EXPECT_EQ(frame.GetTiledPixel(3, 1).grey, 255);
  EXPECT_EQ(frame.GetTiledPixel(5, 2).grey, 255);
  EXPECT_EQ(frame.GetTiledPixel(3, 2).grey, 0);
  ZcTypedImage<ZcAlpha8Pixel> once(10, 10);
  once.Clear();
  ZcImageTiled<ZcGray8Pixel> masked(10, 10);
  masked.FillRectAliased(ZcRect(1, 1, 5, 4), white, 0, 1, &once);
  EXPECT_EQ(masked.GetTiledPixel(1, 1).grey, 255);
  EXPECT_EQ(masked.GetTiledPixel(5, 4).grey, 255);

  // Ellipses, row by row: the outline and the fill of (0, 0, 4, 4), the
  // outline of (0, 0, 6, 3).
  const auto rows = [](const std::vector<std::vector<int32_t>>& columns) {
    TiledPixelSet out;
    for (size_t y = 0; y < columns.size(); ++y) {
      for (const int32_t x : columns[y]) out.insert({x, static_cast<int32_t>(y)});
    }
    return out;
  };
  const struct {
    ZcRect rect;
    int32_t filled;
    TiledPixelSet expected;
  } ellipses[] = {
      {ZcRect(0, 0, 4, 4), 0, rows({{1, 2, 3}, {0, 1, 3, 4}, {0, 4}, {0, 1, 3, 4}, {1, 2, 3}})},
      {ZcRect(0, 0, 4, 4), 1, rows({{1, 2, 3}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {1, 2, 3}, {1, 2}})},
      {ZcRect(0, 0, 6, 3), 0, rows({{1, 2, 3, 4, 5}, {0, 1, 5, 6}, {0, 1, 5, 6}, {1, 2, 3, 4, 5}})},
  };
  for (const auto& e : ellipses) {
    EXPECT_EQ(DrawnOnTiles([&](ZcImage& image) { image.DrawEllipseAliased(e.rect, white, e.filled, 0, nullptr); }),
              e.expected)
        << e.rect.right << " x " << e.rect.bottom << " filled " << e.filled;
  }

  // Lines paint both end points, one pixel per column.
  const std::pair<ZcPoint, ZcPoint> lines[] = {{ZcPoint(0, 0), ZcPoint(9, 3)}, {ZcPoint(9, 0), ZcPoint(0, 3)}};
  for (const auto& ends : lines) {
    const TiledPixelSet line = DrawnOnTiles([&](ZcImage& image) {
      image.DrawLineAliased(ends.first, ends.second, white, 0, false, nullptr, 0);
    });
    EXPECT_EQ(line.size(), 10u);
    EXPECT_EQ(line.count({ends.first.x, ends.first.y}), 1u);
    EXPECT_EQ(line.count({ends.second.x, ends.second.y}), 1u);
  }

  // The hard fill of the closed square paints columns 0..4 of rows 0..3.
  const std::vector<ZcPoint> square = {ZcPoint(0, 0), ZcPoint(4, 0), ZcPoint(4, 4), ZcPoint(0, 4), ZcPoint(0, 0)};
  const auto polygon = [&](bool fill, float softness, bool clamp) {
    return [=, &square](ZcImage& image) {
      image.FillPolygonAATyped(static_cast<uint32_t>(square.size()), square.data(), white, fill, false, false, clamp,
                               false, 0, softness, nullptr, nullptr);
    };
  };
  EXPECT_EQ(DrawnOnTiles(polygon(true, 0.0f, false)), PixelsIn(0, 0, 4, 3));
  // The outline: every side, the clip box's border included.
  TiledPixelSet outline = PixelsIn(0, 0, 4, 4);
  for (const auto& p : PixelsIn(1, 1, 3, 3)) outline.erase(p);
  EXPECT_EQ(DrawnOnTiles(polygon(false, 0.0f, false)), outline);

  // Feathered with softness 2: row 2 at opacities 0.5, 1, 0.5, 0.
  ZcImageTiled<ZcRgba32Pixel> soft(10, 10);
  soft.FillRegion(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f));
  polygon(true, 2.0f, false)(soft);
  EXPECT_EQ(soft.GetTiledPixel(0, 2).red, 0);
  EXPECT_EQ(soft.GetTiledPixel(1, 2).red, 127);
  EXPECT_EQ(soft.GetTiledPixel(2, 2).red, 255);
  EXPECT_EQ(soft.GetTiledPixel(3, 2).red, 127);
  EXPECT_EQ(soft.GetTiledPixel(4, 2).red, 0);

  // Clamped to the image, a segment beyond it runs corner to corner.
  ZcImageTiled<ZcGray8Pixel> wide(20, 10);
  const ZcPoint beyond[] = {ZcPoint(-10, 0), ZcPoint(25, 15)};
  wide.FillPolygonAATyped(2, beyond, white, false, false, false, true, false, 0, 0.0f, nullptr, nullptr);
  EXPECT_EQ(wide.GetTiledPixel(0, 0).grey, 255);
  EXPECT_EQ(wide.GetTiledPixel(19, 9).grey, 255);
  // No point draws nothing and makes no tile.
  ZcImageTiled<ZcGray8Pixel> none(300, 300);
  none.FillPolygonAATyped(0, beyond, white, true, false, false, false, true, 0, 0.0f, nullptr, nullptr);
  EXPECT_EQ(TilesOf(none), 0u);
}

}  // namespace
