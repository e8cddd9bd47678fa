// The interface operations of the two contiguous indexed images side by side:
// the plain indexed image, whose colours are unsupported (a colour stores
// index 0), and the palette image over the 256-level grey ramp, where a
// colour stores its nearest entry and an index reads as its entry. Index
// work between indexed images moves index numbers in both.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/tiled/ZcIndexedImage.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/tiled/IndexedTestSupport.h"

namespace {

using indexed_test::Grey;
using indexed_test::IndexAt;
using indexed_test::Indices;
using indexed_test::Number;
using indexed_test::SetIndex;

// The plain image, or the palette image over the grey ramp.
template <typename Image>
ZcPtr<Image> Make(int32_t width, int32_t height);
template <>
ZcPtr<ZcTypedIndexedImage> Make<ZcTypedIndexedImage>(int32_t width, int32_t height) {
  ZcPtr<ZcTypedIndexedImage> image = ZcPtr<ZcTypedIndexedImage>::Adopt(new ZcTypedIndexedImage(width, height));
  // Index 0 everywhere is the starting state that several tests take as their background without
  // calling Fill.
  image->Clear();
  return image;
}
template <>
ZcPtr<ZcPaletteImage> Make<ZcPaletteImage>(int32_t width, int32_t height) {
  ZcPtr<ZcPaletteImage> image = ZcPtr<ZcPaletteImage>::Adopt(new ZcPaletteImage(width, height));
  // With the ramp in place, entry i is grey i, so an index and the grey level it shows are the
  // same number. The expected values for colours rest on this.
  image->GetPalette()->CopyAll(indexed_test::GreyRamp());
  image->Clear();
  return image;
}

// The source for most typed tests. It stays plain while the target varies, so index work is also
// checked from a plain image into a palette image.
ZcPtr<ZcTypedIndexedImage> Plain(int32_t width, int32_t height) { return Make<ZcTypedIndexedImage>(width, height); }

// The index a colour of grey `level` stores: its level on the ramp, 0 on the
// plain image.
template <typename Image>
uint8_t Stored(uint8_t level) {
  // Expected values go through this wherever a colour is stored, which lets one test body serve
  // both image types.
  return std::is_same<Image, ZcPaletteImage>::value ? level : 0;
}

// Sets pixels one by one through the test helper, so the background doesn't depend on the
// operation under test.
void Fill(ZcTypedIndexedImage& image, uint8_t index) {
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x) SetIndex(image, x, y, index);
}

// Index (x + y) & 255 at every pixel.
void Diagonal(ZcTypedIndexedImage& image) {
  // The sum makes a sampled index tell where it came from: 208 can only be column plus row, as
  // long as the sum stays below 256.
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x) SetIndex(image, x, y, static_cast<uint8_t>((x + y) & 255));
}

// Reads by pixel coordinates, so the padding bytes at the end of a row never appear.
std::vector<uint8_t> Row(const ZcTypedIndexedImage& image, int32_t y) {
  std::vector<uint8_t> out;
  for (int32_t x = 0; x < image.GetSizePoint().x; ++x) out.push_back(IndexAt(image, x, y));
  return out;
}

// The pixels whose index differs from `background`, as (x, y) pairs.
std::set<std::pair<int32_t, int32_t>> Painted(const ZcTypedIndexedImage& image, uint8_t background) {
  // A pixel painted with the background's own index goes unseen. That is why tests fill with 9 or
  // 99 before painting: on the plain image every colour stores 0.
  std::set<std::pair<int32_t, int32_t>> out;
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x)
      if (IndexAt(image, x, y) != background) out.insert({x, y});
  return out;
}

// Each entry is a row with its first and last column, both inclusive: {0, {2, 3}} stands for (2,
// 0) and (3, 0). Overlapping runs merge, as the result is a set.
std::set<std::pair<int32_t, int32_t>> Runs(const std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>>& rows) {
  std::set<std::pair<int32_t, int32_t>> out;
  for (const auto& row : rows)
    for (int32_t x = row.second.first; x <= row.second.second; ++x) out.insert({x, row.first});
  return out;
}

// Dividing by 255 makes the float colour name a byte level, so on the ramp it should meet entry
// `level`.
ZcRgbaFloats GreyFloats(uint8_t level, float alpha = 1.0f) {
  const float v = static_cast<float>(level) / 255.0f;
  return ZcRgbaFloats(v, v, v, alpha);
}

