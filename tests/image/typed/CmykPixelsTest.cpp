// The CMYK pixel values and their ink tables: the tables' known entries and
// rules, ink to light in its plain and corrected forms, light to ink with
// the grey in black, grey and alpha, the float writes' limits, composition,
// mixing and channel addresses.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/typed/ZcCmykPixels.h"
#include "tests/image/typed/CmykTestPixels.h"

namespace {

using namespace cmyk_test;

template <typename P>
std::vector<int> Rgba(const P& p) {
  ZcRgba32Pixel out;
  p.ToRgba32(out);
  return {out.red, out.green, out.blue, out.alpha};
}
template <typename P>
std::vector<int> Rgb(const P& p) {
  ZcRgb24Pixel out;
  p.ToRgb24(out);
  return {out.red, out.green, out.blue};
}
template <typename P>
std::vector<int> Rgba64(const P& p) {
  ZcRgba64Pixel out;
  p.ToRgba64(out);
  return {out.red, out.green, out.blue, out.alpha};
}
template <typename P>
std::vector<float> Floats(const P& p) {
  ZcRgbaFloats out;
  p.ToRgbaFloats(out);
  return {out.red, out.green, out.blue, out.alpha};
}

ZcRgba32Pixel Colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  ZcRgba32Pixel p;
  p.red = red;
  p.green = green;
  p.blue = blue;
  p.alpha = alpha;
  return p;
}

// ---------------------------------------------------------------------------
// The tables

TEST(CmykTablesTest, KnownEntriesFixedRunsAndRules) {
  const int index[] = {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255};
  const struct {
    const char* name;
    const std::array<uint8_t, 256>& table;
    int maxStep;
    int listed[17];
  } tables[] = {
      {"black", CmykBlackTable, 3, {0, 1, 2, 3, 5, 10, 15, 21, 28, 42, 57, 82, 108, 144, 180, 219, 255}},
      {"cyan", CmykInkTables[0], 2, {0, 16, 33, 48, 63, 79, 94, 104, 115, 123, 132, 140, 148, 154, 160, 161, 163}},
      {"magenta", CmykInkTables[1], 1, {0, 11, 23, 34, 46, 57, 69, 78, 86, 94, 102, 111, 120, 126, 132, 133, 135}},
      {"yellow", CmykInkTables[2], 1, {0, 11, 22, 34, 45, 56, 67, 76, 84, 91, 99, 108, 116, 123, 130, 131, 132}},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(t.table[index[i]], t.listed[i]) << index[i];
    EXPECT_EQ(t.table[0], 0);
    for (int i = 1; i < 256; ++i) {
      EXPECT_GE(t.table[i], t.table[i - 1]) << i;
      EXPECT_LE(t.table[i] - t.table[i - 1], t.maxStep) << i;
    }
  }
  for (int i = 0; i <= 12; ++i) EXPECT_EQ(CmykBlackTable[i], 0) << i;
  for (int i = 0; i <= 25; ++i) EXPECT_EQ(CmykInkTables[0][i], i) << i;
  EXPECT_EQ(CmykBlackTable[13], 1);
  EXPECT_EQ(CmykInkTables[0][26], 27);
}

// ---------------------------------------------------------------------------
// Ink to light

