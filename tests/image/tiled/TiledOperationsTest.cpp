// What the composition, transfer, matte and field operations do to the tile
// store itself: which tiles they make, copy or free. Their pixels inside the
// image are the typed image's (TiledDifferentialTest).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <type_traits>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/tiled/ZcTiledIndexedImage.h"
#include "tests/image/tiled/IndexedTestSupport.h"
#include "tests/image/tiled/TiledTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using tiled_test::StoredBytes;

// The bytes of the Rgba32 pixel of blue, green, red and alpha.
std::vector<uint8_t> OperationsBytes(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
  return std::vector<uint8_t>{blue, green, red, alpha};
}

// The number of tiles present in the image's store.
template <typename P>
uint32_t PresentTiles(const ZcImageTiled<P>& image) {
  uint32_t count = 0;
  for (uint32_t n = 0; n < image.Tiles().SlotCount(); ++n) count += image.Tiles().Slot(n) != nullptr ? 1 : 0;
  return count;
}

// Paints every 16th row of a 300 × 300 source in random pixels: each of its
// nine tiles present.
template <typename P>
void PaintEverySixteenthRow(ZcImageTiled<P>& source, std::mt19937& random) {
  for (int32_t y = 5; y < 300; y += 16) {
    for (int32_t x = 0; x < 300; ++x) source.SetTiledPixel(tiled_test::RandomPixel<P>(random), x, y);
  }
}

TEST(TiledOperationsTest, OperationsThatWriteNothingMakeNoTile) {
  ZcImageTiled<ZcRgba32Pixel> image(300, 300);
  ZcTypedImage<ZcRgba32Pixel> clear(100, 100);
  clear.Clear();
  ZcTypedImage<ZcAlpha8Pixel> emptyMask(100, 100);
  emptyMask.Clear();
  ZcTypedImage<ZcRgba32Pixel> opaque(100, 100);
  opaque.FillRegion(ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f));
  const ZcRect all(0, 0, 99, 99);
  const ZcRect miss(1000, 1000, 1100, 1100);
  image.CompositeRect(clear, all, ZcPoint(0, 0), nullptr);
  image.CompositeImage(&opaque, all, ZcPoint(0, 0), 0.0f, nullptr);
  image.CompositeImage(&opaque, all, ZcPoint(0, 0), 1.0f, &miss);
  image.BlendAtPoint(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), &emptyMask, all, ZcPoint(0, 0), 1.0f, nullptr);
  image.ResampleRect(opaque, all, ZcRect(0, 0, 199, 199), 6, nullptr);
  image.BlendRect(&opaque, all, ZcRect(0, 0, 199, 199), 1.0f, 8, nullptr);
  const ZcRect beyond(-300, -300, -1, 500);
  image.MatteRect(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), &beyond);
  EXPECT_EQ(PresentTiles(image), 0u);
}

TEST(TiledOperationsTest, WritesMakeTheTilesOfThePixelsTheyTouch) {
  ZcImageTiled<ZcRgb24Pixel> image(300, 300);
  ZcImageTiled<ZcRgb24Pixel> other(300, 300);
  // A swap over absent tiles stores the background both ways and makes
  // every tile it touches on both sides.
  image.SwapRect(other, ZcPoint(125, 0), ZcRect(0, 0, 9, 9));
  EXPECT_EQ(PresentTiles(image), 1u);
  EXPECT_EQ(PresentTiles(other), 2u);
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(5, 5)), StoredBytes(image.Background()));
  EXPECT_EQ(StoredBytes(other.GetTiledPixel(135, 5)), StoredBytes(other.Background()));
  // A matte beyond the image makes only the tiles inside it.
  ZcImageTiled<ZcRgba32Pixel> matte(100, 100);
  const ZcRect beyond(-200, -200, 500, 500);
  matte.MatteRect(ZcRgbaFloats(0.0f, 0.0f, 1.0f, 1.0f), &beyond);
  EXPECT_EQ(PresentTiles(matte), 1u);
  EXPECT_EQ(StoredBytes(matte.GetPixelRgba32(99, 99)), OperationsBytes(255, 0, 0, 255));
  // Mixing at weight 0 still writes the area both images share.
  ZcImageTiled<ZcRgba32Pixel> small(100, 50);
  ZcTypedImage<ZcRgba32Pixel> tall(60, 80);
  small.CopyPixelsFrom(tall, 0.0f);
  EXPECT_EQ(small.GetContentBounds(), ZcRect(0, 0, 127, 127));
  // At weight 1 the shared area (0, 0, 59, 49) takes the other image.
  tall.FillRegion(ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f));
  small.CopyPixelsFrom(tall, 1.0f);
  EXPECT_EQ(StoredBytes(small.GetPixelRgba32(59, 49)), OperationsBytes(0, 0, 255, 255));
  EXPECT_EQ(StoredBytes(small.GetPixelRgba32(60, 49)), OperationsBytes(0, 0, 0, 0));
  EXPECT_EQ(StoredBytes(small.GetPixelRgba32(59, 50)), OperationsBytes(0, 0, 0, 0));
}