// A uniform coverage mask; tests that need a varying one change single pixels afterwards.
ZcPtr<ZcTypedImage<ZcAlpha8Pixel>> Mask(int32_t width, int32_t height, uint8_t value) {
  ZcPtr<ZcTypedImage<ZcAlpha8Pixel>> mask =
      ZcPtr<ZcTypedImage<ZcAlpha8Pixel>>::Adopt(new ZcTypedImage<ZcAlpha8Pixel>(width, height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) mask->PutPixel(ZcAlpha8Pixel{value}, x, y);
  return mask;
}

// Carries no state: each test makes its own images, with TypeParam as the type under test.
template <typename Image>
class IndexedOperationsTest : public testing::Test {};
using IndexedImages = testing::Types<ZcTypedIndexedImage, ZcPaletteImage>;
// Every TYPED_TEST below runs once for each listed type; the plain TEST cases cover what holds for
// one of them only.
TYPED_TEST_SUITE(IndexedOperationsTest, IndexedImages);

// ---- copy and resampling

TYPED_TEST(IndexedOperationsTest, CopyRectMovesIndicesInsideBothImages) {
  auto source = Plain(4, 3);
  Number(*source);
  auto image = Make<TypeParam>(5, 3);
  Fill(*image, 99);
  // A negative point and a rectangle beyond the source: only the part inside
  // both images lands.
  image->CopyRect(*source, ZcRect(0, 0, 9, 9), ZcPoint(-2, 1), nullptr);
  // Number gives pixel (x, y) the index 10 y + x + 1 here. Starting at column -2, source columns 2
  // and 3 land on columns 0 and 1, one row down: 3, 4 and then 13, 14.
  EXPECT_EQ(Indices(*image), (std::vector<uint8_t>{99, 99, 99, 99, 99, 3, 4, 99, 99, 99, 13, 14, 99, 99, 99}));
  // A clip cuts further.
  Fill(*image, 99);
  // Rectangle edges are inclusive, so this clip is the single pixel (1, 0).
  const ZcRect clip(1, 0, 1, 0);
  image->CopyRect(*source, ZcRect(0, 0, 3, 2), ZcPoint(0, 0), &clip);
  EXPECT_EQ(Row(*image, 0), (std::vector<uint8_t>{99, 2, 99, 99, 99}));
  // An area that ends up empty writes nothing.
  Fill(*image, 99);
  // The point lies just past the last column, 4.
  image->CopyRect(*source, ZcRect(0, 0, 3, 2), ZcPoint(5, 0), nullptr);
  EXPECT_EQ(Painted(*image, 99).size(), 0u);
}

TEST(IndexedOperationsPlainTest, AWholeCopyTakesTheRowPadding) {
  // 3 pixels a row in rows of 4 bytes: the fourth byte is padding.
  ZcTypedIndexedImage source(3, 2);
  ZcTypedIndexedImage image(3, 2);
  // The byte offsets below count on this: pixel rows start at bytes 0 and 4, and two rows make the
  // 8 bytes that memset fills.
  ASSERT_EQ(source.GetRowBytes(), 4);
  std::memset(source.pixels, 7, 8);
  std::memset(image.pixels, 1, 8);
  image.CopyRect(source, ZcRect(0, 0, 2, 1), ZcPoint(0, 0), nullptr);
  // A copy of the full, equally sized images moves the padding bytes along, so the old 1 is gone.
  EXPECT_EQ(image.pixels[3], 7);
  EXPECT_EQ(image.pixels[7], 7);
  // Any other rectangle copies the placed pixels only.
  std::memset(image.pixels, 1, 8);
  // Two columns only: the third pixel and the padding of each row keep their 1.
  image.CopyRect(source, ZcRect(0, 0, 1, 1), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + 8), (std::vector<uint8_t>{7, 7, 1, 1, 7, 7, 1, 1}));
}

TYPED_TEST(IndexedOperationsTest, NearestResamplingMapsByTruncatedQuotients) {
  auto source = Plain(100, 120);
  Diagonal(*source);
  auto image = Make<TypeParam>(50, 50);
  // The quotients use last minus first on both sides, 99 over 49, so that the last target column
  // reaches the last source column.
  image->ResampleRect(*source, ZcRect(0, 0, 99, 99), ZcRect(0, 0, 49, 49), 0, nullptr);
  // Column 49 -> 99, column 1 -> 99 * 1 / 49 = 2; rows alike.
  EXPECT_EQ(IndexAt(*image, 49, 49), 198);
  EXPECT_EQ(IndexAt(*image, 1, 0), 2);
  EXPECT_EQ(IndexAt(*image, 0, 1), 2);
  // A source rectangle from row 10: row = (y - top) * sh / dh + 10.
  image->ResampleRect(*source, ZcRect(0, 10, 99, 109), ZcRect(0, 0, 49, 49), 0, nullptr);
  // 1 * 99 / 49 is cut to 2, plus the rectangle's top of 10.
  EXPECT_EQ(IndexAt(*image, 0, 1), 12);
  EXPECT_EQ(IndexAt(*image, 49, 49), 99 + 109);
  // One column wide: every pixel from the rectangle's left column.
  Fill(*image, 0);
  // With first and last column equal the divisor would be 0, so the left column 7 serves. Rows
  // still map by y * 9 / 4: 0, 2, 4, 6, 9.
  image->ResampleRect(*source, ZcRect(7, 0, 20, 9), ZcRect(3, 0, 3, 4), 0, nullptr);
  for (int32_t y = 0; y <= 4; ++y) EXPECT_EQ(IndexAt(*image, 3, y), 7 + (y * 9) / 4) << y;
}