TEST(CmykPixelsTest, NoInkIsWhiteAndFullBlackIsBlackInEveryForm) {
  const std::vector<float> white = {1.0f, 1.0f, 1.0f, 1.0f};
  EXPECT_EQ(Rgba(Cmyk(0, 0, 0, 0)), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(Rgba(Cmyka(0, 0, 0, 0, 255)), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(Rgba(Cm64(0, 0, 0, 0)), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(Floats(Cmyk(0, 0, 0, 0)), white);
  EXPECT_EQ(Floats(Cmyka(0, 0, 0, 0, 255)), white);
  EXPECT_EQ(Floats(Cm64(0, 0, 0, 0)), white);

  const std::vector<int> black = {0, 0, 0};
  auto expectBlack = [&](const auto& p) {
    const std::vector<int> rgba = Rgba(p);
    const std::vector<int> rgba64 = Rgba64(p);
    EXPECT_EQ(std::vector<int>(rgba.begin(), rgba.begin() + 3), black);
    EXPECT_EQ(Rgb(p), black);
    EXPECT_EQ(std::vector<int>(rgba64.begin(), rgba64.begin() + 3), black);
    const std::vector<float> f = Floats(p);
    EXPECT_EQ(std::vector<float>(f.begin(), f.begin() + 3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(p.ToGray8(), 0);
    EXPECT_EQ(p.ToGrayFloat(), 0.0f);
  };
  expectBlack(Cmyk(0, 0, 0, 255));
  expectBlack(Cmyka(0, 0, 0, 255, 255));
  expectBlack(Cm64(0, 0, 0, 65535));
}

// The 32-bit pixel's Rgba32 and Rgba64 reads subtract the inks themselves;
// its other reads and every read of the other two types go through the
// tables.
TEST(CmykPixelsTest, PlainAndCorrectedLight) {
  const ZcCmyk32Pixel cyan = Cmyk(255, 0, 0, 0);
  EXPECT_EQ(Rgba(cyan), (std::vector<int>{0, 255, 255, 255}));
  EXPECT_EQ(Rgba64(cyan), (std::vector<int>{0, 65535, 65535, 65535}));
  EXPECT_EQ(Rgb(cyan), (std::vector<int>{92, 255, 255}));
  EXPECT_EQ(Floats(cyan), (std::vector<float>{92 * (1.0f / 255.0f), 1.0f, 1.0f, 1.0f}));

  // Inks 128 and black 128: plain 255 - 128 - 28 = 99; corrected
  // 255 - 115 - 28 = 112, 255 - 86 - 28 = 141, 255 - 84 - 28 = 143.
  const ZcCmyk32Pixel mid = Cmyk(128, 128, 128, 128);
  EXPECT_EQ(Rgba(mid), (std::vector<int>{99, 99, 99, 255}));
  EXPECT_EQ(Rgb(mid), (std::vector<int>{112, 141, 143}));
  EXPECT_EQ(Rgba(Cmyka(128, 128, 128, 128, 77)), (std::vector<int>{112, 141, 143, 77}));
  EXPECT_EQ(Rgba64(Cmyka(128, 128, 128, 128, 77)), (std::vector<int>{112 * 257, 141 * 257, 143 * 257, 77 * 257}));
  EXPECT_EQ(Floats(Cmyka(0, 0, 0, 0, 51)), (std::vector<float>{1.0f, 1.0f, 1.0f, 51 * (1.0f / 255.0f)}));
  // The 64-bit pixel reads the tables at its high bytes.
  const ZcCmyk64 wide = Cm64(0x80FF, 0x8000, 0x8012, 0x80AB);
  EXPECT_EQ(Rgba(wide), (std::vector<int>{112, 141, 143, 255}));
  EXPECT_EQ(Rgba64(wide), (std::vector<int>{112 * 257, 141 * 257, 143 * 257, 65535}));
  EXPECT_EQ(Floats(wide)[0], static_cast<float>(112 * 257) * (1.0f / 65535.0f));
  // Ink and black together beyond the paper's light stay at 0.
  EXPECT_EQ(Rgba(Cmyk(100, 0, 0, 224)), (std::vector<int>{0, 75, 75, 255}));
}

// ---------------------------------------------------------------------------
// Light to ink

// Light to ink inverts the read of the same form: the plain light of the
// 32-bit pixel's Rgba32 form, the corrected light of its Rgb24 form and of
// every form of the other two types. Black takes the largest share of the
// common removal its table gives without passing it (grey 129 is black
// 200), the colour inks the rest; white, black and a colour with a full
// channel keep the inks of the whole common grey in black. A colour the
// tables cannot give takes the nearest inks (a removal beyond a table's
// end full ink).
TEST(CmykPixelsTest, LightToInkInvertsTheRead) {
  const struct {
    ZcRgba32Pixel colour;
    std::vector<int> plain;
    std::vector<int> corrected;
    bool readable;  // a corrected read gives the colour
  } cases[] = {
      {Colour(255, 255, 255, 255), {0, 0, 0, 0}, {0, 0, 0, 0}, true},
      {Colour(0, 0, 0, 255), {0, 0, 0, 255}, {0, 0, 0, 255}, true},
      {Colour(255, 0, 0, 255), {0, 255, 255, 0}, {0, 255, 255, 0}, false},
      {Colour(255, 155, 55, 255), {0, 100, 200, 0}, {0, 155, 255, 0}, false},
      {Colour(129, 129, 129, 255), {0, 0, 0, 200}, {0, 0, 0, 200}, true},
      {Colour(128, 128, 128, 255), {1, 1, 1, 200}, {1, 1, 1, 200}, true},
      {Colour(200, 100, 50, 9), {0, 100, 150, 158}, {0, 155, 255, 158}, false},
      // Over black 13 (table value 1) cyan would owe 26, a value its table
      // skips: without black every removal is met.
      {Colour(228, 254, 254, 255), {26, 0, 0, 13}, {26, 1, 1, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.plain));
    ZcCmyk32Pixel p = Cmyk(9, 9, 9, 9);
    p.FromRgba32(c.colour);
    EXPECT_EQ(Inks(p), c.plain);
    ZcRgb24Pixel rgb;
    rgb.red = c.colour.red;
    rgb.green = c.colour.green;
    rgb.blue = c.colour.blue;
    p = Cmyk(9, 9, 9, 9);
    p.FromRgb24(rgb);
    EXPECT_EQ(Inks(p), c.corrected);
    if (c.readable) {
      EXPECT_EQ(Rgb(p), (std::vector<int>{c.colour.red, c.colour.green, c.colour.blue}));
    }

    ZcCmykaBytes a;
    a.FromRgba32(c.colour);
    std::vector<int> withAlpha = c.corrected;
    withAlpha.push_back(c.colour.alpha);
    EXPECT_EQ(Inks(a), withAlpha);
    a.FromRgb24(rgb);
    withAlpha.back() = 255;
    EXPECT_EQ(Inks(a), withAlpha);

    ZcCmyk64 w;
    w.FromRgba32(c.colour);
    std::vector<int> wide;
    for (int ink : c.corrected) wide.push_back(ink * 257);
    EXPECT_EQ(Inks(w), wide);
  }
  // The 16-bit forms write the high bytes' light: 255, 0, 3.
  ZcRgba64Pixel deep;
  deep.red = 65535;
  deep.green = 0;
  deep.blue = 1000;
  deep.alpha = 0x12FF;
  ZcCmyk64 w;
  w.FromRgba64(deep);
  EXPECT_EQ(Inks(w), (std::vector<int>{0, 65535, 65535, 0}));
  ZcCmykaBytes a;
  a.FromRgba64(deep);
  EXPECT_EQ(Inks(a), (std::vector<int>{0, 255, 255, 0, 0x12}));
  ZcCmyk32Pixel p;
  p.FromRgba64(deep);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 255, 252, 0}));
}

// Opaque inks of 0..255 in each type (the 64-bit inks widened).
template <typename P>
P OpaqueInks(int c, int m, int y, int k);
template <>
ZcCmyk32Pixel OpaqueInks(int c, int m, int y, int k) {
  return Cmyk(static_cast<uint8_t>(c), static_cast<uint8_t>(m), static_cast<uint8_t>(y), static_cast<uint8_t>(k));
}
template <>
ZcCmykaBytes OpaqueInks(int c, int m, int y, int k) {
  return Cmyka(static_cast<uint8_t>(c), static_cast<uint8_t>(m), static_cast<uint8_t>(y), static_cast<uint8_t>(k),
               255);
}
template <>
ZcCmyk64 OpaqueInks(int c, int m, int y, int k) {
  return Cm64(static_cast<uint16_t>(c * 257), static_cast<uint16_t>(m * 257), static_cast<uint16_t>(y * 257),
              static_cast<uint16_t>(k * 257));
}

// Each write is the inverse of the read of its exchange form: a colour the
// read gives comes back through the write and the read within 2 levels.
// The colours: every grey, and the reads of a grid of inks. Each form
// reads and writes its own channels (the 32-bit pixel's Rgba32 and Rgba64
// forms in the plain form, every other in the corrected one).
using Light = std::array<int, 3>;
template <typename P>
struct LightForm {
  const char* name;
  Light (*read)(const P&);
  void (*write)(P&, const Light&);
};
template <typename P>
void ExpectWritesInvertReads(const char* type) {
  const LightForm<P> forms[] = {
      {"Rgba32",
       [](const P& p) {
         ZcRgba32Pixel out;
         p.ToRgba32(out);
         return Light{out.red, out.green, out.blue};
       },
       [](P& p, const Light& c) {
         p.FromRgba32(Colour(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]), 255));
       }},
      {"Rgb24",
       [](const P& p) {
         ZcRgb24Pixel out;
         p.ToRgb24(out);
         return Light{out.red, out.green, out.blue};
       },
       [](P& p, const Light& c) {
         ZcRgb24Pixel rgb;
         rgb.red = static_cast<uint8_t>(c[0]);
         rgb.green = static_cast<uint8_t>(c[1]);
         rgb.blue = static_cast<uint8_t>(c[2]);
         p.FromRgb24(rgb);
       }},
      {"Rgba64",
       [](const P& p) {
         ZcRgba64Pixel out;
         p.ToRgba64(out);
         return Light{out.red / 257, out.green / 257, out.blue / 257};
       },
       [](P& p, const Light& c) {
         ZcRgba64Pixel wide;
         wide.red = static_cast<uint16_t>(c[0] * 257);
         wide.green = static_cast<uint16_t>(c[1] * 257);
         wide.blue = static_cast<uint16_t>(c[2] * 257);
         wide.alpha = 65535;
         p.FromRgba64(wide);
       }},
      {"RgbaFloats",
       [](const P& p) {
         ZcRgbaFloats out;
         p.ToRgbaFloats(out);
         return Light{static_cast<int>(std::lround(out.red * 255.0f)), static_cast<int>(std::lround(out.green * 255.0f)),
                      static_cast<int>(std::lround(out.blue * 255.0f))};
       },
       [](P& p, const Light& c) {
         p.FromRgbaFloats(ZcRgbaFloats(static_cast<float>(c[0]) * (1.0f / 255.0f),
                                       static_cast<float>(c[1]) * (1.0f / 255.0f),
                                       static_cast<float>(c[2]) * (1.0f / 255.0f), 1.0f));
       }},
  };
  const int steps[] = {0, 26, 64, 100, 128, 160, 200, 255};
  for (const LightForm<P>& form : forms) {
    SCOPED_TRACE(std::string(type) + " " + form.name);
    std::vector<Light> colours;
    for (int g = 0; g < 256; ++g) colours.push_back({g, g, g});
    for (const int c : steps) {
      for (const int m : steps) {
        for (const int y : steps) {
          for (const int k : steps) colours.push_back(form.read(OpaqueInks<P>(c, m, y, k)));
        }
      }
    }
    int worst = 0;
    for (const Light& colour : colours) {
      P p;
      form.write(p, colour);
      const Light back = form.read(p);
      for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(back[i] - colour[i]));
      ASSERT_LE(worst, 2) << colour[0] << " " << colour[1] << " " << colour[2] << " reads back " << back[0] << " "
                          << back[1] << " " << back[2];
    }
  }
}

