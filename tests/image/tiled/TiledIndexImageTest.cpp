// The tiled index images, plain and palette, and the tiled grey image's
// background: tiles made by writes, bounds, copies by index, samplers,
// field rebuilding, buffers, palette colours, the factory's tiled palette
// row and the image module's background colour. Operation by operation
// agreement with the one-block images is TiledDifferentialTest's.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcBackgroundColor.h"
#include "image/core/ZcImageFactory.h"
#include "image/tiled/ZcImageTiled.h"
#include "image/tiled/ZcIndexedImage.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/tiled/ZcTiledIndexedImage.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/image/tiled/IndexedTestSupport.h"
#include "tests/support/TestSupport.h"

namespace tiled_index_test {

using indexed_test::Bgra;
using indexed_test::Grey;
using TiledIndex = ZcImageTiled<ZcIndexed8Pixel>;

uint8_t At(const TiledIndex& image, int32_t x, int32_t y) { return image.GetTiledPixel(x, y).index; }
void Put(TiledIndex& image, int32_t x, int32_t y, uint8_t index) {
  image.SetTiledPixel(ZcIndexed8Pixel{index}, x, y);
}

// The slot numbers that hold a tile.
std::vector<uint32_t> PresentTiles(const ZcTileStore& tiles) {
  std::vector<uint32_t> out;
  for (uint32_t n = 0; n < tiles.SlotCount(); ++n) {
    if (tiles.Slot(n) != nullptr) out.push_back(n);
  }
  return out;
}

// Black at 3, white at 5, mid grey at 9; every other entry pure blue.
ZcPalette SparsePalette() {
  ZcPalette palette;
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) palette.entries[i] = Bgra(255, 0, 0, 255);
  palette.entries[3] = Grey(0);
  palette.entries[5] = Grey(255);
  palette.entries[9] = Grey(128);
  return palette;
}

ZcPtr<ZcTiledPaletteImage> NewPaletteImage(int32_t width, int32_t height, const ZcPalette& palette) {
  ZcPtr<ZcTiledPaletteImage> image = ZcPtr<ZcTiledPaletteImage>::Adopt(new ZcTiledPaletteImage(width, height));
  image->GetPalette()->CopyAll(palette);
  return image;
}

// Puts the image module's background colour back after a test.
class BackgroundColorGuard {
 public:
  BackgroundColorGuard() : m_Saved(GetImageBackgroundColor()) {}
  ~BackgroundColorGuard() { SetImageBackgroundColor(m_Saved); }

 private:
  ZcRgbaFloats m_Saved;
};