TYPED_TEST(IndexedOperationsTest, EqualExtentsAndModeNineCopy) {
  auto source = Plain(10, 10);
  Number(*source);
  // Both rectangles are 4 by 3 pixels, so nothing needs scaling and the mode must make no
  // difference: each result equals the plain copy.
  for (uint8_t mode : {0, 1, 5, 9}) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto copied = Make<TypeParam>(10, 10);
    copied->CopyRect(*source, ZcRect(1, 1, 4, 3), ZcPoint(2, 2), nullptr);
    auto resampled = Make<TypeParam>(10, 10);
    resampled->ResampleRect(*source, ZcRect(1, 1, 4, 3), ZcRect(2, 2, 5, 4), mode, nullptr);
    EXPECT_EQ(Indices(*resampled), Indices(*copied));
  }
  // Mode 9 with other extents copies the common size at the corner.
  auto image = Make<TypeParam>(10, 10);
  // The target's 3 by 2 pixels are fewer than the source's 6 by 6, so only source columns 0 to 2
  // of rows 0 and 1 are taken.
  image->ResampleRect(*source, ZcRect(0, 0, 5, 5), ZcRect(1, 1, 3, 2), 9, nullptr);
  EXPECT_EQ(Painted(*image, 0), Runs({{1, {1, 3}}, {2, {1, 3}}}));
  // Target (3, 2) is source (2, 1), numbered 10 + 2 + 1.
  EXPECT_EQ(IndexAt(*image, 3, 2), 13);
}

TYPED_TEST(IndexedOperationsTest, PreciseResamplingRoundsTheFarEdgeUp) {
  auto source = Plain(20, 20);
  Fill(*source, 3);
  auto image = Make<TypeParam>(14, 14);
  Fill(*image, 7);
  // The near edge 0.5 falls to 0 and the far edge 10.2 rises to 11, so columns and rows 0 to 11
  // are written. The source is uniform, so only the covered area is under test.
  image->ResampleRectPrecise(*source, ZcDRect(0, 0, 19, 19), ZcDRect(0.5, 0.5, 10.2, 10.2), 0, nullptr);
  EXPECT_EQ(Painted(*image, 7), Runs({{0, {0, 11}},
                                      {1, {0, 11}},
                                      {2, {0, 11}},
                                      {3, {0, 11}},
                                      {4, {0, 11}},
                                      {5, {0, 11}},
                                      {6, {0, 11}},
                                      {7, {0, 11}},
                                      {8, {0, 11}},
                                      {9, {0, 11}},
                                      {10, {0, 11}},
                                      {11, {0, 11}}}));
}

TEST(IndexedOperationsPaletteTest, TheBoxMeanCoversItsCell) {
  // Index 30 x + 3 y on the ramp: the mean of a box is its mean index.
  auto source = Make<ZcPaletteImage>(4, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) SetIndex(*source, x, y, static_cast<uint8_t>(30 * x + 3 * y));
  auto image = Make<ZcPaletteImage>(2, 2);
  // Cell (0, 0) covers columns and rows 0 to 2, whose mean is 30 * 1 + 3 * 1 = 33. Cell (1, 1) is
  // the single pixel (3, 3), 90 + 9 = 99.
  image->ResampleRect(*source, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 1, 1), 5, nullptr);
  // Column 0 averages columns 0 to 2, column 1 takes column 3 alone; rows alike.
  EXPECT_EQ(Indices(*image), (std::vector<uint8_t>{33, 93, 39, 99}));
}

TYPED_TEST(IndexedOperationsTest, ColourSourcesStoreNearestEntries) {
  // A source with real colours instead of indices, so each stored value must go through a colour
  // lookup or, on the plain image, become 0.
  ZcPtr<ZcTypedImage<ZcRgb24Pixel>> rgb =
      ZcPtr<ZcTypedImage<ZcRgb24Pixel>>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(2, 1));
  rgb->PutPixel(ZcRgb24Pixel{40, 40, 40}, 0, 0);
  rgb->PutPixel(ZcRgb24Pixel{200, 200, 200}, 1, 0);
  auto image = Make<TypeParam>(4, 1);
  Fill(*image, 9);
  image->ResampleRect(*rgb, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 3, 0), 1, nullptr);
  const uint8_t first = Stored<TypeParam>(40);
  // Only the two end columns are checked: they fall on the two source pixels.
  EXPECT_EQ(IndexAt(*image, 0, 0), first);
  EXPECT_EQ(IndexAt(*image, 3, 0), Stored<TypeParam>(200));
  // The precise form and the composite are the shared template's: on the
  // palette image their colours become nearest entries too.
  Fill(*image, 9);
  image->ResampleRectPrecise(*rgb, ZcDRect(0, 0, 1, 0), ZcDRect(0, 0, 3, 0), 1, nullptr);
  EXPECT_EQ(IndexAt(*image, 0, 0), first);
  EXPECT_EQ(IndexAt(*image, 3, 0), Stored<TypeParam>(200));

  // CompositeRect leaves the pixels whose source alpha is 0.
  ZcPtr<ZcTypedImage<ZcRgba32Pixel>> rgba =
      ZcPtr<ZcTypedImage<ZcRgba32Pixel>>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(2, 1));
  // Same grey, once with alpha 0 and once with 255, so the alpha alone decides which pixel is
  // written.
  rgba->PutPixel(Grey(60, 0), 0, 0);
  rgba->PutPixel(Grey(60, 255), 1, 0);
  Fill(*image, 9);
  image->CompositeRect(*rgba, ZcRect(0, 0, 1, 0), ZcPoint(1, 0), nullptr);
  // Placed at column 1, the transparent source pixel leaves the 9 there, and the opaque one writes
  // column 2.
  EXPECT_EQ(Row(*image, 0), (std::vector<uint8_t>{9, 9, Stored<TypeParam>(60), 9}));
}