TEST(CmykPixelsTest, WritesInvertTheReads) {
  ExpectWritesInvertReads<ZcCmyk32Pixel>("Cmyk32");
  ExpectWritesInvertReads<ZcCmykaBytes>("CmykaBytes");
  ExpectWritesInvertReads<ZcCmyk64>("Cmyk64");
}

// A float channel above 1 gives no ink and one below 0 full ink, not a
// wrapped amount; channels inside 0..1 are rounded to the light byte they
// read back as (0.5: 128).
TEST(CmykPixelsTest, FloatWritesLimitEachChannel) {
  const ZcRgbaFloats colour(1.01f, 0.5f, -0.2f, 1.7f);
  ZcCmyk32Pixel p;
  p.FromRgbaFloats(colour);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 210, 255, 0}));
  EXPECT_EQ(Rgb(p), (std::vector<int>{255, 128, 123}));
  ZcCmykaBytes a;
  a.FromRgbaFloats(colour);
  EXPECT_EQ(Inks(a), (std::vector<int>{0, 210, 255, 0, 255}));
  a.FromRgbaFloats(ZcRgbaFloats(0.5f, 0.5f, 0.5f, -1.0f));
  EXPECT_EQ(Inks(a), (std::vector<int>{1, 1, 1, 200, 0}));
  EXPECT_EQ(Rgba(a), (std::vector<int>{128, 128, 128, 0}));
  ZcCmyk64 w;
  w.FromRgbaFloats(colour);
  EXPECT_EQ(Inks(w), (std::vector<int>{0, 210 * 257, 65535, 0}));
  w.FromRgbaFloats(ZcRgbaFloats(0.25f, 0.25f, 1.0f, 1.0f));
  EXPECT_EQ(Inks(w), (std::vector<int>{65535, 65535, 0, 0}));
}

