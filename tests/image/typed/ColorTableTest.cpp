// ZcColorTable: the palettes and indexes of its builds, and the plain
// palette object.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "image/core/ZcColorTable.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

using typed_image_test::Bgra;
using typed_image_test::Packed;
using typed_image_test::Rgba32Image;
using typed_image_test::Fill;

// The palette colour of an entry as an opaque pixel, for comparing with the
// image's colours.
uint32_t EntryColour(const ZcColorTable& table, int32_t index) {
  const ZcRgba32Pixel& e = table.GetPalette()[static_cast<size_t>(index)];
  return Packed(Bgra(e.blue, e.green, e.red, 255));
}

std::vector<uint8_t> Indexes(const uint8_t* buffer, int32_t count) { return {buffer, buffer + count}; }

// Builds with the callers' settings: colour palette, adaptive, diffusion.
// 4096 colours over a 64 x 64 picture, more than a palette holds.
void FillManyColours(Rgba32Image& many) {
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      many.PutPixelRgba32(Bgra(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), static_cast<uint8_t>(x ^ y),
                               255),
                          x, y);
    }
  }
}

uint8_t* BuildAdaptive(ZcColorTable& table, ZcImage& image, int16_t strength, int16_t count) {
  return table.Build(image, 0, 1, 0, strength, count);
}

TEST(ColorTable, OneColourGivesBlackAndThatColour) {
  Rgba32Image image(7, 5);
  Fill(image, Bgra(0, 0, 200, 255));
  ZcColorTable table;
  const uint8_t* indexes = BuildAdaptive(table, image, 100, 256);
  ASSERT_NE(indexes, nullptr);
  EXPECT_EQ(indexes, table.GetIndexBuffer());
  EXPECT_EQ(table.GetColorCount(), 2);
  EXPECT_EQ(EntryColour(table, 0), Packed(Bgra(0, 0, 0, 255)));
  EXPECT_EQ(EntryColour(table, 1), Packed(Bgra(0, 0, 200, 255)));
  EXPECT_EQ(table.GetPalette()[1].alpha, 0);  // builds leave the alpha byte
  EXPECT_EQ(Indexes(indexes, 35), std::vector<uint8_t>(35, 1));
}

TEST(ColorTable, TransparentPixelsAddNoColour) {
  Rgba32Image image(4, 4);
  Fill(image, Bgra(10, 200, 30, 0));
  ZcColorTable table;
  const uint8_t* indexes = BuildAdaptive(table, image, 100, 256);
  ASSERT_NE(indexes, nullptr);
  EXPECT_EQ(table.GetColorCount(), 1);
  EXPECT_EQ(Indexes(indexes, 16), std::vector<uint8_t>(16, 0));
}

TEST(ColorTable, FewColoursAllEnterThePaletteAndMapExactly) {
  const ZcRgba32Pixel colours[] = {Bgra(0, 0, 200, 255), Bgra(0, 0, 203, 255), Bgra(50, 60, 70, 255),
                                   Bgra(51, 60, 70, 255), Bgra(255, 255, 255, 255)};
  for (bool withBlack : {false, true}) {
    // Width 3: row y of the indexes starts at 3 y.
    Rgba32Image image(3, 4);
    for (int32_t i = 0; i < 12; ++i) image.PutPixelRgba32(colours[(i * 7) % 5], i % 3, i / 3);
    if (withBlack) image.PutPixelRgba32(Bgra(0, 0, 0, 255), 2, 3);
    ZcColorTable table;
    const uint8_t* indexes = BuildAdaptive(table, image, 100, 256);
    ASSERT_NE(indexes, nullptr);
    EXPECT_EQ(table.GetColorCount(), 6) << withBlack;
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(EntryColour(table, indexes[3 * y + x]), Packed(image.GetPixelRgba32(x, y))) << x << "," << y;
      }
    }
  }
}

TEST(ColorTable, CountIsLimitedToTwoThrough256) {
  Rgba32Image single(2, 2);
  Fill(single, Bgra(0, 0, 200, 255));
  ZcColorTable two;
  ASSERT_NE(BuildAdaptive(two, single, 100, 1), nullptr);
  EXPECT_EQ(two.GetColorCount(), 2);
  EXPECT_EQ(two.GetPalette().size(), 2u);

  // 4096 colours: the palette fills up to 256 and every index is in it.
  Rgba32Image many(64, 64);
  FillManyColours(many);
  ZcColorTable full;
  const uint8_t* indexes = BuildAdaptive(full, many, 100, 300);
  ASSERT_NE(indexes, nullptr);
  EXPECT_EQ(full.GetColorCount(), 256);
  EXPECT_EQ(full.GetPalette().size(), 256u);

  // A second build on the same object replaces the first.
  ASSERT_NE(BuildAdaptive(full, single, 100, 256), nullptr);
  EXPECT_EQ(full.GetColorCount(), 2);
  EXPECT_EQ(full.GetIndexBuffer()[3], 1);
}