// ---- blending

TYPED_TEST(IndexedOperationsTest, CompositeImageCopiesIndicesWhateverTheOpacity) {
  auto source = Plain(10, 2);
  Number(*source);
  for (float opacity : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(opacity);
    auto image = Make<TypeParam>(9, 2);
    Fill(*image, 99);
    image->CompositeImage(source.Get(), ZcRect(0, 0, 9, 1), ZcPoint(-3, 0), opacity, nullptr);
    // At column -3 the source's first three pixels are cut off: row 1 starts with its fourth, 10 +
    // 3 + 1 = 14, and ends with 20 in column 6. Columns 7 and 8 lie past the source.
    EXPECT_EQ(Row(*image, 1), (std::vector<uint8_t>{14, 15, 16, 17, 18, 19, 20, 99, 99}));
  }
  // Index work in the other direction too: a palette image's indices.
  auto palette = Make<ZcPaletteImage>(3, 1);
  SetIndex(*palette, 2, 0, 77);
  auto image = Make<TypeParam>(3, 1);
  // Even opacity 0 moves the index: for indexed images opacity has no part in this call.
  image->CompositeImage(palette.Get(), ZcRect(0, 0, 2, 0), ZcPoint(0, 0), 0.0f, nullptr);
  EXPECT_EQ(IndexAt(*image, 2, 0), 77);
}

TEST(IndexedOperationsPlainTest, CompositingOntoItselfSmearsToTheRight) {
  ZcTypedIndexedImage image(6, 1);
  Number(image);
  // Pixels are copied from left to right with no buffer between. Column 1 receives the 1 of column
  // 0, column 2 then reads that new 1, and so on to the end.
  image.CompositeImage(&image, ZcRect(0, 0, 4, 0), ZcPoint(1, 0), 1.0f, nullptr);
  EXPECT_EQ(Row(image, 0), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1}));
}

TYPED_TEST(IndexedOperationsTest, BlendRectCopiesIndicesAtFullOpacity) {
  auto source = Plain(4, 1);
  Number(*source);
  auto image = Make<TypeParam>(6, 1);
  // An opacity of 0.99 already counts as full, so indices are moved. Columns 1 to 4 take source
  // offsets 0, 1 / 3, 2 / 3 and 3 / 3, cut to 0, 0, 0, 1, which gives 2, 2, 2, 3.
  image->BlendRect(source.Get(), ZcRect(1, 0, 2, 0), ZcRect(1, 0, 4, 0), 0.99f, 0, nullptr);
  EXPECT_EQ(Row(*image, 0), (std::vector<uint8_t>{0, 2, 2, 2, 3, 0}));
  // Equal extents: the composite at the destination's corner.
  auto composed = Make<TypeParam>(6, 1);
  composed->CompositeImage(source.Get(), ZcRect(0, 0, 2, 0), ZcPoint(2, 0), 0.3f, nullptr);
  auto blended = Make<TypeParam>(6, 1);
  // With nothing to scale, the opacity of 0.3 leads to no colour blending either: the result is
  // that of CompositeImage.
  blended->BlendRect(source.Get(), ZcRect(0, 0, 2, 0), ZcRect(2, 0, 4, 0), 0.3f, 1, nullptr);
  EXPECT_EQ(Indices(*blended), Indices(*composed));
}

TEST(IndexedOperationsPaletteTest, BlendRectBelowFullOpacityBlendsColours) {
  auto source = Make<ZcPaletteImage>(2, 1);
  Fill(*source, 200);
  auto image = Make<ZcPaletteImage>(4, 1);
  // 0.98 lies below the limit where indices are copied, so colours are mixed: 200 * 0.98 = 196
  // over the black that index 0 shows, then stored as the nearest ramp entry.
  image->BlendRect(source.Get(), ZcRect(0, 0, 1, 0), ZcRect(0, 0, 3, 0), 0.98f, 0, nullptr);
  // The entry composited over black in 16 bits at alpha 0.98: 196.
  EXPECT_EQ(Row(*image, 0), (std::vector<uint8_t>{196, 196, 196, 196}));
}