// ---------------------------------------------------------------------------
// Grey and alpha

TEST(CmykPixelsTest, GreyAndAlpha) {
  EXPECT_EQ(Cmyk(100, 100, 100, 200).ToGray8(), 0);
  EXPECT_EQ(Cmyk(100, 120, 140, 51).ToGray8(), 104);
  EXPECT_EQ(Cmyk(0, 0, 0, 51).ToGrayFloat(), 1.0f - 51 * (1.0f / 255.0f));
  EXPECT_EQ(Cm64(40000, 50000, 60000, 30000).ToGray8(), 0);
  EXPECT_EQ(Cm64(0, 0, 0, 0x1000).ToGray8(), 0xEF);

  ZcCmyk32Pixel p = Cmyk(1, 2, 3, 4);
  p.FromGrayFloat(0.0f);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 0, 0, 255}));
  p.FromGrayFloat(1.0f);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 0, 0, 0}));
  p.FromGray8(200);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 0, 0, 55}));
  ZcCmyk64 w = Cm64(1, 2, 3, 4);
  w.FromGrayFloat(0.0f);
  EXPECT_EQ(Inks(w), (std::vector<int>{0, 0, 0, 65535}));
  w.FromGray8(1);
  EXPECT_EQ(Inks(w), (std::vector<int>{0, 0, 0, 65278}));
  ZcCmykaBytes a = Cmyka(1, 2, 3, 4, 9);
  a.FromGray8(0);
  EXPECT_EQ(Inks(a), (std::vector<int>{0, 0, 0, 255, 9}));  // the alpha stays
  a.FromGrayFloat(0.0f);
  EXPECT_EQ(Inks(a), (std::vector<int>{0, 0, 0, 255, 255}));

  uint8_t alpha8 = 0;
  uint16_t alpha16 = 0;
  Cmyk(1, 2, 3, 4).ToAlpha8(alpha8);
  Cm64(1, 2, 3, 4).ToAlpha16(alpha16);
  EXPECT_EQ(alpha8, 255);
  EXPECT_EQ(alpha16, 65535);
  Cmyka(1, 2, 3, 4, 77).ToAlpha16(alpha16);
  EXPECT_EQ(alpha16, 77 * 257);
  p = Cmyk(1, 2, 3, 4);
  p.FromAlpha8(9);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 0, 0, 0}));
  w = Cm64(1, 2, 3, 4);
  w.FromAlpha16(9);
  EXPECT_EQ(Inks(w), (std::vector<int>{0, 0, 0, 0}));
  a.FromAlpha8(200);
  EXPECT_EQ(Inks(a), (std::vector<int>{0, 0, 0, 0, 200}));
  a.FromAlpha16(0x3456);
  EXPECT_EQ(Inks(a), (std::vector<int>{0, 0, 0, 0, 0x34}));
}