TEST(TiledIndexImageTest, WritesMakeTheirTilesAndTheEmptySlotsBefore) {
  TiledIndex image(10, 10);
  EXPECT_EQ(image.Tiles().SlotCount(), 0u);
  Put(image, 0, 0, 4);
  EXPECT_EQ(PresentTiles(image.Tiles()), (std::vector<uint32_t>{0}));
  // A colour put of the plain image stores index 0, and makes the tile.
  image.PutPixelRgba32(Grey(200), -1, 0);
  EXPECT_EQ(image.Tiles().SlotCount(), 2u);
  EXPECT_EQ(PresentTiles(image.Tiles()), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(At(image, -5, 7), 0);
  Put(image, 0, 128, 9);
  EXPECT_EQ(image.Tiles().SlotCount(), 8u);
  EXPECT_EQ(PresentTiles(image.Tiles()), (std::vector<uint32_t>{0, 1, 7}));
  EXPECT_EQ(At(image, 0, 128), 9);
  EXPECT_EQ(At(image, 1, 128), 0);
  // Reads make nothing.
  uint8_t value = 77;
  image.GetChannelValue(&value, 900, 900, 2);
  EXPECT_EQ(value, 0);
  image.GetPixelRgba32(-300, 0);
  EXPECT_EQ(image.Tiles().SlotCount(), 8u);
}

TEST(TiledIndexImageTest, ContentBoundsCoverTheTilesAndTheOrigin) {
  const struct {
    std::vector<ZcPoint> tiles;
    ZcRect bounds;
  } cases[] = {
      {{ZcPoint(1, 0), ZcPoint(0, 1)}, ZcRect(0, 0, 255, 255)},
      {{ZcPoint(2, 3)}, ZcRect(0, 0, 383, 511)},
      {{ZcPoint(-1, -1)}, ZcRect(-128, -128, -1, -1)},
      {{}, ZcRect(0, 0, -1, -1)},
  };
  for (const auto& c : cases) {
    TiledIndex image(10, 10);
    for (const ZcPoint& tile : c.tiles) Put(image, tile.x * 128 + 5, tile.y * 128 + 5, 1);
    EXPECT_EQ(image.GetContentBounds(), c.bounds);
  }
}

TEST(TiledIndexImageTest, PixelAnswersAndChannels) {
  TiledIndex image(20, 10);
  EXPECT_EQ(image.GetBitsPerPixel(), 8);
  EXPECT_EQ(image.GetBytesPerPixel(), 1);
  EXPECT_EQ(image.GetBitsPerChannel(), 8);
  EXPECT_EQ(image.GetChannelCount(), 1);
  EXPECT_EQ(image.GetPixelType(), ZcFourCC("IndC"));
  EXPECT_EQ(image.GetPixelFamily(), ZcFourCC("IndC"));
  EXPECT_FALSE(image.HasAlphaChannel());
  EXPECT_EQ(image.GetTypeName().Std(), "ZcImageTiled<ZcIndexed8Pixel>");
  const uint8_t value = 42;
  image.PutChannelValue(&value, 5, 5, 3);
  uint8_t read = 0;
  image.GetChannelValue(&read, 5, 5, 0);
  EXPECT_EQ(read, 42);
  // The grey reads keep to the image.
  Put(image, 19, 0, 200);
  EXPECT_EQ(image.GetGray8At(20, 0), 0);
  EXPECT_EQ(image.GetGray8At(-1, 0), 0);
  EXPECT_EQ(image.GetGrayFloatAt(0, 10), 0.0f);
}

TEST(TiledIndexImageTest, ClearRectWritesTheBackgroundIndexIntoTiles) {
  TiledIndex image(200, 100);
  image.ClearRect(ZcRect(-50, -50, 300, 10));
  EXPECT_EQ(PresentTiles(image.Tiles()), (std::vector<uint32_t>{0, 4}));
  EXPECT_EQ(At(image, 199, 10), 0);
}

TEST(TiledIndexImageTest, CopiesAndCompositesMoveIndicesInsideBothImages) {
  TiledIndex source(100, 100);
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 100; ++x) Put(source, x, y, static_cast<uint8_t>(x + 3 * y));
  {
    TiledIndex image(50, 50);
    image.CopyRect(source, ZcRect(0, 0, 99, 99), ZcPoint(-10, -10), nullptr);
    EXPECT_EQ(At(image, 0, 0), At(source, 10, 10));
    EXPECT_EQ(At(image, 49, 49), At(source, 59, 59));
    EXPECT_EQ(image.GetContentBounds(), ZcRect(0, 0, 127, 127));
  }
  {
    // A source rectangle past the source's right edge stops at it.
    TiledIndex image(50, 50);
    Put(image, 10, 0, 77);
    image.CopyRect(source, ZcRect(90, 0, 200, 5), ZcPoint(0, 0), nullptr);
    EXPECT_EQ(At(image, 9, 0), At(source, 99, 0));
    EXPECT_EQ(At(image, 10, 0), 77);
  }
  {
    // The opacity plays no part between index images.
    TiledIndex image(60, 60);
    Put(image, 40, 0, 77);
    image.CompositeImage(&source, ZcRect(0, 0, 49, 49), ZcPoint(-10, 0), 0.0f, nullptr);
    EXPECT_EQ(At(image, 0, 0), At(source, 10, 0));
    EXPECT_EQ(At(image, 39, 49), At(source, 49, 49));
    EXPECT_EQ(At(image, 40, 0), 77);
  }
}

TEST(TiledIndexImageTest, ContentsCopiesTakeTheSourcesTable) {
  TiledIndex source(10, 10);
  Put(source, 0, -1, 6);  // tile 3: four slots
  Put(source, 2, 2, 8);
  TiledIndex image(10, 10);
  Put(image, -1, 128, 1);  // tile 8: nine slots
  image.CopyContentsFrom(source);
  EXPECT_EQ(image.Tiles().SlotCount(), 4u);
  EXPECT_EQ(PresentTiles(image.Tiles()), (std::vector<uint32_t>{0, 3}));
  EXPECT_EQ(At(image, 0, -1), 6);
  EXPECT_EQ(At(image, 2, 2), 8);
  EXPECT_EQ(At(image, -1, 128), 0);
}

TEST(TiledIndexImageTest, DuplicatesAndMattes) {
  TiledIndex image(300, 10);
  Put(image, 0, 0, 1);
  Put(image, 200, 0, 2);
  Put(image, -1, -1, 3);
  ZcPtr<ZcImage> duplicate = ZcPtr<ZcImage>::Adopt(image.DuplicateOffscreen());
  ASSERT_NE(duplicate.Get(), nullptr);
  auto& copy = dynamic_cast<TiledIndex&>(*duplicate);
  EXPECT_EQ(PresentTiles(copy.Tiles()), PresentTiles(image.Tiles()));
  EXPECT_EQ(At(copy, 200, 0), 2);
  // The source keeps its tiles.
  EXPECT_EQ(At(image, -1, -1), 3);
  EXPECT_EQ(PresentTiles(image.Tiles()).size(), 3u);

  TiledIndex matted(300, 300);
  matted.MatteRect(ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f), nullptr);
  EXPECT_EQ(matted.Tiles().SlotCount(), 0u);
}