TYPED_TEST(IndexedOperationsTest, ColourThroughAMask) {
  auto image = Make<TypeParam>(4, 1);
  Fill(*image, 9);
  auto full = Mask(4, 1, 255);
  // 255 x 0.003 truncates to 0: nothing happens.
  image->BlendAtPoint(GreyFloats(100), full.Get(), ZcRect(0, 0, 3, 0), ZcPoint(0, 0), 0.003f, nullptr);
  EXPECT_EQ(Row(*image, 0), (std::vector<uint8_t>{9, 9, 9, 9}));
  // A mask of 0 leaves every index too.
  auto empty = Mask(4, 1, 0);
  image->BlendAtPoint(GreyFloats(100), empty.Get(), ZcRect(0, 0, 3, 0), ZcPoint(0, 0), 1.0f, nullptr);
  // Both masked colour calls are checked on the same image, so a write by either one would show in
  // the next line.
  image->BlendRectOpacity(GreyFloats(100), empty.Get(), ZcRect(0, 0, 3, 0), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Row(*image, 0), (std::vector<uint8_t>{9, 9, 9, 9}));
  // Full coverage: the colour's index.
  image->BlendAtPoint(GreyFloats(100), full.Get(), ZcRect(0, 0, 1, 0), ZcPoint(1, 0), 1.0f, nullptr);
  // The two mask columns are placed at column 1; columns 0 and 3 lie outside the rectangle and
  // keep 9.
  EXPECT_EQ(Row(*image, 0), (std::vector<uint8_t>{9, Stored<TypeParam>(100), Stored<TypeParam>(100), 9}));
  // A masked composite through alpha 0 changes nothing.
  auto source = Plain(4, 1);
  Fill(*source, 50);
  Fill(*image, 9);
  // Indices move regardless of opacity in CompositeImage, but here the mask decides first, so the
  // 50 must not arrive.
  image->CompositeImageMasked(source.Get(), empty.Get(), ZcRect(0, 0, 3, 0), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Row(*image, 0), (std::vector<uint8_t>{9, 9, 9, 9}));
}

TEST(IndexedOperationsPaletteTest, FullCoverageTakesTheFirstNearestEntry) {
  auto image = Make<ZcPaletteImage>(3, 1);
  // Entries 4 and 6 are both pure red: the lower index wins.
  image->GetPalette()->entries[4] = indexed_test::Bgra(0, 0, 255, 255);
  image->GetPalette()->entries[6] = indexed_test::Bgra(0, 0, 255, 255);
  auto full = Mask(3, 1, 255);
  image->BlendAtPoint(ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f), full.Get(), ZcRect(0, 0, 2, 0), ZcPoint(0, 0), 1.0f,
                      nullptr);
  EXPECT_EQ(Row(*image, 0), (std::vector<uint8_t>{4, 4, 4}));
}

TEST(IndexedOperationsPaletteTest, SubpixelBlendingTruncatesTowardZero) {
  auto image = Make<ZcPaletteImage>(3, 1);
  // Mask 0 then 254: at x = -0.5 column 0 samples the mask at 0.5, 127.
  auto mask = Mask(2, 1, 0);
  mask->PutPixel(ZcAlpha8Pixel{254}, 1, 0);
  // Half a pixel to the left, column 0 lies midway between the mask values 0 and 254. White at
  // coverage 127 over black then gives level 127, which is index 127 on the ramp.
  image->BlendAtSubpixel(GreyFloats(255), mask.Get(), ZcRect(0, 0, 1, 0), ZcDPoint2d(-0.5, 0.0), 1.0f, nullptr);
  EXPECT_EQ(IndexAt(*image, 0, 0), 127);
  EXPECT_EQ(IndexAt(*image, 2, 0), 0);
}

TYPED_TEST(IndexedOperationsTest, SwappingTwiceRestoresBoth) {
  auto image = Make<TypeParam>(4, 3);
  Number(*image);
  auto other = Plain(5, 5);
  Diagonal(*other);
  const std::vector<uint8_t> mine = Indices(*image);
  const std::vector<uint8_t> theirs = Indices(*other);
  // The point is the corner in the other image, the rectangle lies in this one: (0, 0) trades
  // places with (2, 1), where the diagonal holds 2 + 1 = 3.
  image->SwapRect(*other, ZcPoint(2, 1), ZcRect(0, 0, 3, 2));
  EXPECT_EQ(IndexAt(*image, 0, 0), 3);
  EXPECT_EQ(IndexAt(*other, 2, 1), 1);
  // Placed at column 2, the 4 columns would reach column 5 of an image 5 wide. Both swaps must cut
  // the area alike, or the second could not restore every pixel.
  image->SwapRect(*other, ZcPoint(2, 1), ZcRect(0, 0, 3, 2));
  EXPECT_EQ(Indices(*image), mine);
  EXPECT_EQ(Indices(*other), theirs);
}

// ---- drawing