TEST(TiledOperationsTest, FieldMergesMakeTheTilesOfTheirRows) {
  const struct {
    int32_t height;
    bool field;
    uint32_t tiles;
  } cases[] = {{300, false, 9u}, {300, true, 9u}, {257, true, 6u}, {257, false, 9u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    ZcImageTiled<ZcGray8Pixel> image(300, c.height);
    ZcImageTiled<ZcGray8Pixel> source(300, c.height);
    image.MergeFieldRows(&source, c.field);
    EXPECT_EQ(PresentTiles(image), c.tiles);
  }
}

TEST(TiledOperationsTest, SelfSwapRotatesARow) {
  ZcImageTiled<ZcGray8Pixel> image(200, 1);
  for (int32_t x = 0; x <= 10; ++x) image.SetTiledPixel(ZcGray8Pixel{static_cast<uint8_t>(x)}, 125 + x, 0);
  image.SwapRect(image, ZcPoint(126, 0), ZcRect(125, 0, 134, 0));
  for (int32_t x = 0; x <= 10; ++x) EXPECT_EQ(image.GetTiledPixel(125 + x, 0).grey, (x + 1) % 11) << x;
}

TEST(TiledOperationsTest, AnAbsentSourceTileComposesAsTheSourcesBackground) {
  // The source's absent tiles read as transparent black and leave the
  // destination; its one present tile paints.
  ZcImageTiled<ZcRgba32Pixel> image(300, 10);
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 300; ++x) image.SetTiledPixel(indexed_test::Bgra(0, 255, 0, 255), x, y);
  }
  ZcImageTiled<ZcRgba32Pixel> source(300, 10);
  source.SetTiledPixel(indexed_test::Bgra(0, 0, 255, 255), 200, 0);
  image.CompositeImage(&source, ZcRect(0, 0, 299, 9), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(StoredBytes(image.GetPixelRgba32(5, 5)), OperationsBytes(0, 255, 0, 255));
  EXPECT_EQ(StoredBytes(image.GetPixelRgba32(200, 0)), OperationsBytes(0, 0, 255, 255));
  EXPECT_EQ(StoredBytes(image.GetPixelRgba32(201, 0)), OperationsBytes(0, 255, 0, 255));
  // A CMYK source's absent tile is its background (K 255, no alpha), not a
  // new tile's zero bytes: copied through the same class it stores K 255.
  ZcImageTiled<ZcCmykaBytes> inks(300, 10);
  ZcImageTiled<ZcCmykaBytes> empty(300, 10);
  inks.SwapRect(empty, ZcPoint(0, 0), ZcRect(0, 0, 0, 0));
  EXPECT_EQ(StoredBytes(inks.GetTiledPixel(0, 0)), (std::vector<uint8_t>{0, 0, 0, 255, 0}));
  EXPECT_EQ(StoredBytes(empty.GetTiledPixel(0, 0)), (std::vector<uint8_t>{0, 0, 0, 255, 0}));
  EXPECT_EQ(StoredBytes(inks.GetTiledPixel(1, 0)), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
}

template <typename P>
class TiledCompositeOverAbsentTest : public testing::Test {};
TYPED_TEST_SUITE(TiledCompositeOverAbsentTest, tiled_test::TiledPixelTypes);

// A source laid over an absent destination tile is laid over the background
// that every pixel of the tile reads as, not over the zero bytes of the tile
// the write makes: the result is the typed image's holding the background.
// The area covers the destination and crosses tile edges at other columns
// on the two sides.
TYPED_TEST(TiledCompositeOverAbsentTest, EveryPixelIsLaidOverTheBackground) {
  using P = TypeParam;
  std::mt19937 random(127);
  ZcImageTiled<P> tiledSource(300, 3);
  ZcTypedImage<P> typedSource(300, 3);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 300; ++x) {
      const P pixel = tiled_test::RandomPixel<P>(random);
      tiledSource.SetTiledPixel(pixel, x, y);
      typedSource.PutPixel(pixel, x, y);
    }
  }
  for (const float opacity : {1.0f, 0.5f}) {
    ZcImageTiled<P> tiled(295, 3);
    ZcTypedImage<P> typed(295, 3);
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 295; ++x) typed.PutPixel(tiled.Background(), x, y);
    }
    const ZcRect area(5, 0, 299, 2);
    tiled.CompositeImage(&tiledSource, area, ZcPoint(0, 0), opacity, nullptr);
    typed.CompositeImage(&typedSource, area, ZcPoint(0, 0), opacity, nullptr);
    EXPECT_EQ(tiled_test::FirstDifference(typed, tiled), "") << opacity;
    EXPECT_EQ(PresentTiles(tiled), 3u) << opacity;
  }
}