TEST(TiledIndexImageTest, SamplesMixIndexNumbers) {
  TiledIndex image(20, 10);
  Put(image, 10, 4, 0);
  Put(image, 11, 4, 200);
  ZcIndexed8Pixel out;
  image.SampleBilinear(out, 10.25f, 4.0f);
  EXPECT_EQ(out.index, 50);
  image.SampleBilinear(out, 10.0f, 4.0f);
  EXPECT_EQ(out.index, 0);
  Put(image, 0, 0, 255);
  Put(image, 1, 0, 255);
  Put(image, 0, 1, 255);
  Put(image, 1, 1, 255);
  EXPECT_EQ(image.SampleGrayFloat(0.5f, 0.5f), 1.0f);
}

TEST(TiledIndexImageTest, DeinterlacingMixesIndexNumbers) {
  {
    // Mode 1: row 0 repeats row 1, row 2 is the mean of rows 1 and 3.
    TiledIndex image(3, 4);
    for (int32_t x = 0; x < 3; ++x) {
      Put(image, x, 1, 100);
      Put(image, x, 3, 51);
    }
    image.Deinterlace(false, 1);
    EXPECT_EQ(At(image, 0, 0), 100);
    EXPECT_EQ(At(image, 2, 2), 75);
  }
  {
    // Mode 3 extrapolates from the rows two away: 100 above and 50 two
    // above give 106 (the index mix wraps); rows below equal to it keep it.
    TiledIndex image(3, 8);
    for (int32_t x = 0; x < 3; ++x) {
      Put(image, x, 0, 50);
      Put(image, x, 2, 100);
      Put(image, x, 4, 106);
      Put(image, x, 6, 106);
    }
    image.Deinterlace(true, 3);
    EXPECT_EQ(At(image, 1, 3), 106);
  }
  {
    TiledIndex image(3, 1);
    image.Deinterlace(false, 1);
    EXPECT_EQ(image.Tiles().SlotCount(), 0u);
  }
}

TEST(TiledIndexImageTest, BuffersOfDefaultStrideRoundTheRowToFourBytes) {
  TiledIndex image(5, 3);
  std::vector<uint8_t> in(8 * 3);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i + 1);
  image.ImportFromBuffer(in.data(), 0);
  EXPECT_EQ(At(image, 0, 1), 9);
  std::vector<uint8_t> out(8 * 3, 0xEE);
  image.ExportToBuffer(out.data(), 0);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(out[y * 8 + x], x < 5 ? in[y * 8 + x] : 0xEE);
  }
}

TEST(TiledIndexImageTest, ResamplingBetweenIndexImages) {
  TiledIndex source(20, 5);
  for (int32_t x = 0; x < 20; ++x) Put(source, x, 0, static_cast<uint8_t>(x));
  {
    TiledIndex image(8, 2);
    image.ResampleRect(source, ZcRect(10, 0, 11, 0), ZcRect(0, 0, 3, 0), 0, nullptr);
    EXPECT_EQ((std::vector<uint8_t>{At(image, 0, 0), At(image, 1, 0), At(image, 2, 0), At(image, 3, 0)}),
              (std::vector<uint8_t>{10, 10, 10, 11}));
  }
  for (const uint8_t mode : {6, 8}) {
    TiledIndex image(8, 2);
    image.ResampleRect(source, ZcRect(10, 0, 11, 0), ZcRect(0, 0, 3, 0), mode, nullptr);
    EXPECT_EQ(image.Tiles().SlotCount(), 0u) << int(mode);
  }
  // The far edge of a precise destination rounds up, within the image.
  const struct {
    int32_t width;
    int32_t lastWritten;
  } widths[] = {{10, 9}, {12, 10}};
  for (const auto& w : widths) {
    TiledIndex image(w.width, 1);
    for (int32_t x = 0; x < w.width; ++x) Put(image, x, 0, 200);
    ZcDRect from;
    from.FromRect(ZcRect(0, 0, 5, 0));
    ZcDRect to;
    to.FromRect(ZcRect(0, 0, 9, 0));
    to.left = 0.2;
    to.right = 9.2;
    image.ResampleRectPrecise(source, from, to, 0, nullptr);
    for (int32_t x = 0; x < w.width; ++x) EXPECT_EQ(At(image, x, 0) != 200, x <= w.lastWritten) << w.width << " " << x;
  }
}

