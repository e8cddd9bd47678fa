// The CMYK typed images: 32-bit CMYK, CMYK with alpha (five-byte pixels)
// and 64-bit CMYK. Layouts and type answers, the exchange reads and writes
// of each type, grey readers, Clear and ClearRect (full black ink), Scroll,
// Invert, the native sampler, channel values, field rebuilding, rows and
// buffers, registration and stream records, and the template's other
// operations over the three layouts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/ZcHookList.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/image/typed/CmykTestPixels.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace cmyk_test;

using CmykImage = ZcTypedImage<ZcCmyk32Pixel>;
using CmykaImage = ZcTypedImage<ZcCmykaBytes>;
using Cm64Image = ZcTypedImage<ZcCmyk64>;


// Reads through GetPixel, so the native inks come back without any colour conversion. The overload
// of Inks follows from P: four numbers up to 255, five with alpha, or four up to 65535.
template <typename P>
std::vector<int> InksAt(const ZcTypedImage<P>& image, int32_t x, int32_t y) {
  P p;
  image.GetPixel(p, x, y);
  return Inks(p);
}

std::vector<int> Rgba(const ZcRgba32Pixel& p) { return {p.red, p.green, p.blue, p.alpha}; }

// Distinct inks per pixel.
template <typename P>
P InkAt(int32_t x, int32_t y) {
  // The inks depend only on the position, so a test can recompute what a pixel held before an
  // operation instead of keeping a copy. The casts wrap at 256: at (4, 4) magenta is 20 + 284 =
  // 304, stored as 48.
  P p;
  p.c = static_cast<uint8_t>(x * 37 + y * 11);
  p.m = static_cast<uint8_t>(x * 5 + y * 71);
  p.y = static_cast<uint8_t>((x * 13) ^ (y * 29));
  p.k = static_cast<uint8_t>(x * y * 7 + 3);
  if constexpr (std::is_same<P, ZcCmykaBytes>::value) p.a = static_cast<uint8_t>(x * 3 + y * 50 + 1);
  // Cyan alone gets a value that needs both bytes of a 16-bit ink: at (1, 0) it is 37 * 300 + 1 =
  // 11101. The other inks stay below 256 in this layout too.
  if constexpr (std::is_same<P, ZcCmyk64>::value) p.c = static_cast<uint16_t>(p.c * 300 + x);
  return p;
}

template <typename P>
void Fill(ZcTypedImage<P>& image) {
  // The size comes from the image, so the same call serves each width and height used below.
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) image.PutPixel(InkAt<P>(x, y), x, y);
  }
}

// ---------------------------------------------------------------------------
// Layout and type answers