// Opacity 0 (a negative one or one that is not a number counting as 0) lays
// nothing over the pixels, so a source of the image's own class touches no
// tile, as an empty mask does; only the grey image, which takes the source
// pixel whatever the opacity, writes the area.
TYPED_TEST(TiledCompositeOverAbsentTest, OpacityZeroTouchesNoTile) {
  using P = TypeParam;
  std::mt19937 random(175);
  ZcImageTiled<P> source(300, 300);
  PaintEverySixteenthRow(source, random);
  const P kept = tiled_test::RandomPixel<P>(random);
  const bool takesTheSource = std::is_same<P, ZcGray8Pixel>::value;
  for (const float opacity : {0.0f, -0.5f, std::nanf("")}) {
    SCOPED_TRACE(opacity);
    ZcImageTiled<P> image(300, 300);
    image.SetTiledPixel(kept, 130, 5);
    image.CompositeImage(&source, ZcRect(0, 0, 299, 299), ZcPoint(0, 0), opacity, nullptr);
    EXPECT_EQ(PresentTiles(image), takesTheSource ? 9u : 1u);
    const P after = image.GetTiledPixel(130, 5);
    EXPECT_EQ(StoredBytes(after), StoredBytes(takesTheSource ? source.GetTiledPixel(130, 5) : kept));
  }
}

// The masked composite under a mask of zeros, or a full mask at opacity 0
// (a negative one or one that is not a number counting as 0), stores only
// the pixels it changes: the typed image's result, and no tile made over
// the absent ones, which read as the background and stay so.
TYPED_TEST(TiledCompositeOverAbsentTest, AMaskedCompositeMakesATileOnlyWhereAPixelChanges) {
  using P = TypeParam;
  std::mt19937 random(181);
  ZcImageTiled<P> tiledSource(300, 300);
  PaintEverySixteenthRow(tiledSource, random);
  ZcTypedImage<P> typedSource(300, 300);
  for (int32_t y = 0; y < 300; ++y) {
    for (int32_t x = 0; x < 300; ++x) typedSource.PutPixel(tiledSource.GetTiledPixel(x, y), x, y);
  }
  ZcTypedImage<ZcAlpha8Pixel> zeros(300, 300);
  zeros.Clear();
  ZcTypedImage<ZcAlpha8Pixel> full(300, 300);
  for (int32_t y = 0; y < 300; ++y) {
    for (int32_t x = 0; x < 300; ++x) full.PutPixel(ZcAlpha8Pixel{255}, x, y);
  }
  const P kept = tiled_test::RandomPixel<P>(random);
  const struct {
    ZcImage* mask;
    float opacity;
  } cases[] = {{&zeros, 1.0f}, {&full, 0.0f}, {&full, -0.5f}, {&full, std::nanf("")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.mask == &zeros ? "zeros" : "full") << " at " << c.opacity);
    // The typed twin holds what the tiled image reads: the background, and
    // the kept pixel's tile as its write made it.
    ZcImageTiled<P> image(300, 300);
    image.SetTiledPixel(kept, 130, 5);
    ZcTypedImage<P> typed(300, 300);
    for (int32_t y = 0; y < 300; ++y) {
      for (int32_t x = 0; x < 300; ++x) typed.PutPixel(image.GetTiledPixel(x, y), x, y);
    }
    const ZcRect all(0, 0, 299, 299);
    image.CompositeImageMasked(&tiledSource, c.mask, all, ZcPoint(0, 0), c.opacity, nullptr);
    typed.CompositeImageMasked(&typedSource, c.mask, all, ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(PresentTiles(image), 1u);
    EXPECT_EQ(tiled_test::FirstDifference(typed, image), "");
  }
}