TEST(TiledIndexImageTest, BlendingAndFilling) {
  // Full opacity copies indices between palette images; below it their
  // colours are blended over this image's entries.
  ZcPalette reversed;
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) reversed.entries[i] = Grey(static_cast<uint8_t>(255 - i));
  ZcPtr<ZcTiledPaletteImage> source = NewPaletteImage(10, 1, indexed_test::GreyRamp());
  for (int32_t x = 0; x < 10; ++x) Put(*source, x, 0, 200);
  for (const float opacity : {0.99f, 0.98f}) {
    ZcPtr<ZcTiledPaletteImage> image = NewPaletteImage(20, 1, reversed);
    image->BlendRect(source.Get(), ZcRect(0, 0, 9, 0), ZcRect(0, 0, 19, 0), opacity, 0, nullptr);
    if (opacity >= 0.99f) {
      EXPECT_EQ(At(*image, 5, 0), 200);
    } else {
      // 200 at 0.98 over white: 201 of the reversed ramp.
      EXPECT_NEAR(image->GetPixelRgba32(5, 0).red, 201, 1);
    }
  }
  {
    // Coverage 255 at opacity 0.003 is no coverage: nothing is written.
    ZcTypedImage<ZcAlpha8Pixel> mask(10, 10);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) mask.PutPixelAlpha8(255, x, y);
    ZcPtr<ZcTiledPaletteImage> image = NewPaletteImage(20, 20, SparsePalette());
    image->BlendAtPoint(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), &mask, ZcRect(0, 0, 9, 9), ZcPoint(0, 0), 0.003f,
                        nullptr);
    EXPECT_EQ(image->Tiles().SlotCount(), 0u);
  }
  {
    // The zero colour over the whole region frees every tile; over a smaller
    // region it paints the nearest entry to black.
    ZcPtr<ZcTiledPaletteImage> image = NewPaletteImage(200, 20, SparsePalette());
    Put(*image, 150, 5, 9);
    image->FillRegion(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(image->Tiles().SlotCount(), 0u);
    image->SetRegion(ZcRect(1, 1, 198, 18));
    image->FillRegion(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(PresentTiles(image->Tiles()), (std::vector<uint32_t>{0, 4}));
    EXPECT_EQ(At(*image, 150, 5), 3);
    EXPECT_EQ(At(*image, 0, 0), 0);
  }
  {
    // A degenerate ellipse is its one pixel, filled or not.
    for (const int32_t filled : {0, 1}) {
      ZcPtr<ZcTiledPaletteImage> image = NewPaletteImage(5, 5, SparsePalette());
      image->DrawEllipseAliased(ZcRect(0, 0, 0, 0), ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), filled, 0, nullptr);
      EXPECT_EQ(At(*image, 0, 0), 5);
      EXPECT_EQ(At(*image, 1, 0), 0);
      EXPECT_EQ(At(*image, 0, 1), 0);
    }
  }
}

// Index 10 mixed toward 200 answers alike on the four index images: a weight
// or opacity outside 0..1 counts as the nearer bound, as on the plain
// one-block image. Each image takes 200 from a palette image of its own
// storage over the grey ramp: the numbers in the pixel mix, its colours in
// the palette images' masked composite.
TEST(TiledIndexImageTest, MixesHoldTheirWeightsToZeroToOne) {
  const ZcPalette ramp = indexed_test::GreyRamp();
  // The image of each kind filled with `index`, over the ramp when it has a
  // palette.
  const struct {
    const char* name;
    std::function<ZcPtr<ZcImage>(uint8_t index)> make;
  } kinds[] = {
      {"plain one-block",
       [](uint8_t index) {
         ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedIndexedImage(4, 1));
         for (int32_t x = 0; x < 4; ++x) static_cast<ZcTypedIndexedImage&>(*image).PutPixel(ZcIndexed8Pixel{index}, x, 0);
         return image;
       }},
      {"palette one-block",
       [&ramp](uint8_t index) {
         ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcPaletteImage(4, 1));
         image->GetPalette()->CopyAll(ramp);
         for (int32_t x = 0; x < 4; ++x) static_cast<ZcPaletteImage&>(*image).PutPixel(ZcIndexed8Pixel{index}, x, 0);
         return image;
       }},
      {"plain tiled",
       [](uint8_t index) {
         ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new TiledIndex(4, 1));
         for (int32_t x = 0; x < 4; ++x) Put(static_cast<TiledIndex&>(*image), x, 0, index);
         return image;
       }},
      {"palette tiled",
       [&ramp](uint8_t index) {
         ZcPtr<ZcImage> image = NewPaletteImage(4, 1, ramp);
         for (int32_t x = 0; x < 4; ++x) Put(static_cast<TiledIndex&>(*image), x, 0, index);
         return image;
       }},
  };
  // The ramped palette image of the kind's storage, holding 200.
  const auto sourceFor = [&](size_t kind) { return kinds[kind < 2 ? 1 : 3].make(200); };
  const auto indexAt = [](ZcImage& image) {
    uint8_t index = 0;
    image.GetChannelValue(&index, 2, 0, 0);
    return index;
  };
  ZcTypedImage<ZcAlpha8Pixel> fullMask(4, 1);
  for (int32_t x = 0; x < 4; ++x) fullMask.PutPixelAlpha8(255, x, 0);
  const ZcRect all(0, 0, 3, 0);
  const float weights[] = {-1.0f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
  for (const float weight : weights) {
    SCOPED_TRACE(weight);
    const uint8_t bound = weight <= 0.0f ? 10 : 200;
    for (size_t kind = 0; kind < 4; ++kind) {
      SCOPED_TRACE(kinds[kind].name);
      ZcPtr<ZcImage> source = sourceFor(kind);
      ZcPtr<ZcImage> mixed = kinds[kind].make(10);
      mixed->CopyPixelsFrom(*source, weight);
      if (weight == 0.5f) {
        EXPECT_EQ(indexAt(*mixed), 105);
      } else {
        EXPECT_EQ(indexAt(*mixed), bound);
      }
      // The palette images' masked composite moves toward the nearest entry
      // of the source's colour by coverage times opacity; a colour blended
      // through the mask is composited at coverage times opacity.
      if (kind % 2 == 1 && weight != 0.5f) {
        ZcPtr<ZcImage> masked = kinds[kind].make(10);
        masked->CompositeImageMasked(source.Get(), &fullMask, all, ZcPoint(0, 0), weight, nullptr);
        EXPECT_EQ(indexAt(*masked), bound);
        ZcPtr<ZcImage> blended = kinds[kind].make(10);
        const float level = 200.0f / 255.0f;
        blended->BlendAtPoint(ZcRgbaFloats(level, level, level, 1.0f), &fullMask, all, ZcPoint(0, 0), weight,
                              nullptr);
        EXPECT_EQ(indexAt(*blended), bound);
      }
    }
  }
}