TYPED_TEST(IndexedOperationsTest, FillRegion) {
  auto image = Make<TypeParam>(4, 3);
  Fill(*image, 9);
  // No region has been set yet, so the zero colour reaches every pixel.
  image->FillRegion(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(Painted(*image, 0).size(), 0u);
  Fill(*image, 9);
  image->SetRegion(ZcRect(1, 1, 2, 2));
  // The region set above limits the fill to columns and rows 1 to 2, and it still holds for the
  // zero colour below.
  image->FillRegion(GreyFloats(80));
  const uint8_t paint = Stored<TypeParam>(80);
  EXPECT_EQ(Row(*image, 0), (std::vector<uint8_t>{9, 9, 9, 9}));
  EXPECT_EQ(Row(*image, 1), (std::vector<uint8_t>{9, paint, paint, 9}));
  // The zero colour over a smaller region is a fill, not a clear.
  image->FillRegion(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(Row(*image, 0), (std::vector<uint8_t>{9, 9, 9, 9}));
  EXPECT_EQ(Row(*image, 2), (std::vector<uint8_t>{9, 0, 0, 9}));
}

TEST(IndexedOperationsPaletteTest, ExclusiveOrFramesAndThePaintedOnceMask) {
  auto image = Make<ZcPaletteImage>(6, 5);
  Fill(*image, 1);
  // Grey 6 is index 6: the frame's pixels become 1 ^ 6 = 7, the corners
  // are painted twice and keep 1.
  image->FillRectAliased(ZcRect(1, 1, 4, 3), GreyFloats(6), 0, 1, nullptr);
  // Ten pixels: four in the top row, four in the bottom row and one on each side of the row
  // between.
  const auto frame = Runs({{1, {1, 4}}, {2, {1, 1}}, {2, {4, 4}}, {3, {1, 4}}});
  auto corners = std::set<std::pair<int32_t, int32_t>>{{1, 1}, {4, 1}, {1, 3}, {4, 3}};
  // The four sides share their corner pixels. Painting one twice gives 1 ^ 6 = 7 and then 7 ^ 6 =
  // 1, the background again.
  for (const auto& p : frame) EXPECT_EQ(IndexAt(*image, p.first, p.second), corners.count(p) ? 1 : 7);
  EXPECT_EQ(Painted(*image, 1).size(), frame.size() - corners.size());

  // With a cleared mask each frame pixel is painted once, and the mask is
  // 255 exactly on the frame.
  Fill(*image, 1);
  // The mask has to start at 0: it records the pixels already painted, and one marked 255 is
  // skipped the next time, which is what keeps the corners at 7.
  auto mask = Mask(6, 5, 0);
  image->FillRectAliased(ZcRect(1, 1, 4, 3), GreyFloats(6), 0, 1, mask.Get());
  EXPECT_EQ(Painted(*image, 1), frame);
  std::set<std::pair<int32_t, int32_t>> marked;
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x)
      if (mask->GetPixelAlpha8(x, y) == 255) marked.insert({x, y});
  EXPECT_EQ(marked, frame);
}

TYPED_TEST(IndexedOperationsTest, Lines) {
  const struct {
    ZcPoint from;
    ZcPoint to;
    // A dash of 2 begins with a gap: of columns 0 to 9, two are skipped, 2 and 3 painted, 4 and 5
    // skipped, 6 and 7 painted.
    int32_t dash;
    std::set<std::pair<int32_t, int32_t>> painted;
  } cases[] = {
      {ZcPoint(2, 5), ZcPoint(6, 5), 0, Runs({{5, {2, 6}}})},
      {ZcPoint(6, 5), ZcPoint(2, 5), 0, Runs({{5, {2, 6}}})},
      {ZcPoint(0, 0), ZcPoint(3, 3), 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {ZcPoint(0, 0), ZcPoint(9, 0), 2, Runs({{0, {2, 3}}, {0, {6, 7}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " " << c.to.x << "," << c.to.y);
    auto image = Make<TypeParam>(10, 10);
    Fill(*image, 9);
    image->DrawLineAliased(c.from, c.to, GreyFloats(3), 0, false, nullptr, c.dash);
    // The set must match exactly, so the second case also shows that a line drawn from right to
    // left covers the same pixels.
    EXPECT_EQ(Painted(*image, 9), c.painted);
    for (const auto& p : c.painted) EXPECT_EQ(IndexAt(*image, p.first, p.second), Stored<TypeParam>(3));
  }
}

TYPED_TEST(IndexedOperationsTest, Ellipses) {
  auto image = Make<TypeParam>(8, 6);
  Fill(*image, 9);
  image->DrawEllipseAliased(ZcRect(0, 0, 6, 4), GreyFloats(3), 0, 0, nullptr);
  // The rectangle's edges are inclusive, 7 by 5 pixels, and the outline touches all four of them.
  EXPECT_EQ(Painted(*image, 9), Runs({{0, {1, 5}},
                                      {1, {0, 1}},
                                      {1, {5, 6}},
                                      {2, {0, 0}},
                                      {2, {6, 6}},
                                      {3, {0, 1}},
                                      {3, {5, 6}},
                                      {4, {1, 5}}}));
  Fill(*image, 9);
  // The filled form has its own list of runs, because its edge pixels are not simply those of the
  // outline.
  image->DrawEllipseAliased(ZcRect(0, 0, 6, 4), GreyFloats(3), 1, 0, nullptr);
  EXPECT_EQ(Painted(*image, 9), Runs({{0, {1, 5}}, {1, {0, 6}}, {2, {0, 6}}, {3, {1, 5}}, {4, {2, 3}}}));
}

TYPED_TEST(IndexedOperationsTest, Polygons) {
  const ZcPoint square[] = {ZcPoint(0, 0), ZcPoint(9, 0), ZcPoint(9, 9), ZcPoint(0, 9), ZcPoint(0, 0)};
  auto image = Make<TypeParam>(20, 20);
  // Refills the image first, so each call reports the pixels of its own drawing only.
  auto draw = [&](bool fill, bool closed, float softness) {
    Fill(*image, 9);
    image->FillPolygonAATyped(5, square, GreyFloats(3), fill, false, false, false, closed, 0, softness, nullptr,
                              nullptr);
    return Painted(*image, 9);
  };
  std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> rows;
  // Row 9 is left out: a filled polygon without softness does not paint its last row, whereas the
  // outline further down does.
  for (int32_t y = 0; y <= 8; ++y) rows.push_back({y, {0, 9}});
  EXPECT_EQ(draw(true, false, 0.0f), Runs(rows));
  rows.clear();
  // Closed and with softness 1, the fill starts at column 1 instead of 0.
  for (int32_t y = 0; y <= 8; ++y) rows.push_back({y, {1, 9}});
  EXPECT_EQ(draw(true, true, 1.0f), Runs(rows));
  EXPECT_EQ(IndexAt(*image, 5, 5), Stored<TypeParam>(3));
  const auto outline = Runs({{0, {0, 9}}, {9, {0, 9}}, {1, {0, 0}}, {1, {9, 9}}, {2, {0, 0}}, {2, {9, 9}},
                             {3, {0, 0}}, {3, {9, 9}}, {4, {0, 0}}, {4, {9, 9}}, {5, {0, 0}}, {5, {9, 9}},
                             {6, {0, 0}}, {6, {9, 9}}, {7, {0, 0}}, {7, {9, 9}}, {8, {0, 0}}, {8, {9, 9}}});
  EXPECT_EQ(draw(false, false, 0.0f), outline);
  // The point list already ends where it begins, so closing it adds no pixel.
  EXPECT_EQ(draw(false, true, 0.0f), outline);
  // No points: nothing.
  Fill(*image, 9);
  // The array is valid but the count is 0, and the count decides.
  image->FillPolygonAATyped(0, square, GreyFloats(3), true, false, false, false, true, 0, 0.0f, nullptr, nullptr);
  EXPECT_EQ(Painted(*image, 9).size(), 0u);
}

TEST(IndexedOperationsPaletteTest, AClosedExclusiveOrOutlinePaintsEachPixelOnce) {
  const ZcPoint points[] = {ZcPoint(2, 2), ZcPoint(6, 2), ZcPoint(6, 5), ZcPoint(2, 5)};
  auto image = Make<ZcPaletteImage>(10, 10);
  Fill(*image, 1);
  // The list does not repeat its first point, so the side from (2, 5) back to (2, 2) comes from
  // the closed argument.
  image->FillPolygonAATyped(4, points, GreyFloats(6), false, true, false, false, true, 0, 0.0f, nullptr, nullptr);
  const auto border = Runs({{2, {2, 6}}, {5, {2, 6}}, {3, {2, 2}}, {3, {6, 6}}, {4, {2, 2}}, {4, {6, 6}}});
  // Two rows of 5 and two sides of 2 inner pixels. Each must be painted once: a corner painted
  // twice would return to 1 and drop out of the set.
  ASSERT_EQ(border.size(), 14u);
  EXPECT_EQ(Painted(*image, 1), border);
  for (const auto& p : border) EXPECT_EQ(IndexAt(*image, p.first, p.second), 7);
  // The same drawing again undoes the first, 7 ^ 6 = 1, at every border pixel.
  image->FillPolygonAATyped(4, points, GreyFloats(6), false, true, false, false, true, 0, 0.0f, nullptr, nullptr);
  EXPECT_EQ(Painted(*image, 1).size(), 0u);
}

TYPED_TEST(IndexedOperationsTest, MatteLeavesEveryIndex) {
  auto image = Make<TypeParam>(3, 2);
  Number(*image);
  const std::vector<uint8_t> before = Indices(*image);
  // Without a rectangle and, below, with one: neither form may touch an index.
  image->MatteRect(GreyFloats(200), nullptr);
  const ZcRect rect(1, 0, 2, 1);
  image->MatteRect(GreyFloats(200), &rect);
  EXPECT_EQ(Indices(*image), before);
}

// ---- geometry and pixel copies

TYPED_TEST(IndexedOperationsTest, QuarterTurnsMoveIndices) {
  auto image = Make<TypeParam>(3, 2);
  for (int32_t i = 0; i < 6; ++i) SetIndex(*image, i % 3, i / 3, static_cast<uint8_t>(i + 1));
  const std::vector<uint8_t> start = Indices(*image);
  // A turn to the left brings the last column, 3 and 6, to the top row and swaps width and height.
  image->RotateQuarter('l');
  EXPECT_EQ(image->GetSizePoint(), ZcPoint(2, 3));
  EXPECT_EQ(Indices(*image), (std::vector<uint8_t>{3, 6, 2, 5, 1, 4}));
  image->RotateQuarter('r');
  EXPECT_EQ(Indices(*image), start);
  image->RotateQuarter('r');
  // To the right, the first column read upwards, 4 and 1, becomes the top row.
  EXPECT_EQ(Indices(*image), (std::vector<uint8_t>{4, 1, 5, 2, 6, 3}));
  // Undoes the turn above, so the half turn that follows starts from the original order and simply
  // reverses it.
  image->RotateQuarter('l');
  image->RotateQuarter('a');
  EXPECT_EQ(Indices(*image), (std::vector<uint8_t>{6, 5, 4, 3, 2, 1}));
  image->RotateQuarter('a');
  EXPECT_EQ(Indices(*image), start);
  // An unknown letter leaves the image as it is.
  image->RotateQuarter('x');
  EXPECT_EQ(Indices(*image), start);
}

TYPED_TEST(IndexedOperationsTest, TurnsByAnAngle) {
  auto image = Make<TypeParam>(4, 2);
  Number(*image);
  const std::vector<uint8_t> start = Indices(*image);
  // An angle this small counts as no turn: size and indices stay, with no added border.
  image->RotateByAngle(1e-8, false, true, GreyFloats(50));
  EXPECT_EQ(Indices(*image), start);
  image->RotateByAngle(M_PI, false, true, GreyFloats(50));
  // The general rotation makes the image one pixel larger each way, 4 by 2 becoming 5 by 3, unlike
  // RotateQuarter, which keeps the exact extents.
  EXPECT_EQ(image->GetSizePoint(), ZcPoint(5, 3));
  // The uncovered pixels take the background colour's index.
  EXPECT_EQ(IndexAt(*image, 0, 0), Stored<TypeParam>(50));

  auto wide = Make<TypeParam>(100, 50);
  wide->RotateByAngle(M_PI / 2, false, true, GreyFloats(50));
  // A quarter turn swaps 100 and 50 and adds the same extra pixel to each.
  EXPECT_EQ(wide->GetSizePoint(), ZcPoint(51, 101));
}

TYPED_TEST(IndexedOperationsTest, Resize) {
  auto image = Make<TypeParam>(10, 10);
  // Ten pixels are padded to a multiple of 4, so the block holds 12 * 10 = 120 bytes.
  ASSERT_EQ(image->GetRowBytes(), 12);
  Number(*image);
  image->SetRegion(ZcRect(1, 1, 3, 3));
  image->Resize(10, 10, true, 9, GreyFloats(40));
  // An unchanged size returns with the region still set.
  EXPECT_EQ(image->GetRegion(), ZcRect(1, 1, 3, 3));

  // Smaller within the block: the rows stay 12 bytes, the pixels in place.
  image->Resize(8, 8, true, 9, GreyFloats(40));
  // Code that walks the rows has to use GetRowBytes, since the row length no longer follows from
  // the width of 8.
  EXPECT_EQ(image->GetRowBytes(), 12);
  EXPECT_EQ(IndexAt(*image, 7, 7), 78);
  // Larger: a new block with a tenth to spare, the old pixels top left and
  // the rest filled with the colour's index.
  Number(*image);
  image->Resize(20, 10, true, 9, GreyFloats(40));
  // 20 * 10 bytes plus a tenth. The pixels need 200, which the old block of 120 could not hold.
  EXPECT_EQ(image->bufferSize, 220);
  EXPECT_EQ(IndexAt(*image, 7, 7), 78);
  // Column 8 was outside the 8 by 8 image, so it takes the colour, although the earlier 10 by 10
  // image had a pixel there.
  EXPECT_EQ(IndexAt(*image, 8, 0), Stored<TypeParam>(40));
  EXPECT_EQ(IndexAt(*image, 19, 9), Stored<TypeParam>(40));

  image->Resize(0, -5, true, 9, GreyFloats(40));
  // Extents of 0 or less become 1, so an image never ends up without a pixel.
  EXPECT_EQ(image->GetSizePoint(), ZcPoint(1, 1));
}

TYPED_TEST(IndexedOperationsTest, CopyPixelsFromMixesIndexNumbers) {
  auto source = Plain(3, 1);
  Fill(*source, 200);
  // The index numbers themselves are mixed, 100 + 0.5 * (200 - 100) = 150, with no look at the
  // palette; this is why one table serves both types.
  const struct {
    float amount;
    uint8_t expected;
  } cases[] = {{1.0f, 200}, {0.0f, 100}, {0.5f, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    auto image = Make<TypeParam>(2, 2);
    Fill(*image, 100);
    image->CopyPixelsFrom(*source, c.amount);
    // The common area is the first row of two pixels.
    EXPECT_EQ(Indices(*image), (std::vector<uint8_t>{c.expected, c.expected, 100, 100}));
  }
}

TYPED_TEST(IndexedOperationsTest, FieldRowsAndDeinterlacing) {
  auto source = Plain(2, 4);
  Fill(*source, 5);
  auto image = Make<TypeParam>(2, 4);
  Fill(*image, 1);
  // With true, rows 1 and 3 come from the source while rows 0 and 2 stay.
  image->MergeFieldRows(source.Get(), true);
  EXPECT_EQ(Indices(*image), (std::vector<uint8_t>{1, 1, 5, 5, 1, 1, 5, 5}));

  // Rows 10, 20, ..., 80: the cubic mode has no colours to mix and keeps
  // the row above.
  auto rows = Make<TypeParam>(1, 8);
  for (int32_t y = 0; y < 8; ++y) SetIndex(*rows, 0, y, static_cast<uint8_t>(10 * (y + 1)));
  rows->Deinterlace(true, 4);
  // Rows 0, 2, 4 and 6 are kept, and each row below one of them repeats it: 20 becomes 10, 40
  // becomes 30.
  EXPECT_EQ(Indices(*rows), (std::vector<uint8_t>{10, 10, 30, 30, 50, 50, 70, 70}));
}

}  // namespace