// ---------------------------------------------------------------------------
// Composition, mixing, channels

TEST(CmykPixelsTest, CompositionAtAnOpacity) {
  ZcCmyk32Pixel p = Cmyk(0, 100, 255, 10);
  p.CompositeOverOpacity(Cmyk(255, 100, 0, 10), 0.5f);  // d = 127
  EXPECT_EQ(Inks(p), (std::vector<int>{127, 100, 128, 10}));
  p.CompositeOver(Cmyk(1, 2, 3, 4));
  EXPECT_EQ(Inks(p), (std::vector<int>{1, 2, 3, 4}));

  // d = 32767; the rounding term 32639 leaves 1 at 0 where 32767 would not.
  ZcCmyk64 w = Cm64(1, 0, 65535, 7);
  w.CompositeOverOpacity(Cm64(0, 65535, 0, 7), 0.5f);
  EXPECT_EQ(Inks(w), (std::vector<int>{0, 32767, 32768, 7}));
  w = Cm64(5, 5, 5, 5);
  w.CompositeOverOpacity(Cm64(9, 9, 9, 9), 1.0f);
  EXPECT_EQ(Inks(w), (std::vector<int>{9, 9, 9, 9}));

  const struct {
    const char* name;
    ZcCmykaBytes self;
    ZcCmykaBytes other;
    float opacity;
    std::vector<int> expected;
  } cases[] = {
      {"opaque at full", Cmyka(1, 2, 3, 4, 50), Cmyka(9, 8, 7, 6, 255), 1.0f, {9, 8, 7, 6, 255}},
      {"transparent", Cmyka(1, 2, 3, 4, 50), Cmyka(9, 8, 7, 6, 0), 1.0f, {1, 2, 3, 4, 50}},
      {"no opacity", Cmyka(1, 2, 3, 4, 50), Cmyka(9, 8, 7, 6, 255), 0.0f, {1, 2, 3, 4, 50}},
      // a = 127, A' = 255: (200 * 127 + 127) / 255 = 100.
      {"half over opaque", Cmyka(0, 0, 0, 0, 255), Cmyka(200, 0, 0, 0, 255), 0.5f, {100, 0, 0, 0, 255}},
      // a = 100, A' = 100: the other's inks whole.
      {"over nothing", Cmyka(50, 50, 50, 50, 0), Cmyka(200, 0, 10, 0, 100), 1.0f, {200, 0, 10, 0, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcCmykaBytes a = c.self;
    a.CompositeOverOpacity(c.other, c.opacity);
    EXPECT_EQ(Inks(a), c.expected);
  }
}

TEST(CmykPixelsTest, MixingSteps) {
  ZcCmyk32Pixel p = Cmyk(10, 20, 30, 40);
  p.Lerp(Cmyk(255, 0, 7, 8), 0.0f);
  EXPECT_EQ(Inks(p), (std::vector<int>{10, 20, 30, 40}));
  p.Lerp(Cmyk(255, 0, 7, 8), 1.0f);
  EXPECT_EQ(Inks(p), (std::vector<int>{255, 0, 7, 8}));
  p = Cmyk(0, 255, 0, 0);
  p.Lerp(Cmyk(255, 0, 0, 0), 0.5f);  // w = 128: (128 * 255) >> 8
  EXPECT_EQ(Inks(p), (std::vector<int>{127, 127, 0, 0}));
  ZcCmykaBytes a = Cmyka(0, 0, 0, 0, 255);
  a.Lerp(Cmyka(0, 0, 0, 0, 0), 0.25f);  // the alpha mixes too
  EXPECT_EQ(a.a, 191);

  ZcCmyk64 w = Cm64(65535, 65535, 1000, 100);
  w.Lerp(Cm64(0, 65535, 0, 100), 0.0f);  // t = 0 keeps every ink
  EXPECT_EQ(Inks(w), (std::vector<int>{65535, 65535, 1000, 100}));
  w.Lerp(Cm64(0, 65535, 0, 100), 1.0f / 65536.0f);  // the smallest weight moves a step
  EXPECT_EQ(Inks(w), (std::vector<int>{65534, 65535, 999, 100}));
  w.Lerp(Cm64(1, 2, 3, 4), 1.0f);
  EXPECT_EQ(Inks(w), (std::vector<int>{1, 2, 3, 4}));
}

TEST(CmykPixelsTest, ChannelAddresses) {
  ZcCmyk32Pixel p = Cmyk(1, 2, 3, 4);
  ZcCmykaBytes a = Cmyka(1, 2, 3, 4, 5);
  ZcCmyk64 w = Cm64(1, 2, 3, 4);
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(*p.ChannelAddress(n), n + 1);
    EXPECT_EQ(*a.ChannelAddress(n), n + 1);
    EXPECT_EQ(*w.ChannelAddress(n), n + 1);
  }
  EXPECT_EQ(a.ChannelAddress(4), &a.a);
  for (int n : {-1, 5, 99}) EXPECT_EQ(a.ChannelAddress(n), &a.c) << n;
  for (int n : {-1, 4}) {
    EXPECT_EQ(p.ChannelAddress(n), &p.c) << n;
    EXPECT_EQ(w.ChannelAddress(n), &w.c) << n;
  }
}

}  // namespace