// Polygons and the aliased shapes paint whole indices, as on the one-block
// palette image: each call on a tiled and a one-block image over the grey
// ramp, the indices and the painted-once masks compared.
TEST(TiledIndexImageTest, ShapesPaintAsOnTheOneBlockImage) {
  const ZcPoint square[] = {ZcPoint(0, 0), ZcPoint(9, 0), ZcPoint(9, 9), ZcPoint(0, 9), ZcPoint(0, 0)};
  const ZcPoint far[] = {ZcPoint(2, 5), ZcPoint(1000, -5), ZcPoint(4, 8)};
  const ZcRgbaFloats white(1.0f, 1.0f, 1.0f, 1.0f);
  struct Call {
    const char* name;
    std::function<void(ZcImage&, ZcImage* mask)> draw;
  };
  const Call calls[] = {
      {"hard fill", [&](ZcImage& image, ZcImage*) {
         image.FillPolygonAATyped(5, square, white, true, false, false, false, true, 0, 0.0f, nullptr, nullptr);
       }},
      {"soft fill", [&](ZcImage& image, ZcImage*) {
         image.FillPolygonAATyped(5, square, white, true, false, false, false, true, 0, 1.0f, nullptr, nullptr);
       }},
      {"outline", [&](ZcImage& image, ZcImage*) {
         image.FillPolygonAATyped(5, square, white, false, false, false, false, true, 0, 0.0f, nullptr, nullptr);
       }},
      {"clamped ends", [&](ZcImage& image, ZcImage*) {
         image.FillPolygonAATyped(3, far, white, false, false, false, true, false, 0, 0.0f, nullptr, nullptr);
       }},
      {"exclusive-or twice through one mask", [&](ZcImage& image, ZcImage* mask) {
         for (int32_t i = 0; i < 2; ++i)
           image.FillPolygonAATyped(5, square, white, false, true, false, false, true, 2, 0.0f, mask, nullptr);
       }},
      {"exclusive-or twice", [&](ZcImage& image, ZcImage*) {
         for (int32_t i = 0; i < 2; ++i)
           image.FillPolygonAATyped(5, square, white, false, true, false, false, true, 0, 0.0f, nullptr, nullptr);
       }},
      {"no points", [&](ZcImage& image, ZcImage*) {
         image.FillPolygonAATyped(0, square, white, true, false, false, false, true, 0, 0.0f, nullptr, nullptr);
       }},
      {"ellipses", [&](ZcImage& image, ZcImage*) {
         image.DrawEllipseAliased(ZcRect(0, 0, 6, 4), white, 0, 0, nullptr);
         image.DrawEllipseAliased(ZcRect(8, 0, 14, 4), white, 1, 0, nullptr);
         image.DrawEllipseAliased(ZcRect(16, 6, 16, 6), white, 1, 0, nullptr);
       }},
      {"exclusive-or frame with and without a mask", [&](ZcImage& image, ZcImage* mask) {
         image.FillRectAliased(ZcRect(1, 1, 8, 8), white, 0, 1, nullptr);
         image.FillRectAliased(ZcRect(10, 1, 18, 8), white, 0, 1, mask);
       }},
      {"lines", [&](ZcImage& image, ZcImage*) {
         image.DrawLineAliased(ZcPoint(2, 5), ZcPoint(6, 5), white, 0, false, nullptr, 0);
         image.DrawLineAliased(ZcPoint(0, 0), ZcPoint(3, 3), white, 0, false, nullptr, 0);
         image.DrawLineAliased(ZcPoint(0, 9), ZcPoint(19, 9), white, 0, false, nullptr, 2);
       }},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    ZcPtr<ZcTiledPaletteImage> tiled = NewPaletteImage(20, 10, indexed_test::GreyRamp());
    ZcPtr<ZcPaletteImage> block = ZcPtr<ZcPaletteImage>::Adopt(new ZcPaletteImage(20, 10));
    block->GetPalette()->CopyAll(indexed_test::GreyRamp());
    block->Clear();
    for (int32_t x = 0; x < 20; ++x) {
      Put(*tiled, x, 3, 7);
      block->PutPixel(ZcIndexed8Pixel{7}, x, 3);
    }
    ZcTypedImage<ZcAlpha8Pixel> tiledMask(20, 10);
    ZcTypedImage<ZcAlpha8Pixel> blockMask(20, 10);
    tiledMask.Clear();
    blockMask.Clear();
    call.draw(*tiled, &tiledMask);
    call.draw(*block, &blockMask);
    for (int32_t y = 0; y < 10; ++y) {
      for (int32_t x = 0; x < 20; ++x) {
        ASSERT_EQ(At(*tiled, x, y), block->Load(x, y).index) << x << "," << y;
        ASSERT_EQ(tiledMask.Load(x, y).alpha, blockMask.Load(x, y).alpha) << x << "," << y;
      }
    }
  }
  // Nothing to draw makes no tile.
  TiledIndex empty(20, 10);
  empty.FillPolygonAATyped(0, square, white, true, false, false, false, true, 0, 0.0f, nullptr, nullptr);
  EXPECT_EQ(empty.Tiles().SlotCount(), 0u);
}