// A composite or blend that makes a tile over an absent one makes it as the
// background every pixel of it read as (K 255 for the CMYK types), whether
// the tile is made by its first changed pixel (under a mask, or from a
// source of another class) or readied for an area that covers part of it:
// the pixels changed as on the typed image holding the background, every
// other pixel of the tile the background, and no other tile made.
TYPED_TEST(TiledCompositeOverAbsentTest, ATileItMakesStartsAsTheBackground) {
  using P = TypeParam;
  std::mt19937 random(193);
  ZcImageTiled<P> tiledSource(300, 300);
  PaintEverySixteenthRow(tiledSource, random);
  ZcTypedImage<P> typedSource(300, 300);
  for (int32_t y = 0; y < 300; ++y) {
    for (int32_t x = 0; x < 300; ++x) typedSource.PutPixel(tiledSource.GetTiledPixel(x, y), x, y);
  }
  // Pixel (200, 21) of the absent tile at column 128, row 0.
  ZcTypedImage<ZcAlpha8Pixel> onePixel(300, 300);
  onePixel.Clear();
  onePixel.PutPixel(ZcAlpha8Pixel{128}, 200, 21);
  // A 16-bit source, which no type takes by a path of its own: its pixels
  // of alpha 0 store nothing.
  ZcTypedImage<ZcRgba64Pixel> otherClass(300, 300);
  otherClass.Clear();
  otherClass.PutPixel(ZcRgba64Pixel{10000, 20000, 50000, 40000}, 200, 21);
  const ZcRect all(0, 0, 299, 299);
  const struct {
    const char* what;
    std::function<void(ZcImage&, ZcImage&)> compose;
  } cases[] = {
      {"masked",
       [&](ZcImage& image, ZcImage& source) {
         image.CompositeImageMasked(&source, &onePixel, all, ZcPoint(0, 0), 1.0f, nullptr);
       }},
      {"a source of another class",
       [&](ZcImage& image, ZcImage&) { image.CompositeImage(&otherClass, all, ZcPoint(0, 0), 1.0f, nullptr); }},
      {"an area of one pixel",
       [&](ZcImage& image, ZcImage& source) {
         image.CompositeImage(&source, ZcRect(200, 21, 200, 21), ZcPoint(200, 21), 0.5f, nullptr);
       }},
      {"a blend scaled onto part of the tile, nearest",
       [&](ZcImage& image, ZcImage& source) {
         image.BlendRect(&source, ZcRect(195, 18, 204, 23), ZcRect(196, 16, 215, 27), 0.5f, 0, nullptr);
       }},
      // Only full opacity takes the path of a source of the same class.
      {"a blend scaled onto part of the tile, nearest, full opacity",
       [&](ZcImage& image, ZcImage& source) {
         image.BlendRect(&source, ZcRect(195, 18, 204, 23), ZcRect(196, 16, 215, 27), 1.0f, 0, nullptr);
       }},
      {"a blend scaled from a source of another class, bilinear",
       [&](ZcImage& image, ZcImage&) {
         image.BlendRect(&otherClass, ZcRect(195, 18, 204, 23), ZcRect(196, 16, 215, 27), 1.0f, 1, nullptr);
       }},
  };
  const ZcImageTiled<P> untouched(300, 300);
  ZcTypedImage<P> background(300, 300);
  for (int32_t y = 0; y < 300; ++y) {
    for (int32_t x = 0; x < 300; ++x) background.PutPixel(untouched.Background(), x, y);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcImageTiled<P> image(300, 300);
    ZcTypedImage<P> typed(300, 300);
    typed.CopyImage(&background);
    c.compose(image, tiledSource);
    c.compose(typed, typedSource);
    EXPECT_EQ(PresentTiles(image), 1u);
    EXPECT_NE(image.TileIndex(200, 21), nullptr);
    EXPECT_NE(tiled_test::FirstDifference(background, typed), "");
    EXPECT_EQ(tiled_test::FirstDifference(typed, image), "");
  }
}