TEST(CmykTypedImageTest, LayoutAndTypeAnswers) {
  // Stands from before the first image call, so that the check at the end of the test covers what
  // all the calls in between may have shown.
  ZcShellCapture shell;
  CmykImage cmyk(3, 2);
  CmykaImage cmyka(3, 2);
  Cm64Image cm64(3, 2);
  // The row bytes are those of three pixels rounded up to a multiple of four: 3 * 5 = 15 becomes
  // 16 for the five-byte layout, while 12 and 24 need no padding.
  const struct {
    ZcImage* image;
    int32_t bits, bytes, bitsPerChannel, channels;
    uint32_t code;
    const char* model;
    bool alpha;
    const char* typeName;
    int32_t rowBytes;
  } cases[] = {
      {&cmyk, 32, 4, 8, 4, ZcFourCC("Cmyk"), "CMYK", false, "ZcImageCmykBytes", 12},
      {&cmyka, 40, 5, 8, 5, ZcFourCC("Cmya"), "Cmya", true, "ZcImageCmykaBytes", 16},
      {&cm64, 64, 8, 16, 4, ZcFourCC("Cm64"), "Cm64", false, "ZcImageCmyk64", 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typeName);
    EXPECT_EQ(c.image->GetBitsPerPixel(), c.bits);
    EXPECT_EQ(c.image->GetBytesPerPixel(), c.bytes);
    EXPECT_EQ(c.image->GetBitsPerChannel(), c.bitsPerChannel);
    EXPECT_EQ(c.image->GetChannelCount(), c.channels);
    EXPECT_EQ(c.image->GetPixelType(), c.code);
    EXPECT_EQ(c.image->GetPixelFamily(), ZcFourCC("Rgba"));
    EXPECT_EQ(c.image->GetColorModelName().Std(), c.model);
    EXPECT_EQ(c.image->HasAlphaChannel(), c.alpha);
    EXPECT_EQ(c.image->GetTypeName().Std(), c.typeName);
    EXPECT_EQ(c.image->GetRowBytes(), c.rowBytes);
    // Bounds are inclusive: a width of 3 gives a right edge of 2.
    EXPECT_EQ(c.image->GetContentBounds().right, 2);
    ZcString message;
    EXPECT_TRUE(c.image->CheckValid(message));
  }
  // The five-byte pixels lie unaligned: the third starts at byte 10.
  cmyka.PutPixel(Cmyka(1, 2, 3, 4, 5), 2, 1);
  // Row 1 starts after the padded row of 16 bytes, not after 15, and two pixels of five bytes come
  // before the third.
  const uint8_t* third = cmyka.pixels + cmyka.rowBytes + 10;
  EXPECT_EQ(std::vector<int>(third, third + 5), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(shell.Shown().empty());
}

// ---------------------------------------------------------------------------
// Exchange reads and writes

TEST(CmykTypedImageTest, ExchangeFormsPerType) {
  CmykImage cmyk(2, 1);
  cmyk.PutPixel(Cmyk(255, 0, 0, 0), 0, 0);
  EXPECT_EQ(Rgba(cmyk.GetPixelRgba32(0, 0)), (std::vector<int>{0, 255, 255, 255}));
  // Full cyan reads differently by form: the 24-bit read gives the corrected red of 92, the 32-bit
  // and 64-bit reads of this layout the plain 0.
  EXPECT_EQ(cmyk.GetPixelRgb24(0, 0).red, 92);
  EXPECT_EQ(cmyk.GetPixelRgba64(0, 0).red, 0);
  // Without an alpha field the layout answers full alpha at either depth.
  EXPECT_EQ(cmyk.GetPixelAlpha8(0, 0), 255);
  EXPECT_EQ(cmyk.GetPixelAlpha16(0, 0), 65535);
  ZcRgba32Pixel red;
  red.red = 255;
  // The layout has nowhere to keep this alpha, and it does not weaken the inks: the pixel gets the
  // full magenta and yellow of opaque red.
  red.alpha = 10;
  cmyk.PutPixelRgba32(red, 1, 0);
  EXPECT_EQ(InksAt(cmyk, 1, 0), (std::vector<int>{0, 255, 255, 0}));
  ZcRgba32Pixel grey;
  // A neutral grey goes almost wholly into black. Black 200 alone reads back as 129, and the 1 in
  // each colour ink brings the read to exactly 128.
  grey.red = grey.green = grey.blue = 128;
  cmyk.PutPixelRgba32(grey, 1, 0);
  EXPECT_EQ(InksAt(cmyk, 1, 0), (std::vector<int>{1, 1, 1, 200}));
  EXPECT_EQ(Rgba(cmyk.GetPixelRgba32(1, 0)), (std::vector<int>{128, 128, 128, 255}));
  // An alpha write replaces the whole pixel: the inks go to zero, and the 200 is lost because this
  // layout cannot hold it.
  cmyk.PutPixelAlpha8(200, 1, 0);
  EXPECT_EQ(InksAt(cmyk, 1, 0), (std::vector<int>{0, 0, 0, 0}));
  // Channels outside 0 to 1 are clamped: red 1.01 leaves no cyan and blue -0.2 gives full yellow.
  // Green 0.5 gives magenta 210, not about 128, so the way from light to ink is not linear here.
  cmyk.PutPixelRgbaFloats(ZcRgbaFloats(1.01f, 0.5f, -0.2f, 1.0f), 1, 0);
  EXPECT_EQ(InksAt(cmyk, 1, 0), (std::vector<int>{0, 210, 255, 0}));

  CmykaImage cmyka(2, 1);
  // Here the alpha has a field and is kept, while the inks are zeroed as in the other layouts. The
  // grey readers then answer with the alpha, widened by 257 for 16 bits: 200 becomes 51400.
  cmyka.PutPixelAlpha8(200, 0, 0);
  EXPECT_EQ(InksAt(cmyka, 0, 0), (std::vector<int>{0, 0, 0, 0, 200}));
  EXPECT_EQ(cmyka.GetGray8At(0, 0), 200);
  EXPECT_EQ(cmyka.GetGray16At(0, 0), 200 * 257);
  // A 16-bit alpha is cut to its high byte, so 0x4321 is stored as 0x43.
  cmyka.PutPixelAlpha16(0x4321, 1, 0);
  EXPECT_EQ(InksAt(cmyka, 1, 0), (std::vector<int>{0, 0, 0, 0, 0x43}));
  cmyka.PutPixel(Cmyka(255, 0, 0, 0, 90), 1, 0);
  // In this layout the 32-bit read gives the corrected colour, red 92, where the layout without
  // alpha gives 0 for the same inks.
  EXPECT_EQ(Rgba(cmyka.GetPixelRgba32(1, 0)), (std::vector<int>{92, 255, 255, 90}));
  EXPECT_EQ(cmyka.GetPixelRgba64(1, 0).alpha, 90 * 257);

  Cm64Image cm64(1, 1);
  cm64.PutPixelAlpha16(7, 0, 0);
  EXPECT_EQ(InksAt(cm64, 0, 0), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(cm64.GetPixelAlpha8(0, 0), 255);
  ZcRgba64Pixel deep;
  deep.red = 65535;
  deep.green = 1000;
  deep.blue = 2000;
  cm64.PutPixelRgba64(deep, 0, 0);
  // Light 255, 3 and 7 in the high bytes: beyond what magenta and yellow
  // take, full ink.
  EXPECT_EQ(InksAt(cm64, 0, 0), (std::vector<int>{0, 65535, 65535, 0}));
}

// Holds no state; it lets the test body run once per image class in the list, with TypeParam as
// that class.
template <typename Image>
class CmykCompositeTest : public testing::Test {};
using CmykImages = testing::Types<CmykImage, CmykaImage, Cm64Image>;
TYPED_TEST_SUITE(CmykCompositeTest, CmykImages);

// A colour composited into a CMYK image is written back as the colour the
// read gives: black or white at alpha 1/255 moves no pixel of a grid of
// opaque inks by more than a level. (A write that put the whole grey into
// black would read grey 129, black 200 alone, back as 227 after black at
// 1/255.)
TYPED_TEST(CmykCompositeTest, AFaintSourceMovesAPixelAtMostALevel) {
  using P = typed_image_test::PixelOf<TypeParam>;
  // Six levels for four inks make 6 * 6 * 6 * 6 = 1296 combinations, which fill a square of side
  // 36 exactly. A change in the number of levels needs a new side and new divisors below.
  const int levels[] = {0, 40, 100, 160, 200, 255};
  constexpr int32_t kSide = 36;
  TypeParam before(kSide, kSide);
  // The index is read as a four-digit number in base 6, cyan changing fastest and black slowest.
  // Index 1000 gives the digits 4, 4, 3, 4, so cyan 200, magenta 200, yellow 160 and black 200,
  // stored at (28, 27).
  for (int32_t i = 0; i < kSide * kSide; ++i) {
    P p;
    const int c = levels[i % 6];
    const int m = levels[i / 6 % 6];
    const int y = levels[i / 36 % 6];
    const int k = levels[i / 216];
    // The size of the field tells the depth. Multiplying by 257 maps 255 to 65535 exactly, so the
    // three layouts hold the same colours.
    p.c = static_cast<decltype(p.c)>(sizeof(p.c) == 1 ? c : c * 257);
    p.m = static_cast<decltype(p.m)>(sizeof(p.m) == 1 ? m : m * 257);
    p.y = static_cast<decltype(p.y)>(sizeof(p.y) == 1 ? y : y * 257);
    p.k = static_cast<decltype(p.k)>(sizeof(p.k) == 1 ? k : k * 257);
    if constexpr (std::is_same<P, ZcCmykaBytes>::value) p.a = 255;
    before.PutPixel(p, i % kSide, i / kSide);
  }
  for (const uint8_t level : {0, 255}) {
    SCOPED_TRACE(static_cast<int>(level));
    ZcTypedImage<ZcRgba32Pixel> faint(kSide, kSide);
    typed_image_test::Fill(faint, typed_image_test::Bgra(level, level, level, 1));
    // Each source level starts from a new copy of the grid; otherwise white would be laid over the
    // result of black and the two shifts could cancel out.
    TypeParam image(kSide, kSide);
    image.CopyContentsFrom(before);
    image.CompositeImage(&faint, ZcRect(0, 0, kSide - 1, kSide - 1), ZcPoint(0, 0), 1.0f, nullptr);
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        // The colours read are compared rather than the inks, since the write may divide the same
        // colour differently between black and the other inks.
        const std::vector<int> was = Rgba(before.GetPixelRgba32(x, y));
        const std::vector<int> now = Rgba(image.GetPixelRgba32(x, y));
        // ASSERT ends the test at the first pixel out of range, which keeps one broken conversion
        // from printing thousands of failures.
        for (int i = 0; i < 3; ++i) ASSERT_LE(std::abs(now[i] - was[i]), 1) << x << ", " << y << " channel " << i;
      }
    }
  }
  // The grey of black 200 alone, 129, darkens by the one level black at
  // 1/255 gives it.
  TypeParam grey(1, 1);
  P p;
  p.c = p.m = p.y = 0;
  p.k = static_cast<decltype(p.k)>(sizeof(p.k) == 1 ? 200 : 200 * 257);
  if constexpr (std::is_same<P, ZcCmykaBytes>::value) p.a = 255;
  grey.PutPixel(p, 0, 0);
  EXPECT_EQ(grey.GetPixelRgba32(0, 0).red, 129);
  ZcTypedImage<ZcRgba32Pixel> black(1, 1);
  black.PutPixelRgba32(typed_image_test::Bgra(0, 0, 0, 1), 0, 0);
  grey.CompositeImage(&black, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
  // 129 * 254 / 255 is about 128.5 and is stored so that it reads 128, equal in all three
  // channels.
  EXPECT_EQ(Rgba(grey.GetPixelRgba32(0, 0)), (std::vector<int>{128, 128, 128, 255}));
}

TEST(CmykTypedImageTest, GreyReadersMeanOfColourOrAlphaAndZeroOutside) {
  CmykImage cmyk(2, 2);
  // The 8-bit reader means the corrected colour (92, 255, 255), the 16-bit
  // one the plain colour (0, 255, 255) of the Rgba64 read.
  cmyk.PutPixel(Cmyk(255, 0, 0, 0), 1, 1);
  // 602 / 3 is 200 after integer division; the 16-bit mean below is 131070 / 3 = 43690.
  EXPECT_EQ(cmyk.GetGray8At(1, 1), (92 + 255 + 255) / 3);
  EXPECT_EQ(cmyk.GetGray16At(1, 1), (255 + 255) * 257 / 3);
  CmykaImage cmyka(2, 2);
  // No ink and full alpha: the float reader's 1.0 at the end comes from this alpha.
  cmyka.PutPixel(Cmyka(0, 0, 0, 0, 255), 0, 0);
  for (ZcImage* image : std::vector<ZcImage*>{&cmyk, &cmyka}) {
    // One point just past each edge of the 2 by 2 image: left, right, bottom and top.
    for (const ZcPoint& p : {ZcPoint{-1, 0}, ZcPoint{2, 0}, ZcPoint{0, 2}, ZcPoint{0, -1}}) {
      EXPECT_EQ(image->GetGray8At(p.x, p.y), 0);
      EXPECT_EQ(image->GetGray16At(p.x, p.y), 0);
      EXPECT_EQ(image->GetGrayFloatAt(p.x, p.y), 0.0f);
    }
  }
  EXPECT_FLOAT_EQ(cmyka.GetGrayFloatAt(0, 0), 1.0f);
}

// ---------------------------------------------------------------------------
// Whole-image operations

// Clear stores full black ink in every pixel; row padding stays as it was.
TEST(CmykTypedImageTest, ClearAndClearRectStoreFullBlack) {
  // Three rows of 20 bytes, of which the pixels take 15. The image works directly in this memory,
  // so the vector has to be declared first and outlive it, and the marker bytes can be checked
  // from outside.
  std::vector<uint8_t> memory(3 * 20, 0xAB);
  CmykaImage cmyka(3, 3, 20, memory.data());
  cmyka.Clear();
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(InksAt(cmyka, x, y), (std::vector<int>{0, 0, 0, 255, 255}));
    for (int32_t b = 15; b < 20; ++b) EXPECT_EQ(memory[static_cast<size_t>(y * 20 + b)], 0xAB);
  }
  EXPECT_EQ(Rgba(cmyka.GetPixelRgba32(1, 1)), (std::vector<int>{0, 0, 0, 255}));

  Cm64Image cm64(2, 1);
  cm64.Clear();
  EXPECT_EQ(InksAt(cm64, 1, 0), (std::vector<int>{0, 0, 0, 65535}));
  EXPECT_EQ(Rgba(cm64.GetPixelRgba32(1, 0)), (std::vector<int>{0, 0, 0, 255}));

  CmykImage cmyk(5, 5);
  Fill(cmyk);
  // The rectangle is clipped to the image and its right and bottom edges are inclusive, so columns
  // and rows 0 to 2 are cleared: 9 of the 25 pixels.
  cmyk.ClearRect(ZcRect(-5, -5, 2, 2));
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      const std::vector<int> expected =
          x <= 2 && y <= 2 ? std::vector<int>{0, 0, 0, 255} : Inks(InkAt<ZcCmyk32Pixel>(x, y));
      EXPECT_EQ(InksAt(cmyk, x, y), expected) << x << "," << y;
    }
  }
  // A rectangle wholly outside changes nothing; the corner pixel nearest to it is the one checked.
  cmyk.ClearRect(ZcRect(7, 7, 9, 9));
  EXPECT_EQ(InksAt(cmyk, 4, 4), Inks(InkAt<ZcCmyk32Pixel>(4, 4)));
}