// The whole-image operations move indices; where they fill, the fill is a
// palette entry.
TEST(TiledPaletteImageTest, WholeImageOperationsMoveIndices) {
  {
    // Scroll by (2, 0): columns 0..2 go to 2..4, the uncovered ones take
    // the entry nearest to white.
    ZcPtr<ZcTiledPaletteImage> image = NewPaletteImage(5, 2, SparsePalette());
    for (int32_t x = 0; x < 5; ++x) Put(*image, x, 0, static_cast<uint8_t>(20 + x));
    image->Scroll(ZcPoint(2, 0));
    EXPECT_EQ((std::vector<uint8_t>{At(*image, 0, 0), At(*image, 1, 0), At(*image, 2, 0), At(*image, 3, 0),
                                    At(*image, 4, 0)}),
              (std::vector<uint8_t>{5, 5, 20, 21, 22}));
  }
  {
    // Quarter turns turn: 'r' takes (0, 0) of a 3 x 2 image to (1, 0),
    // 'l' then brings it back.
    ZcPtr<ZcTiledPaletteImage> image = NewPaletteImage(3, 2, SparsePalette());
    Put(*image, 0, 0, 9);
    image->RotateQuarter('r');
    EXPECT_EQ(image->GetSizePoint(), ZcPoint(2, 3));
    EXPECT_EQ(At(*image, 1, 0), 9);
    image->RotateQuarter('l');
    EXPECT_EQ(image->GetSizePoint(), ZcPoint(3, 2));
    EXPECT_EQ(At(*image, 0, 0), 9);
    EXPECT_TRUE(image->GetPalette()->Equals(SparsePalette()));
  }
  {
    // Turns that grow take the turned box.
    const struct {
      int32_t width, height;
      double angle;
      ZcPoint size;
    } turns[] = {{4, 2, 3.14159265358979323846, ZcPoint(5, 3)}, {100, 50, 1.57079632679489661923, ZcPoint(51, 101)}};
    for (const auto& t : turns) {
      ZcPtr<ZcTiledPaletteImage> image = NewPaletteImage(t.width, t.height, SparsePalette());
      image->RotateByAngle(t.angle, false, true, ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f));
      EXPECT_EQ(image->GetSizePoint(), t.size);
    }
  }
  {
    // Growing with transparent white in mode 9 changes the size alone;
    // another colour fills both new strips with its nearest entry.
    ZcPtr<ZcTiledPaletteImage> image = NewPaletteImage(100, 100, SparsePalette());
    image->SetRegion(ZcRect(0, 0, 49, 49));
    image->Resize(200, 200, true, 9, ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(image->GetSizePoint(), ZcPoint(200, 200));
    EXPECT_EQ(image->GetRegion(), ZcRect(0, 0, 49, 49));
    EXPECT_EQ(image->Tiles().SlotCount(), 0u);
    ZcPtr<ZcTiledPaletteImage> filled = NewPaletteImage(100, 100, SparsePalette());
    filled->Resize(200, 200, true, 9, ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(At(*filled, 150, 10), 9);
    EXPECT_EQ(At(*filled, 10, 150), 9);
    EXPECT_EQ(At(*filled, 99, 99), 0);
  }
}

TEST(TiledPaletteImageTest, AlphaChannelByTheUsedEntries) {
  const struct {
    uint8_t firstAlpha, secondAlpha;
    int32_t count;
    bool alpha;
  } cases[] = {
      {255, 0, 2, true},
      {255, 255, 2, false},
      {255, 0, 1, false},
      {0, 255, 1, true},
  };
  for (const auto& c : cases) {
    ZcPalette palette;
    palette.entries[0] = Grey(0, c.firstAlpha);
    palette.entries[1] = Grey(255, c.secondAlpha);
    palette.count = c.count;
    EXPECT_EQ(NewPaletteImage(4, 4, palette)->HasAlphaChannel(), c.alpha) << c.count;
  }
}

TEST(TiledPaletteImageTest, ColoursGoThroughThePalette) {
  ZcPtr<ZcTiledPaletteImage> image = NewPaletteImage(300, 10, SparsePalette());
  EXPECT_EQ(image->GetTypeName().Std(), "ZcTiledIndexedImage<ZcIndexed8Pixel>");
  // A colour stores its nearest entry and reads back as the whole entry.
  image->PutPixelRgba32(Bgra(10, 10, 10, 0), 2, 2);
  EXPECT_EQ(At(*image, 2, 2), 3);
  EXPECT_TRUE(image->GetPixelRgba32(2, 2).Equals(Grey(0)));
  // An alpha alone takes the entry nearest to white.
  for (const uint8_t alpha : {0, 128, 255}) {
    image->PutPixelAlpha8(alpha, 3, 3);
    EXPECT_EQ(At(*image, 3, 3), 5);
  }
  // The colour samplers mix entries, the alpha sampler index numbers.
  Put(*image, 10, 0, 3);
  Put(*image, 11, 0, 5);
  EXPECT_NEAR(image->SampleRgba32(10.5f, 0.0f).red, 127, 1);
  // Index work with tiled index images, colour work with any other.
  TiledIndex plain(10, 10);
  Put(plain, 0, 0, 77);
  image->CopyRect(plain, ZcRect(0, 0, 0, 0), ZcPoint(4, 4), nullptr);
  EXPECT_EQ(At(*image, 4, 4), 77);
  ZcPtr<ZcPaletteImage> block = ZcPtr<ZcPaletteImage>::Adopt(new ZcPaletteImage(2, 2));
  block->GetPalette()->CopyAll(indexed_test::GreyRamp());
  block->PutPixel(ZcIndexed8Pixel{128}, 0, 0);
  image->CopyRect(*block, ZcRect(0, 0, 0, 0), ZcPoint(5, 5), nullptr);
  EXPECT_EQ(At(*image, 5, 5), 9);
  // The negative of every pixel, so every tile of the image is made.
  image->Invert();
  EXPECT_EQ(PresentTiles(image->Tiles()), (std::vector<uint32_t>{0, 4, 16}));
  EXPECT_EQ(At(*image, 2, 2), 5);
  // Absent pixels read entry 0, blue; its negative, yellow, is nearest white.
  EXPECT_EQ(At(*image, 299, 9), 5);
}

TEST(TiledPaletteImageTest, EqualColoursHashAlike) {
  ZcPalette first;
  first.entries[1] = Bgra(0, 0, 255, 255);
  first.entries[2] = Bgra(0, 255, 0, 255);
  ZcPalette second;
  second.entries[7] = Bgra(0, 0, 255, 255);
  second.entries[9] = Bgra(0, 255, 0, 255);
  ZcPtr<ZcTiledPaletteImage> a = NewPaletteImage(12, 12, first);
  ZcPtr<ZcTiledPaletteImage> b = NewPaletteImage(12, 12, second);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      Put(*a, x, y, (x + y) % 2 == 0 ? 1 : 2);
      Put(*b, x, y, (x + y) % 2 == 0 ? 7 : 9);
    }
  }
  EXPECT_EQ(a->ContentHash(), b->ContentHash());
  Put(*b, 0, 0, 9);
  EXPECT_NE(a->ContentHash(), b->ContentHash());
}