// The tiled palette image alike: its indices move toward the source's by
// the mask times the opacity, so a mask of zeros or opacity 0 moves none and
// makes no tile.
TEST(TiledOperationsTest, AMaskedCompositeOfNothingMakesNoPaletteTile) {
  ZcTypedImage<ZcRgba32Pixel> source(300, 300);
  source.FillRegion(ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f));
  ZcTypedImage<ZcAlpha8Pixel> zeros(300, 300);
  zeros.Clear();
  ZcTypedImage<ZcAlpha8Pixel> full(300, 300);
  for (int32_t y = 0; y < 300; ++y) {
    for (int32_t x = 0; x < 300; ++x) full.PutPixel(ZcAlpha8Pixel{255}, x, y);
  }
  const struct {
    ZcImage* mask;
    float opacity;
  } cases[] = {{&zeros, 1.0f}, {&full, 0.0f}, {&full, std::nanf("")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opacity);
    ZcPtr<ZcTiledPaletteImage> image = ZcPtr<ZcTiledPaletteImage>::Adopt(new ZcTiledPaletteImage(300, 300));
    image->GetPalette()->CopyAll(indexed_test::GreyRamp());
    image->SetTiledPixel(ZcIndexed8Pixel{9}, 130, 5);
    image->CompositeImageMasked(&source, c.mask, ZcRect(0, 0, 299, 299), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(PresentTiles(*image), 1u);
    EXPECT_EQ(image->GetTiledPixel(130, 5).index, 9);
    EXPECT_EQ(image->GetTiledPixel(0, 0).index, 0);
  }
}

TEST(TiledOperationsTest, AlphaOverAlphaAtFullAndHalfStrength) {
  const struct {
    float opacity;
    uint8_t expected;
  } cases[] = {{1.0f, 191}, {0.5f, 159}};
  for (const auto& c : cases) {
    ZcImageTiled<ZcAlpha8Pixel> image(10, 10);
    ZcImageTiled<ZcAlpha8Pixel> source(10, 10);
    image.SetTiledPixel(ZcAlpha8Pixel{128}, 1, 1);
    source.SetTiledPixel(ZcAlpha8Pixel{128}, 1, 1);
    image.CompositeImage(&source, ZcRect(0, 0, 9, 9), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(image.GetTiledPixel(1, 1).alpha, c.expected) << c.opacity;
  }
}

TEST(TiledOperationsTest, CopyImageOfWideWordsIsExact) {
  ZcImageTiled<ZcRgb48Pixel> image(20, 20);
  ZcImageTiled<ZcRgb48Pixel> source(20, 20);
  source.SetTiledPixel(ZcRgb48Pixel{1, 2, 3}, 4, 4);
  source.SetTiledPixel(ZcRgb48Pixel{65535, 32769, 7}, 19, 19);
  image.CopyImage(&source);
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(4, 4)), StoredBytes(ZcRgb48Pixel{1, 2, 3}));
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(19, 19)), StoredBytes(ZcRgb48Pixel{65535, 32769, 7}));
}