TEST(CmykTypedImageTest, ScrollLeavesNoInkAndInvertNegatesTheColour) {
  CmykaImage cmyka(5, 1);
  Fill(cmyka);
  // Pixels move two columns to the right and the last two drop out. The columns left free get zero
  // in every field, alpha included, unlike Clear, which stores full black.
  cmyka.Scroll(ZcPoint{2, 0});
  EXPECT_EQ(InksAt(cmyka, 0, 0), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(InksAt(cmyka, 1, 0), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(InksAt(cmyka, 2, 0), Inks(InkAt<ZcCmykaBytes>(0, 0)));
  EXPECT_EQ(InksAt(cmyka, 4, 0), Inks(InkAt<ZcCmykaBytes>(2, 0)));

  // White paper becomes full black; the alpha stays.
  cmyka.PutPixel(Cmyka(0, 0, 0, 0, 77), 0, 0);
  CmykImage cmyk(1, 1);
  cmyk.PutPixel(Cmyk(0, 0, 0, 0), 0, 0);
  Cm64Image cm64(1, 1);
  // The 64-bit image goes the other way, from full black to bare paper, so the test covers both
  // directions.
  cm64.PutPixel(Cm64(0, 0, 0, 65535), 0, 0);
  cmyka.Invert();
  cmyk.Invert();
  cm64.Invert();
  EXPECT_EQ(InksAt(cmyka, 0, 0), (std::vector<int>{0, 0, 0, 255, 77}));
  EXPECT_EQ(InksAt(cmyk, 0, 0), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(InksAt(cm64, 0, 0), (std::vector<int>{0, 0, 0, 0}));
}

TEST(CmykTypedImageTest, NativeSamplerMixesByTheTypesLerp) {
  CmykImage cmyk(2, 1);
  cmyk.PutPixel(Cmyk(0, 10, 20, 30), 0, 0);
  cmyk.PutPixel(Cmyk(255, 10, 20, 30), 1, 0);
  ZcCmyk32Pixel out;
  // Whole positions lie on the pixels, so 0.5 is halfway between columns 0 and 1. The mix of 0 and
  // 255 is 127.5, cut to 127, and equal inks stay as they are.
  cmyk.SampleBilinear(out, 0.5f, 0.0f);
  EXPECT_EQ(Inks(out), (std::vector<int>{127, 10, 20, 30}));
  cmyk.SampleBilinear(out, 0.0f, 0.0f);
  EXPECT_EQ(Inks(out), (std::vector<int>{0, 10, 20, 30}));
  cmyk.SampleBilinear(out, 1.5f, 0.0f);  // the last column is its own neighbour
  EXPECT_EQ(Inks(out), (std::vector<int>{255, 10, 20, 30}));

  CmykaImage single(1, 1);
  single.PutPixel(Cmyka(9, 8, 7, 6, 5), 0, 0);
  ZcCmykaBytes one;
  // In a 1 by 1 image the pixel is its own neighbour both ways, so any fraction must give it back
  // unchanged.
  single.SampleBilinear(one, 0.7f, 0.3f);
  EXPECT_EQ(Inks(one), (std::vector<int>{9, 8, 7, 6, 5}));

  // The 64-bit mix keeps the pixel at a whole position and gives the
  // neighbour its share between.
  Cm64Image cm64(2, 1);
  cm64.PutPixel(Cm64(65535, 0, 0, 0), 0, 0);
  cm64.PutPixel(Cm64(0, 0, 0, 0), 1, 0);
  ZcCmyk64 deep;
  cm64.SampleBilinear(deep, 0.0f, 0.0f);
  EXPECT_EQ(deep.c, 65535);
  cm64.SampleBilinear(deep, 0.5f, 0.0f);
  EXPECT_EQ(deep.c, 32767);
  // The sampled alpha is full as well, because this layout stores none.
  EXPECT_EQ(cm64.SampleAlpha16(0.5f, 0.0f), 65535);
}

TEST(CmykTypedImageTest, ChannelValues) {
  CmykaImage cmyka(2, 1);
  cmyka.PutPixel(Cmyka(1, 2, 3, 4, 5), 1, 0);
  uint8_t value = 0;
  // A channel number past the last one means the first. With five channels, 7 reads cyan, which is
  // 1; wrapping by the count would have read yellow, 3.
  cmyka.GetChannelValue(&value, 1, 0, 7);
  EXPECT_EQ(value, 1);
  const uint8_t alpha = 99;
  cmyka.PutChannelValue(&alpha, 1, 0, 4);
  EXPECT_EQ(InksAt(cmyka, 1, 0), (std::vector<int>{1, 2, 3, 4, 99}));
  CmykImage cmyk(1, 1);
  cmyk.PutPixel(Cmyk(1, 2, 3, 4), 0, 0);
  // The same number 4 that named the alpha above is out of range with four channels, so the value
  // lands in cyan.
  cmyk.PutChannelValue(&alpha, 0, 0, 4);
  EXPECT_EQ(InksAt(cmyk, 0, 0), (std::vector<int>{99, 2, 3, 4}));
  Cm64Image cm64(1, 1);
  cm64.PutPixel(Cm64(1, 2, 3, 4), 0, 0);
  // The value passes through an untyped pointer, so the caller's variable must match the ink
  // depth: two bytes here, one byte for the other layouts.
  const uint16_t wide = 0xBEEF;
  cm64.PutChannelValue(&wide, 0, 0, 3);
  uint16_t back = 0;
  cm64.GetChannelValue(&back, 0, 0, 3);
  EXPECT_EQ(back, 0xBEEF);
  EXPECT_EQ(InksAt(cm64, 0, 0), (std::vector<int>{1, 2, 3, 0xBEEF}));
}

TEST(CmykTypedImageTest, FieldRebuilding) {
  // Mode 0 repeats the row above (row 0 takes row 1).
  CmykImage cmyk(1, 4);
  // The rows hold 10, 20, 30 and 40. With false as the first argument the even rows are rebuilt
  // and the odd ones kept, so both row 0 and row 2 end up with the 20 of row 1.
  for (int32_t y = 0; y < 4; ++y) cmyk.PutPixel(Cmyk(static_cast<uint8_t>(10 * y + 10), 0, 0, 0), 0, y);
  cmyk.Deinterlace(false, 0);
  EXPECT_EQ(InksAt(cmyk, 0, 0)[0], 20);
  EXPECT_EQ(InksAt(cmyk, 0, 2)[0], 20);
  EXPECT_EQ(InksAt(cmyk, 0, 1)[0], 20);
  EXPECT_EQ(InksAt(cmyk, 0, 3)[0], 40);

  // Mode 1: the mean of the two neighbours, in 65536 steps for 64-bit inks.
  Cm64Image cm64(1, 3);
  cm64.PutPixel(Cm64(1000, 0, 0, 0), 0, 0);
  cm64.PutPixel(Cm64(5, 5, 5, 5), 0, 1);
  cm64.PutPixel(Cm64(2001, 65535, 0, 0), 0, 2);
  // With true the odd row is rebuilt, and its own 5s do not enter the result. (1000 + 2001) / 2 is
  // cut to 1500 and 65535 / 2 to 32767.
  cm64.Deinterlace(true, 1);
  EXPECT_EQ(InksAt(cm64, 0, 1), (std::vector<int>{1500, 32767, 0, 0}));

  CmykaImage single(3, 1);
  Fill(single);
  // A single row has no neighbour to rebuild from and must stay as it is.
  single.Deinterlace(false, 2);
  EXPECT_EQ(InksAt(single, 2, 0), Inks(InkAt<ZcCmykaBytes>(2, 0)));
}

TEST(CmykTypedImageTest, FlipRowsAndBuffersMoveFiveBytePixels) {
  CmykaImage cmyka(5, 2);
  Fill(cmyka);
  cmyka.Flip('h');
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(InksAt(cmyka, x, 1), Inks(InkAt<ZcCmykaBytes>(4 - x, 1)));
  // The second flip undoes the first; the row and buffer checks below rely on the original order.
  cmyka.Flip('h');

  // Rows at odd offsets.
  std::vector<uint8_t> row(3 * 5);
  // Copies three pixels from column 1 of row 1, packed without padding, so bytes 5 to 9 of the
  // buffer are column 2.
  cmyka.GetRow(row.data(), 1, 1, 3);
  EXPECT_EQ(std::vector<int>(row.begin() + 5, row.begin() + 10), Inks(InkAt<ZcCmykaBytes>(2, 1)));
  CmykaImage copy(5, 2);
  copy.Clear();
  // The three pixels land in columns 2 to 4. Column 1 must keep the cleared value, and column 3
  // gets the middle pixel of the buffer.
  copy.PutRow(row.data(), 2, 0, 3);
  EXPECT_EQ(InksAt(copy, 1, 0), (std::vector<int>{0, 0, 0, 255, 255}));
  EXPECT_EQ(InksAt(copy, 3, 0), Inks(InkAt<ZcCmykaBytes>(2, 1)));

  // The bitmap stride of width 5 is 28 bytes: 25 of pixels, 3 of padding.
  ZcPictureBlock dib = cmyka.ExportToDib();
  ASSERT_NE(dib, nullptr);
  // Row 1 starts at byte 28 and its last pixel 20 bytes further on, so the export stores the rows
  // from the top down.
  EXPECT_EQ(std::vector<int>(dib.get() + 28 + 20, dib.get() + 28 + 25), Inks(InkAt<ZcCmykaBytes>(4, 1)));
  CmykaImage imported(5, 2);
  // The import has to step over the same three padding bytes, or row 1 would come out shifted.
  imported.ImportFromBuffer(dib.get(), 0);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(InksAt(imported, x, y), Inks(InkAt<ZcCmykaBytes>(x, y)));
  }
}

// The template's copies, turns and size changes move the native pixels of
// each layout unchanged.
template <typename P>
void CheckSharedOperations() {
  SCOPED_TRACE(ZcPixelTraits<P>::kClassName);
  ZcShellCapture shell;
  ZcTypedImage<P> image(5, 3);
  Fill(image);
  ZcPtr<ZcImage> clone = ZcPtr<ZcImage>::Adopt(image.CloneImage(true, 0, 0));
  ASSERT_NE(clone.Get(), nullptr);
  // The cast checks that the clone has the same pixel class and gives access to its native pixels.
  auto* typed = dynamic_cast<ZcTypedImage<P>*>(clone.Get());
  ASSERT_NE(typed, nullptr);
  // A quarter turn swaps the sides, 5 by 3 to 3 by 5. The turn back must restore each pixel, which
  // the loop below checks on this clone.
  typed->RotateQuarter('r');
  EXPECT_EQ(typed->GetSizePoint().x, 3);
  typed->RotateQuarter('l');
  ZcTypedImage<P> copy(5, 3);
  copy.Clear();
  // Source and target start at the same point, so columns 1 to 3 keep their coordinates. Only
  // these are compared; the rest of the copy was never written from the source.
  copy.CopyRect(*typed, ZcRect(1, 0, 3, 2), ZcPoint{1, 0}, nullptr);
  // Growing by one column and one row leaves the old pixels at their coordinates. The loop covers
  // just the old 5 by 3 area, not the new border.
  image.Resize(6, 4, true, 9, ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f));
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      EXPECT_EQ(InksAt(*typed, x, y), Inks(InkAt<P>(x, y)));
      EXPECT_EQ(InksAt(image, x, y), Inks(InkAt<P>(x, y)));
      if (x >= 1 && x <= 3) {
        EXPECT_EQ(InksAt(copy, x, y), Inks(InkAt<P>(x, y)));
      }
    }
  }
  EXPECT_TRUE(shell.Shown().empty());
}