// The tables a build fills are kept for the next build on the object: what
// the last build left in them (cells, the exact map and its blocks) must not
// show through, whatever the order of the pictures.
TEST(ColorTable, AReusedTableBuildsAsANewOne) {
  Rgba32Image many(64, 64);
  FillManyColours(many);
  // Few colours, some of them near those of `many`: mapped through the
  // exact map.
  Rgba32Image few(5, 3);
  for (int32_t i = 0; i < 15; ++i) {
    few.PutPixelRgba32(Bgra(static_cast<uint8_t>(i % 4 * 5), static_cast<uint8_t>(i % 3 * 4), 8, 255), i % 5, i / 5);
  }
  const struct {
    Rgba32Image* image;
    int32_t pixels;
  } pictures[] = {{&many, 64 * 64}, {&few, 15}};
  for (const auto& first : pictures) {
    for (const auto& second : pictures) {
      ZcColorTable reused;
      ASSERT_NE(BuildAdaptive(reused, *first.image, 100, 256), nullptr);
      const uint8_t* again = BuildAdaptive(reused, *second.image, 100, 256);
      ZcColorTable fresh;
      const uint8_t* expected = BuildAdaptive(fresh, *second.image, 100, 256);
      ASSERT_NE(again, nullptr);
      ASSERT_NE(expected, nullptr);
      ASSERT_EQ(reused.GetColorCount(), fresh.GetColorCount());
      EXPECT_EQ(Indexes(again, second.pixels), Indexes(expected, second.pixels)) << first.pixels << " then " << second.pixels;
      for (int32_t i = 0; i < fresh.GetColorCount(); ++i) EXPECT_EQ(EntryColour(reused, i), EntryColour(fresh, i)) << i;
    }
  }
}

// The palette, the indexes and the working buffers of a build hold the
// picture's colours (a decrypted picture's, when one is written as GIF or
// FLIC): each is cleared as it goes, whichever way the table was built.
TEST(ColorTable, EveryBufferOfABuildIsClearedAsItGoes) {
  Rgba32Image image(9, 4);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 9; ++x)
      image.PutPixelRgba32(Bgra(static_cast<uint8_t>(x * 28), static_cast<uint8_t>(y * 60), 90, 255), x, y);
  }
  const struct {
    const char* name;
    uint8_t method;
    uint8_t paletteMode;
    uint8_t ordered;
    size_t blocks;  // at least: the palette, the indexes, the error rows, the cells and the exact map's blocks
  } cases[] = {
      {"adaptive, diffused", 0, 1, 0, 5}, {"adaptive, ordered", 0, 1, 1, 5}, {"fixed colours", 0, 0, 0, 3},
      {"256 greys", 1, 1, 0, 3},          {"16 colours", 2, 1, 0, 3},        {"16 greys", 3, 1, 0, 3},
      {"black and white", 4, 1, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureClearLog log;
    const uint8_t* indexes = nullptr;
    const void* palette = nullptr;
    {
      ZcColorTable table;
      indexes = table.Build(image, c.method, c.paletteMode, c.ordered, 100, 256);
      ASSERT_NE(indexes, nullptr);
      palette = table.GetPalette().data();
    }
    EXPECT_TRUE(log.ClearedAt(indexes));
    EXPECT_TRUE(log.ClearedAt(palette));
    // The diffusion's error rows: three channels of two bytes a column.
    EXPECT_EQ(log.ClearedOfSize(9 * 3 * 2), 1);
    EXPECT_GE(log.Cleared().size(), c.blocks);
    for (const PictureClearLog::Block& block : log.Cleared()) EXPECT_TRUE(block.zero);
  }
}

TEST(ColorTable, WeakStrengthMapsEachColourToOneEntry) {
  // A smooth ramp onto few colours: at strength 1 the index depends on the
  // colour alone; full strength diffuses the error and mixes entries.
  Rgba32Image ramp(64, 16);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 64; ++x) ramp.PutPixelRgba32(Bgra(static_cast<uint8_t>(x * 4), 0, 0, 255), x, y);
  }
  const auto distinctPerColour = [&ramp](int16_t strength) {
    ZcColorTable table;
    const uint8_t* indexes = BuildAdaptive(table, ramp, strength, 4);
    std::map<uint32_t, std::map<int, int>> seen;
    for (int32_t i = 0; i < 64 * 16; ++i) ++seen[Packed(ramp.GetPixelRgba32(i % 64, i / 64))][indexes[i]];
    size_t most = 0;
    for (const auto& entry : seen) most = std::max(most, entry.second.size());
    return most;
  };
  EXPECT_EQ(distinctPerColour(1), 1u);
  EXPECT_GT(distinctPerColour(100), 1u);
}