// A tiled picture copied over another keeps nothing of the other: a tile
// the source lacks goes, inside the source's extent of tiles as past it
// (here the source holds tiles of larger numbers around the one the copy
// drops), and its pixels read as the source's.
TEST(TiledOperationsTest, AContentsCopyKeepsNoTileTheSourceLacks) {
  ZcImageTiled<ZcRgba32Pixel> source(400, 400);
  source.SetTiledPixel(indexed_test::Bgra(1, 2, 3, 4), 390, 390);
  source.SetTiledPixel(indexed_test::Bgra(5, 6, 7, 8), -140, 300);
  ZcImageTiled<ZcRgba32Pixel> image(400, 400);
  image.SetTiledPixel(indexed_test::Bgra(9, 9, 9, 9), 10, 10);
  image.SetTiledPixel(indexed_test::Bgra(9, 9, 9, 9), 200, 20);
  ASSERT_EQ(source.TileIndex(10, 10), nullptr);
  ASSERT_EQ(source.TileIndex(200, 20), nullptr);
  image.CopyContentsFrom(source);
  EXPECT_EQ(PresentTiles(image), PresentTiles(source));
  EXPECT_EQ(image.TileIndex(10, 10), nullptr);
  EXPECT_EQ(image.TileIndex(200, 20), nullptr);
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(10, 10)), StoredBytes(source.GetTiledPixel(10, 10)));
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(390, 390)), OperationsBytes(1, 2, 3, 4));
  EXPECT_EQ(image.Tiles().AllocatedBounds(), source.Tiles().AllocatedBounds());
}

TEST(TiledOperationsTest, ContentsCopiesTakeEveryTileAndKeepTheSize) {
  ZcImageTiled<ZcRgba32Pixel> source(100, 50);
  source.SetTiledPixel(indexed_test::Bgra(1, 2, 3, 4), 10, 10);
  source.SetTiledPixel(indexed_test::Bgra(5, 6, 7, 8), -140, 300);
  source.SetDescription(ZcString("source"));
  ZcImageTiled<ZcRgba32Pixel> image(300, 300);
  image.SetTiledPixel(indexed_test::Bgra(9, 9, 9, 9), 1000, 1000);
  const uint32_t longer = image.Tiles().SlotCount();
  image.CopyContentsFrom(source);
  EXPECT_EQ(image.GetSizePoint(), ZcPoint(300, 300));
  EXPECT_EQ(image.Tiles().SlotCount(), source.Tiles().SlotCount());
  EXPECT_LT(image.Tiles().SlotCount(), longer);
  EXPECT_EQ(PresentTiles(image), 2u);
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(-140, 300)), OperationsBytes(5, 6, 7, 8));
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(10, 10)), OperationsBytes(1, 2, 3, 4));
  EXPECT_EQ(image.TileIndex(1000, 1000), nullptr);
  EXPECT_EQ(image.GetDescription().Std(), "source");
  // A source without tiles leaves none.
  ZcImageTiled<ZcRgba32Pixel> blank(10, 10);
  image.CopyContentsFrom(blank);
  EXPECT_EQ(PresentTiles(image), 0u);
  // Another class: the area both share, through CopyRect.
  ZcTypedImage<ZcRgba32Pixel> typed(50, 50);
  typed.FillRegion(ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f));
  ZcImageTiled<ZcRgba32Pixel> larger(100, 100);
  larger.CopyContentsFrom(typed);
  EXPECT_EQ(StoredBytes(larger.GetPixelRgba32(49, 49)), OperationsBytes(0, 0, 255, 255));
  EXPECT_EQ(StoredBytes(larger.GetPixelRgba32(50, 49)), OperationsBytes(0, 0, 0, 0));
  EXPECT_EQ(PresentTiles(larger), 1u);
  // Clones with pixels take every tile, outside the extent too.
  ZcPtr<ZcImage> clone = ZcPtr<ZcImage>::Adopt(source.CloneImage(true, 0, 0));
  auto* tiledClone = dynamic_cast<ZcImageTiled<ZcRgba32Pixel>*>(clone.Get());
  ASSERT_NE(tiledClone, nullptr);
  EXPECT_EQ(PresentTiles(*tiledClone), 2u);
  EXPECT_EQ(StoredBytes(tiledClone->GetTiledPixel(-140, 300)), OperationsBytes(5, 6, 7, 8));
  ZcPtr<ZcImage> bare = ZcPtr<ZcImage>::Adopt(source.CloneImage(false, 0, 0));
  EXPECT_EQ(PresentTiles(*dynamic_cast<ZcImageTiled<ZcRgba32Pixel>*>(bare.Get())), 0u);
}

}  // namespace
