// The colour table and the index pixel: nearest entries, the grey-ramp
// test, comparison, the colour cube, copies, the 16-bit lookups and the mix
// of two index numbers.

#include <gtest/gtest.h>

#include "image/core/ZcPalette.h"
#include "image/tiled/ZcIndexed8Pixel.h"
#include "tests/image/tiled/IndexedTestSupport.h"

namespace {

using indexed_test::Bgra;
using indexed_test::GreyRamp;
using indexed_test::Packed;

TEST(PaletteTest, NearestIndexTakesTheFirstBestEntryBelowTheCount) {
  ZcPalette palette;
  palette.entries[3] = Bgra(1, 2, 3, 0);
  palette.entries[4] = Bgra(1, 2, 3, 255);
  palette.entries[7] = Bgra(40, 50, 60, 255);
  palette.entries[200] = Bgra(40, 50, 60, 255);
  palette.entries[20] = Bgra(90, 90, 90, 255);
  // Entry 0 is black, the nearest to many colours: kept away from the cases
  // below by a bright colour.
  palette.entries[0] = Bgra(255, 0, 255, 255);
  for (int32_t i = 1; i < ZcPalette::kEntries; ++i) {
    if (i != 3 && i != 4 && i != 7 && i != 20 && i != 200) palette.entries[i] = Bgra(0, 255, 0, 255);
  }
  const struct {
    const char* what;
    int32_t count;
    ZcRgba32Pixel colour;
    int32_t expected;
  } cases[] = {
      {"same colour, different alpha: the lower index", 256, Bgra(1, 2, 3, 255), 3},
      {"equal to entries 7 and 200", 256, Bgra(40, 50, 60, 9), 7},
      {"ties go to the lower index", 256, Bgra(50, 55, 60, 255), 7},
      {"nearest by the sum of the three distances", 256, Bgra(80, 80, 80, 255), 20},
      {"an empty palette", 0, Bgra(90, 90, 90, 255), 0},
      {"a count of 16 never answers 16 or more", 16, Bgra(90, 90, 90, 255), 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    palette.count = c.count;
    EXPECT_EQ(palette.NearestIndex(c.colour), c.expected);
  }
}

TEST(PaletteTest, GreyRampTest) {
  ZcPalette ramp = GreyRamp();
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) ramp.entries[i].alpha = static_cast<uint8_t>(i * 7);
  EXPECT_TRUE(ramp.IsGrayRamp());

  ZcPalette oneOff = ramp;
  oneOff.entries[100].blue = 101;
  EXPECT_FALSE(oneOff.IsGrayRamp());

  ZcPalette blackAndWhite;
  blackAndWhite.count = 2;
  blackAndWhite.entries[0] = Bgra(0, 0, 0, 3);
  blackAndWhite.entries[1] = Bgra(255, 255, 255, 0);
  EXPECT_TRUE(blackAndWhite.IsGrayRamp());

  ZcPalette sixteen;
  sixteen.count = 16;
  for (int32_t i = 0; i < 16; ++i) sixteen.entries[i] = indexed_test::Grey(static_cast<uint8_t>(17 * i));
  EXPECT_TRUE(sixteen.IsGrayRamp());
}

TEST(PaletteTest, EqualsComparesTheCountAndTheEntriesBelowIt) {
  ZcPalette a = GreyRamp();
  ZcPalette b = GreyRamp();
  a.count = b.count = 8;
  b.entries[8] = Bgra(1, 1, 1, 1);
  EXPECT_TRUE(a.Equals(b));
  b.entries[7].alpha = 0;
  EXPECT_FALSE(a.Equals(b));
  b.entries[7].alpha = 255;
  b.count = 9;
  EXPECT_FALSE(a.Equals(b));
}

TEST(PaletteTest, ColourCube) {
  ZcPalette palette;
  for (int32_t i = 218; i < ZcPalette::kEntries; ++i) palette.entries[i] = Bgra(1, 2, 3, 4);
  palette.BuildColorCube(256);
  EXPECT_EQ(palette.GetCount(), 256);
  const struct {
    int32_t index;
    ZcRgba32Pixel colour;
  } cases[] = {
      {0, Bgra(255, 255, 255, 255)},   {1, Bgra(0, 0, 0, 255)},  {2, Bgra(0, 0, 0, 255)},
      {3, Bgra(51, 0, 0, 255)},        {8, Bgra(0, 51, 0, 255)}, {38, Bgra(0, 0, 51, 255)},
      {217, Bgra(255, 255, 255, 255)}, {218, Bgra(1, 2, 3, 4)},  {255, Bgra(1, 2, 3, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Packed(palette.entries[c.index]), Packed(c.colour));
  }
  palette.BuildColorCube(16);
  EXPECT_EQ(palette.GetCount(), 16);
}

TEST(PaletteTest, CopiesKeepWhatTheyDoNotCopy) {
  const ZcRgba32Pixel colours[3] = {Bgra(1, 1, 1, 1), Bgra(2, 2, 2, 2), Bgra(3, 3, 3, 3)};
  const ZcPalette three = ZcPalette::FromEntries(colours, 3);
  EXPECT_EQ(three.GetCount(), 3);
  EXPECT_EQ(Packed(three.entries[2]), Packed(colours[2]));
  EXPECT_EQ(Packed(three.entries[3]), 0u);
  EXPECT_EQ(ZcPalette::FromEntries(nullptr, 0).GetCount(), 0);

  ZcPalette target = GreyRamp();
  target.Assign(three);
  EXPECT_EQ(target.GetCount(), 3);
  EXPECT_EQ(Packed(target.entries[1]), Packed(colours[1]));
  EXPECT_EQ(target.entries[3].red, 3);  // beyond the count: the ramp's own

  ZcPalette all = GreyRamp();
  EXPECT_EQ(&all.CopyAll(three), &all);
  EXPECT_EQ(all.GetCount(), 3);
  EXPECT_EQ(Packed(all.entries[3]), 0u);

  EXPECT_EQ(all.SetCount(200), 3);
  EXPECT_EQ(all.GetCount(), 200);
}

TEST(PaletteTest, SixteenBitLookups) {
  ZcPalette palette;
  palette.entries[5] = Bgra(1, 2, 3, 4);
  palette.entries[6] = Bgra(0, 0, 0x12, 255);
  palette.entries[7] = Bgra(0, 0, 0x13, 255);
  palette.count = 5;  // the count is not consulted
  const ZcRgba64Pixel colour = palette.IndexToColor(5);
  EXPECT_EQ(colour.red, 771);
  EXPECT_EQ(colour.green, 514);
  EXPECT_EQ(colour.blue, 257);
  EXPECT_EQ(colour.alpha, 1028);

  palette.count = 256;
  ZcRgba64Pixel wide;
  wide.red = 0x12FF;
  wide.alpha = 0xFFFF;
  EXPECT_EQ(palette.ColorToIndex(wide), 6);
}

TEST(IndexPixelTest, LerpMixesIndexNumbers) {
  const struct {
    uint8_t from, to;
    float t;
    uint8_t expected;
  } cases[] = {
      {10, 20, 0.5f, 15}, {10, 20, 1.0f, 20}, {10, 20, 0.0f, 10}, {10, 20, 0.999f, 19}, {255, 0, 0.5f, 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    ZcIndexed8Pixel pixel{c.from};
    pixel.Lerp(ZcIndexed8Pixel{c.to}, c.t);
    EXPECT_EQ(pixel.index, c.expected);
  }
}

TEST(IndexPixelTest, EveryChannelIsTheIndexAndColoursStayUnset) {
  ZcIndexed8Pixel pixel{42};
  EXPECT_EQ(pixel.ChannelAddress(0), &pixel.index);
  EXPECT_EQ(pixel.ChannelAddress(3), &pixel.index);
  ZcRgba64Pixel colour;
  colour.red = 7;
  pixel.ToRgba64(colour);
  EXPECT_EQ(colour.red, 7);
  pixel.FromRgba64(colour);
  EXPECT_EQ(pixel.index, 42);
}

}  // namespace