TEST(TiledPaletteImageTest, ClonesAndDuplicatesCarryTheWholePalette) {
  ZcPtr<ZcTiledPaletteImage> image = NewPaletteImage(300, 10, SparsePalette());
  image->GetPalette()->count = 12;
  Put(*image, 0, 0, 9);
  Put(*image, 299, 9, 5);
  ZcPtr<ZcImage> duplicate = ZcPtr<ZcImage>::Adopt(image->DuplicateOffscreen());
  ZcPtr<ZcImage> clone = ZcPtr<ZcImage>::Adopt(image->CloneImage(true, 0, 0));
  for (ZcImage* copy : {duplicate.Get(), clone.Get()}) {
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTypeName().Std(), "ZcTiledIndexedImage<ZcIndexed8Pixel>");
    EXPECT_TRUE(copy->IsTiled());
    EXPECT_EQ(copy->GetPixelBase(), nullptr);
    EXPECT_TRUE(copy->GetPalette()->Equals(*image->GetPalette()));
    EXPECT_EQ(copy->GetPalette()->count, 12);
    EXPECT_TRUE(copy->GetPixelRgba32(299, 9).Equals(Grey(255)));
    EXPECT_TRUE(copy->GetPixelRgba32(0, 0).Equals(Grey(128)));
  }
  // The duplicated image keeps its pixels.
  EXPECT_EQ(At(*image, 299, 9), 5);
  EXPECT_EQ(PresentTiles(image->Tiles()), (std::vector<uint32_t>{0, 16}));
}

class TiledPaletteFactoryTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterTypedImageMakers();
    RegisterTiledImageMakers();
  }
};

TEST_F(TiledPaletteFactoryTest, TiledPalettePicturesTakeTheTiledPaletteImage) {
  ZcPalette colours;
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) colours.entries[i] = Bgra(static_cast<uint8_t>(i), 10, 200, 255);
  for (const int32_t count : {16, 300}) {
    for (const int32_t bits : {4, 8}) {
      ZcShellCapture shell;
      ZcPtr<ZcImage> image =
          ZcPtr<ZcImage>::Adopt(CreateImageOfType(7, 5, bits, ZcFourCC("Rgba"), true, count, &colours));
      ASSERT_NE(image.Get(), nullptr);
      EXPECT_TRUE(shell.Shown().empty());
      EXPECT_EQ(image->GetTypeName().Std(), "ZcTiledIndexedImage<ZcIndexed8Pixel>");
      EXPECT_TRUE(image->IsTiled());
      const ZcPalette* own = image->GetPalette();
      ASSERT_NE(own, nullptr);
      EXPECT_EQ(own->count, ZcPalette::kEntries);
      const int32_t copied = count < ZcPalette::kEntries ? count : ZcPalette::kEntries;
      for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
        EXPECT_TRUE(own->entries[i].Equals(i < copied ? colours.entries[i] : ZcRgba32Pixel())) << count << " " << i;
      }
    }
  }
  // A grey ramp still makes a grey image.
  const ZcPalette ramp = indexed_test::GreyRamp();
  ZcPtr<ZcImage> grey = ZcPtr<ZcImage>::Adopt(CreateImageOfType(7, 5, 8, ZcFourCC("Rgba"), true, 256, &ramp));
  ASSERT_NE(grey.Get(), nullptr);
  EXPECT_EQ(grey->GetTypeName().Std(), "ZcImageTiled<ZcGray8Pixel>");
}

TEST(TiledGreyImageTest, TheBackgroundIsTheModulesBackgroundColoursBrightness) {
  BackgroundColorGuard guard;
  const struct {
    ZcRgbaFloats colour;
    uint8_t grey;
  } cases[] = {
      {ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f), 0},   {ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.3f), 255},
      {ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f), 127}, {ZcRgbaFloats(2.0f, 2.0f, 2.0f, 1.0f), 255},
      {ZcRgbaFloats(-1.0f, 0.0f, 0.0f, 1.0f), 0},  {ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f), 85},
  };
  for (const auto& c : cases) {
    SetImageBackgroundColor(c.colour);
    ZcImageTiled<ZcGray8Pixel> image(200, 10);
    EXPECT_EQ(image.GetTiledPixel(5, 5).grey, c.grey);
    EXPECT_EQ(image.GetGray8At(5, 5), c.grey);
    // ClearRect writes the background into tiles of its own.
    image.ClearRect(ZcRect(0, 0, 9, 9));
    EXPECT_EQ(PresentTiles(image.Tiles()), (std::vector<uint32_t>{0}));
    EXPECT_EQ(image.GetTiledPixel(9, 9).grey, c.grey);
    // A duplicate keeps the background whatever the colour is now.
    SetImageBackgroundColor(ZcRgbaFloats(0.2f, 0.2f, 0.2f, 1.0f));
    ZcPtr<ZcImage> duplicate = ZcPtr<ZcImage>::Adopt(image.DuplicateOffscreen());
    EXPECT_EQ(dynamic_cast<ZcImageTiled<ZcGray8Pixel>&>(*duplicate).GetTiledPixel(150, 5).grey, c.grey);
  }
}

TEST(TiledGreyImageTest, OtherSourcesCompositeAsOnTheTypedGreyImage) {
  ZcTypedImage<ZcRgba32Pixel> source(3, 1);
  source.PutPixel(Bgra(0, 0, 255, 255), 0, 0);
  source.PutPixel(Bgra(255, 255, 255, 255), 1, 0);
  source.PutPixel(Bgra(255, 255, 255, 128), 2, 0);
  for (const float opacity : {1.0f, 0.5f}) {
    ZcImageTiled<ZcGray8Pixel> tiled(3, 1);
    ZcTypedImage<ZcGray8Pixel> typed(3, 1);
    typed.Clear();
    tiled.CompositeImage(&source, ZcRect(0, 0, 2, 0), ZcPoint(0, 0), opacity, nullptr);
    typed.CompositeImage(&source, ZcRect(0, 0, 2, 0), ZcPoint(0, 0), opacity, nullptr);
    if (opacity == 1.0f) {
      EXPECT_EQ(tiled.GetTiledPixel(0, 0).grey, 85);
      EXPECT_EQ(tiled.GetTiledPixel(1, 0).grey, 255);
    }
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(tiled.GetTiledPixel(x, 0).grey, typed.GetPixelRgb24(x, 0).red) << x;
  }
}

}  // namespace tiled_index_test