// A failed ASSERT in the helper leaves only that call, so the other layouts are still checked; the
// trace set in the helper names the layout.
TEST(CmykTypedImageTest, SharedOperationsOverEachLayout) {
  CheckSharedOperations<ZcCmyk32Pixel>();
  CheckSharedOperations<ZcCmykaBytes>();
  CheckSharedOperations<ZcCmyk64>();
}

// ---------------------------------------------------------------------------
// Registration and records

class CmykRegistrationTest : public testing::Test {
 protected:
  // The hooks only enter the list at first; running the list is what registers the classes. Both
  // steps must come before any object is created by name.
  void SetUp() override {
    AddCmykImageRegistrationHooks(m_Lists.classRegistration);
    m_Lists.RunClassRegistration();
  }
  // New for each test, since the framework builds a new fixture every time, while the class
  // registry is reached through a global function.
  ZcHookLists m_Lists;
};

TEST_F(CmykRegistrationTest, SixBuiltRowsInOrderAndNoVeto) {
  EXPECT_EQ(m_Lists.classRegistration.Count(), 6u);
  EXPECT_FALSE(m_Lists.QuitClassRegistration());
  int32_t count = 0;
  const ZcTypedImageRow* rows = CmykImageRows(count);
  // The order matters as well as the content, because the rows are compared by index. The list is
  // shared with three image classes that are not CMYK.
  const struct {
    const char* name;
    uint32_t code;
  } made[] = {{"ZcImageDepthFloat", ZcFourCC("DepF")}, {"ZcImageXyFixed", ZcFourCC("XYfi")},
              {"ZcImageXyFloats", ZcFourCC("XYfl")},   {"ZcImageCmykBytes", ZcFourCC("Cmyk")},
              {"ZcImageCmykaBytes", ZcFourCC("Cmya")}, {"ZcImageCmyk64", ZcFourCC("Cm64")}};
  // Has to stop the test on a wrong count, since the loop below indexes the rows up to 5.
  ASSERT_EQ(count, 6);
  const ZcClassRegistry& registry = GetClassRegistry();
  // The registry may already hold other classes, so the six are looked for at its end and not at
  // index 0.
  const int32_t first = registry.Size() - 6;
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_STREQ(rows[i].serialName, made[i].name);
    EXPECT_NE(rows[i].create, nullptr) << made[i].name;
    EXPECT_EQ(registry.At(first + i).key.Std(), made[i].name);
  }
  for (const auto& m : made) {
    ZcPtr<ZcStreamable> object = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString(m.name)));
    auto* image = dynamic_cast<ZcImage*>(object.Get());
    ASSERT_NE(image, nullptr) << m.name;
    EXPECT_EQ(image->GetPixelType(), m.code);
    // An object made by name alone starts as a 1 by 1 image.
    EXPECT_EQ(image->GetSizePoint().x, 1);
    EXPECT_EQ(image->GetSizePoint().y, 1);
  }
  // The depth map is made by its codec only.
  EXPECT_EQ(registry.Lookup(ZcString("ZcDepthMap")), nullptr);
}