TEST(ColorTable, HeldPaletteWithDiffusionAndOrderedDithering) {
  Rgba32Image grey(16, 16);
  Fill(grey, Bgra(128, 128, 128, 255));
  for (uint8_t ordered : {0, 1}) {
    ZcColorTable table;
    table.GetPalette() = {Bgra(0, 0, 0, 0), Bgra(255, 255, 255, 0)};
    table.SetColorCount(2);
    const uint8_t* indexes = table.Build(grey, 0, 2, ordered, 100, 2);
    ASSERT_NE(indexes, nullptr);
    int ones = 0;
    for (int32_t i = 0; i < 256; ++i) ones += indexes[i];
    EXPECT_GT(ones, 96) << int{ordered};
    EXPECT_LT(ones, 160) << int{ordered};
    EXPECT_EQ(table.GetColorCount(), 2);
  }
  // Without held colours there is nothing to map onto.
  ZcColorTable empty;
  EXPECT_EQ(empty.Build(grey, 0, 2, 0, 100, 2), nullptr);
}

TEST(ColorTable, FixedPalettesOfTheOtherModes) {
  Rgba32Image image(4, 1);
  image.PutPixelRgba32(Bgra(0, 0, 255, 255), 0, 0);        // red
  image.PutPixelRgba32(Bgra(128, 128, 128, 255), 1, 0);    // grey
  image.PutPixelRgba32(Bgra(255, 255, 255, 255), 2, 0);    // white
  image.PutPixelRgba32(Bgra(0, 0, 0, 255), 3, 0);          // black
  ZcColorTable table;
  const struct {
    uint8_t method;
    uint8_t paletteMode;
    std::vector<uint8_t> indexes;
    int32_t count;
  } cases[] = {
      // 7 x 8 x 4 colours, then greys (the grey 128 is (384 * 21) / 767 = 10).
      {0, 0, {6 * 32, 224 + 10, 224 + 20, 0}, 256},
      // Greys of 85, 105 and 65 parts: 128 gives 42 + 52 + 32 = 126.
      {1, 1, {85, 126, 255, 0}, 256},
      {2, 1, {9, 8, 15, 0}, 16},
      {3, 1, {5, 7, 15, 0}, 16},
      {4, 1, {0, 0, 1, 0}, 2},
  };
  for (const auto& c : cases) {
    const uint8_t* indexes = table.Build(image, c.method, c.paletteMode, 0, 1, 256);
    ASSERT_NE(indexes, nullptr) << int{c.method};
    EXPECT_EQ(Indexes(indexes, 4), c.indexes) << int{c.method};
    EXPECT_EQ(table.GetColorCount(), c.count) << int{c.method};
  }
  table.Build(image, 0, 0, 0, 1, 256);
  EXPECT_EQ(EntryColour(table, 6 * 32 + 7 * 4 + 3), Packed(Bgra(255, 255, 255, 255)));
  EXPECT_EQ(EntryColour(table, 3 * 32 + 2 * 4 + 1), Packed(Bgra(85, 72, 127, 255)));
  EXPECT_EQ(EntryColour(table, 230), Packed(Bgra(72, 72, 72, 255)));
  EXPECT_EQ(EntryColour(table, 250), Packed(Bgra(255, 255, 255, 255)));

  EXPECT_EQ(table.Build(image, 5, 1, 0, 100, 256), nullptr);
}

// An image that reports a size far beyond its pixels; a build must refuse
// its buffers before it reads a pixel.
class HugeStandIn : public Rgba32Image {
 public:
  HugeStandIn() : Rgba32Image(1, 1) {}
  void GetSize(int32_t& width, int32_t& height) const override {
    width = 30000;
    height = 20000;
  }
};

TEST(ColorTable, RefusedBuffersReturnNullAndKeepThePalette) {
  Rgba32Image image(2, 2);
  Fill(image, Bgra(9, 8, 7, 255));
  ZcColorTable table;
  ASSERT_NE(BuildAdaptive(table, image, 100, 256), nullptr);

  ZcShellCapture shell;
  HugeStandIn huge;
  EXPECT_EQ(BuildAdaptive(table, huge, 100, 256), nullptr);
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Memory allocation failure");
  EXPECT_EQ(table.GetIndexBuffer(), nullptr);
  EXPECT_EQ(table.GetColorCount(), 2);
  EXPECT_EQ(EntryColour(table, 1), Packed(Bgra(9, 8, 7, 255)));
}

TEST(ColorTable, PlainPaletteObjects) {
  ZcColorTable::Register(true);
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcColorTable")));
  auto* plain = dynamic_cast<ZcColorTable*>(made.Get());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetColorCount(), 0);
  EXPECT_EQ(plain->GetIndexBuffer(), nullptr);
  EXPECT_EQ(plain->GetClassName().Std(), "ZcColorTable");

  Rgba32Image image(2, 2);
  Fill(image, Bgra(9, 8, 7, 255));
  ZcColorTable table;
  BuildAdaptive(table, image, 100, 256);
  ZcPtr<ZcColorTable> copy = ZcPtr<ZcColorTable>::Adopt(table.Duplicate());
  EXPECT_EQ(copy->GetColorCount(), 2);
  EXPECT_EQ(copy->GetPalette().size(), table.GetPalette().size());
  EXPECT_EQ(EntryColour(*copy, 1), Packed(Bgra(9, 8, 7, 255)));
  EXPECT_EQ(copy->GetIndexBuffer(), nullptr);
}

}  // namespace