template <typename P>
void CheckRoundTrip() {
  SCOPED_TRACE(ZcPixelTraits<P>::kClassName);
  ZcTypedImage<P> image(5, 3);
  Fill(image);
  ZcMemoryStream stream;
  // Set before writing, and again on the input before reading, so that both sides treat the record
  // the same way.
  ZcStream::UseTextParser(&stream);
  stream.WriteObject(&image);
  // The input is built on the block of the first stream, which is declared earlier and so is
  // destroyed later.
  ZcMemoryStream input(const_cast<uint8_t*>(stream.Block()), stream.GetSize(), false);
  ZcStream::UseTextParser(&input);
  // The reader gets no hint of the class; it must find it from the record, which is why the
  // calling test uses the registration fixture.
  ZcPtr<ZcStreamable> back = ZcPtr<ZcStreamable>::Adopt(input.ReadObject());
  EXPECT_FALSE(input.HasFailed());
  auto* read = dynamic_cast<ZcTypedImage<P>*>(back.Get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetTypeName().Std(), image.GetTypeName().Std());
  ASSERT_EQ(read->GetSizePoint().x, 5);
  ASSERT_EQ(read->GetSizePoint().y, 3);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(InksAt(*read, x, y), Inks(InkAt<P>(x, y)));
  }
}

TEST_F(CmykRegistrationTest, StreamRecordsReadBackIntoTheSameClass) {
  ZcShellCapture shell;
  CheckRoundTrip<ZcCmyk32Pixel>();
  CheckRoundTrip<ZcCmykaBytes>();
  CheckRoundTrip<ZcCmyk64>();
  EXPECT_TRUE(shell.Shown().empty());
}

}  // namespace
