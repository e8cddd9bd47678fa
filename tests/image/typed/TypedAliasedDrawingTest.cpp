// Aliased drawing, region fill, matte and field operations of the typed
// images: the geometry on every pixel type, the colours, modes and masks
// per type.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using Rows = std::vector<std::string>;

// The image as rows of '#' (some byte of the pixel is not 0) and '.'.
template <typename P>
Rows Marks(const ZcTypedImage<P>& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  Rows rows;
  for (int32_t y = 0; y < height; ++y) {
    std::string row;
    for (int32_t x = 0; x < width; ++x) {
      // Copying the pixel into bytes lets one loop serve every pixel type. Alpha counts as well:
      // opaque black on a 32-bit colour image is a '#'.
      const P pixel = image.Load(x, y);
      uint8_t bytes[sizeof(P)];
      std::memcpy(bytes, &pixel, sizeof(P));
      bool set = false;
      for (uint8_t b : bytes) set = set || b != 0;
      row += set ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

// The bytes come in memory order, which for the colour types is blue, green, red and then alpha,
// if there is one. They are returned as int so that a failed comparison prints numbers.
template <typename P>
std::vector<int> Bytes(const ZcTypedImage<P>& image, int32_t x, int32_t y) {
  const P pixel = image.Load(x, y);
  uint8_t bytes[sizeof(P)];
  std::memcpy(bytes, &pixel, sizeof(P));
  return std::vector<int>(bytes, bytes + sizeof(P));
}

template <typename P>
void FillBytes(ZcTypedImage<P>& image, uint8_t value) {
  std::memset(image.pixels, value, static_cast<size_t>(image.bufferSize));
}

using typed_image_test::kWhite;

// The fixture holds no state. Each TYPED_TEST runs once per type of the list below, so one
// expected picture has to hold for 1-bit and 64-bit pixels alike.
template <typename P>
class TypedAliasedTest : public testing::Test {};

// The types whose white is not 0 and whose exclusive-or undoes itself.
using BuiltTypes = testing::Types<ZcRgba32Pixel, ZcRgb24Pixel, ZcGray8Pixel, ZcGray16Pixel, ZcGrayA16Pixel,
                                  ZcAlpha8Pixel, ZcGray1Pixel, ZcRgb48Pixel, ZcRgba64Pixel>;
TYPED_TEST_SUITE(TypedAliasedTest, BuiltTypes);

TYPED_TEST(TypedAliasedTest, FillRegionClearsOnlyForZeroOverTheWholeImage) {
  // Long rows: Clear zeroes the padding too, a pixel-by-pixel fill does not.
  // Every bit set, so that each pixel of a 1-bit row reads as set.
  std::vector<uint8_t> memory(3 * 32, 0xFF);
  // The image draws straight into the vector, 32 bytes to a row, so the test can look at the
  // padding behind the four pixels. The vector is declared first and so outlives the image.
  ZcTypedImage<TypeParam> image(4, 3, 32, memory.data());
  image.FillRegion(ZcRgbaFloats(0, 0, 0, 0));
  EXPECT_EQ(memory, std::vector<uint8_t>(memory.size(), 0));

  std::fill(memory.begin(), memory.end(), 0xFF);
  // The region covers columns 0 to 2 of rows 0 and 1. Column 3 and row 2 must survive, and so must
  // the last byte of the buffer, which a clear of the whole memory would have zeroed.
  image.SetRegion(ZcRect(0, 0, 2, 1));
  image.FillRegion(ZcRgbaFloats(0, 0, 0, 0));
  const Rows expected = {"...#", "...#", "####"};
  EXPECT_EQ(Marks(image), expected);
  EXPECT_EQ(memory.back(), 0xFF);
}

TYPED_TEST(TypedAliasedTest, XorFramesKeepCornersAndUndoThemselves) {
  ZcTypedImage<TypeParam> image(5, 5);
  // Without a mask the four edges are drawn at full length, so each corner is flipped twice and
  // ends as it began. On a 3 by 3 frame that leaves just the middle pixel of each edge.
  image.FillRectAliased(ZcRect(1, 1, 3, 3), kWhite, 0, 1, nullptr);
  EXPECT_EQ(Marks(image), Rows({".....", "..#..", ".#.#.", "..#..", "....."}));
  image.FillRectAliased(ZcRect(1, 1, 3, 3), kWhite, 0, 1, nullptr);
  EXPECT_EQ(Marks(image), Rows({".....", ".....", ".....", ".....", "....."}));

  // Through a cleared mask every frame pixel is painted once, and marked.
  ZcTypedImage<ZcAlpha8Pixel> mask(5, 5);
  // This needs the image emptied by the second call above. The mask records each corner at its
  // first visit and blocks the second, so the ring comes out closed.
  image.FillRectAliased(ZcRect(1, 1, 3, 3), kWhite, 0, 1, &mask);
  const Rows ring = {".....", ".###.", ".#.#.", ".###.", "....."};
  EXPECT_EQ(Marks(image), ring);
  EXPECT_EQ(Marks(mask), ring);
}

TYPED_TEST(TypedAliasedTest, FramesAndFillsKeepToTheRegion) {
  ZcTypedImage<TypeParam> image(8, 6);
  image.SetRegion(ZcRect(2, 1, 7, 5));
  image.FillRectAliased(ZcRect(0, 0, 5, 3), kWhite, 0, 0, nullptr);
  // No top row (above the region), no left column; the bottom row starts at
  // the region's left edge and the right column at its top.
  EXPECT_EQ(Marks(image), Rows({"........", ".....#..", ".....#..", "..####..", "........", "........"}));
  // A filled rectangle is cut to the region, columns 2 to 7 and rows 1 to 5. Row 0 and columns 0
  // and 1 stay clear although the rectangle covers them.
  image.FillRectAliased(ZcRect(-100, -100, 100, 100), kWhite, 1, 0, nullptr);
  EXPECT_EQ(Marks(image), Rows({"........", "..######", "..######", "..######", "..######", "..######"}));
}

TYPED_TEST(TypedAliasedTest, LinesPaintTheirPixels) {
  // Both end points are painted, so equal points give one pixel. The minor axis is truncated
  // counting from the start point: from (0, 0) to (3, 1) the row changes at the last pixel, and in
  // the other direction at the last pixel too, so the two lines differ. Parts outside the image
  // are skipped without shifting the rest.
  const struct {
    ZcPoint from;
    ZcPoint to;
    int32_t dash;
    Rows expected;
  } cases[] = {
      {{0, 1}, {5, 1}, 0, {"......", "######", "......", "......"}},
      {{2, 3}, {2, 0}, 0, {"..#...", "..#...", "..#...", "..#..."}},
      {{3, 2}, {3, 2}, 0, {"......", "......", "...#..", "......"}},
      {{0, 0}, {3, 1}, 0, {"###...", "...#..", "......", "......"}},
      {{3, 1}, {0, 0}, 0, {"#.....", ".###..", "......", "......"}},
      {{-50, -50}, {2, 2}, 0, {"#.....", ".#....", "..#...", "......"}},
      {{0, 3}, {-9, 3}, 0, {"......", "......", "......", "#....."}},
      {{7, 7}, {9, 9}, 0, {"......", "......", "......", "......"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.expected));
    ZcTypedImage<TypeParam> image(6, 4);
    image.DrawLineAliased(c.from, c.to, kWhite, 0, false, nullptr, c.dash);
    EXPECT_EQ(Marks(image), c.expected);
  }
}

TYPED_TEST(TypedAliasedTest, EllipsesFilledAndOutlined) {
  // The filled shape is not the outline with its inside set: in a 5 by 5 rectangle its last row
  // has two pixels where the outline has three. A rectangle of one pixel paints that pixel either
  // way.
  const struct {
    ZcRect rect;
    int32_t filled;
    Rows expected;
  } cases[] = {
      {{0, 0, 4, 4}, 1, {".###.", "#####", "#####", ".###.", ".##.."}},
      {{0, 0, 4, 4}, 0, {".###.", "##.##", "#...#", "##.##", ".###."}},
      {{2, 2, 2, 2}, 1, {".....", ".....", "..#..", ".....", "....."}},
      {{2, 2, 2, 2}, 0, {".....", ".....", "..#..", ".....", "....."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.expected));
    ZcTypedImage<TypeParam> image(5, 5);
    image.DrawEllipseAliased(c.rect, kWhite, c.filled, 0, nullptr);
    EXPECT_EQ(Marks(image), c.expected);
  }
}

TYPED_TEST(TypedAliasedTest, ShapesReachingPastTheImageStayInside) {
  ZcTypedImage<TypeParam> image(4, 3);
  image.DrawEllipseAliased(ZcRect(-6, -6, 9, 9), kWhite, 1, 0, nullptr);
  // From -2147483647 to 2147483647 is a distance of 4294967294, more than 32 signed bits hold, so
  // the extents of these shapes have to be worked out in a wider type.
  image.DrawEllipseAliased(ZcRect(-2147483647, -5, 2147483647, 5), kWhite, 0, 1, nullptr);
  image.DrawLineAliased(ZcPoint(-2147483647, 2147483647), ZcPoint(2147483647, -2147483647), kWhite, 0, true,
                        nullptr, 0);
  image.FillRectAliased(ZcRect(-2147483647, -2147483647, 2147483647, 2147483647), kWhite, 0, 1, nullptr);
  SUCCEED();  // The sanitizers watch every access.
}

// Fills and frames per type: the native colour, the composite mode and the
// exclusive-or.
TEST(AliasedColour, FillsStoreTheTypesNativeColour) {
  const ZcRgbaFloats half(0.5f, 0.5f, 0.5f, 1.0f);
  const ZcRgbaFloats orange(1.0f, 0.5f, 0.0f, 1.0f);
  const ZcRgbaFloats grey(0.2f, 0.2f, 0.2f, 0.3f);
  {
    ZcTypedImage<ZcRgba32Pixel> image(1, 1);
    // The 32-bit colour rounds, so 0.5 * 255 = 127.5 gives 128. The 24-bit colour below truncates
    // the same value to 127.
    image.FillRegion(half);
    EXPECT_EQ(Bytes(image, 0, 0), std::vector<int>({128, 128, 128, 255}));
    image.FillRegion(orange);
    EXPECT_EQ(Bytes(image, 0, 0), std::vector<int>({0, 128, 255, 255}));
  }
  {
    ZcTypedImage<ZcRgb24Pixel> image(1, 1);
    image.FillRegion(half);
    EXPECT_EQ(Bytes(image, 0, 0), std::vector<int>({127, 127, 127}));
    // Values are held to 0..1 before they are scaled: red -1 gives 0 and green 2 gives 255. Blue
    // 0.999 gives 254.745, truncated to 254, and comes first in memory.
    image.FillRegion(ZcRgbaFloats(-1.0f, 2.0f, 0.999f, 1.0f));
    EXPECT_EQ(Bytes(image, 0, 0), std::vector<int>({254, 255, 0}));
  }
  {
    ZcTypedImage<ZcGrayA16Pixel> image(1, 1);
    // Grey is the mean of the three channels, (1 + 0.5 + 0) / 3 = 0.5, truncated to 127 at 8 bits
    // and to 32767 at 16 bits. Alpha is stored beside it.
    image.FillRegion(orange);
    EXPECT_EQ(Bytes(image, 0, 0), std::vector<int>({127, 255}));
  }
  {
    ZcTypedImage<ZcGray16Pixel> image(1, 1);
    image.FillRegion(orange);
    EXPECT_EQ(image.Load(0, 0).grey, 32767);
  }
  // Alpha plays no part in a plain grey: 0.2 at alpha 0.3 is still 0.2 * 255 = 51. Means above 1
  // or below 0 end at 255 and 0.
  const struct {
    ZcRgbaFloats color;
    int grey;
  } greys[] = {{half, 127}, {grey, 51}, {kWhite, 255}, {{2, 2, 2, 1}, 255}, {{-1, -0.5f, 0, 1}, 0}};
  for (const auto& c : greys) {
    ZcTypedImage<ZcGray8Pixel> image(2, 2);
    image.FillRectAliased(ZcRect(0, 0, 1, 1), c.color, 1, 0, nullptr);
    EXPECT_EQ(image.Load(1, 1).grey, c.grey);
  }
}

TEST(AliasedColour, CompositeModeBlendsByTheTypesRule) {
  const ZcRgbaFloats halfWhite(1.0f, 1.0f, 1.0f, 0.5f);
  const ZcRect pixel(0, 0, 0, 0);
  {
    // No alpha channel: the colour at its alpha over the pixel (k = 127).
    ZcTypedImage<ZcRgb24Pixel> image(1, 1);
    image.FillRectAliased(pixel, halfWhite, 1, 2, nullptr);
    EXPECT_EQ(Bytes(image, 0, 0), std::vector<int>({127, 127, 127}));
  }
  {
    // With alpha: CompositeOver of the drawing colour (alpha 128).
    ZcTypedImage<ZcRgba32Pixel> image(1, 1);
    // The fill makes the pixel opaque black first. Alpha 0.5 rounds to 128 here, so white over
    // black gives 128, one more than the truncated weight of 127 gives on the image without alpha.
    image.FillRegion(ZcRgbaFloats(0, 0, 0, 1));
    image.FillRectAliased(pixel, halfWhite, 1, 2, nullptr);
    EXPECT_EQ(Bytes(image, 0, 0), std::vector<int>({128, 128, 128, 255}));
    // Alpha not in use: blended once at the colour's alpha.
    image.FillRegion(ZcRgbaFloats(0, 0, 0, 1));
    // The pixel was reset to black just before, since the first blend had changed it. With the
    // flag off the weight is truncated to 127, and the stored alpha keeps its 255.
    image.alphaInUse = false;
    image.FillRectAliased(pixel, halfWhite, 1, 2, nullptr);
    EXPECT_EQ(Bytes(image, 0, 0), std::vector<int>({127, 127, 127, 255}));
  }
  {
    // A grey image has nothing to blend with: it sets.
    ZcTypedImage<ZcGray8Pixel> image(1, 1);
    image.FillRectAliased(pixel, halfWhite, 1, 2, nullptr);
    EXPECT_EQ(image.Load(0, 0).grey, 255);
  }
}

TEST(AliasedColour, ExclusiveOrKeepsOrFlipsAlphaByType) {
  const ZcRgbaFloats color(1.0f, 0.0f, 0.0f, 1.0f);
  ZcTypedImage<ZcRgba32Pixel> colour(1, 1);
  // A line asks for exclusive-or through its own flag, here beside mode 0, while rectangles and
  // ellipses ask for it with mode 1. On this type the colour flips and alpha stays 0.
  colour.DrawLineAliased(ZcPoint(0, 0), ZcPoint(0, 0), color, 0, true, nullptr, 0);
  EXPECT_EQ(Bytes(colour, 0, 0), std::vector<int>({0, 0, 255, 0}));
  ZcTypedImage<ZcGrayA16Pixel> grey(1, 1);
  // The grey of pure red is 255 / 3 = 85. Alpha is flipped along with it, so the second call has
  // to bring both bytes back to 0.
  grey.DrawEllipseAliased(ZcRect(0, 0, 0, 0), color, 1, 1, nullptr);
  EXPECT_EQ(Bytes(grey, 0, 0), std::vector<int>({85, 255}));
  grey.DrawEllipseAliased(ZcRect(0, 0, 0, 0), color, 1, 1, nullptr);
  EXPECT_EQ(Bytes(grey, 0, 0), std::vector<int>({0, 0}));
}

TEST(AliasedLine, LongLinesAndDashes) {
  // A dashed line starts with a gap: dash 2 skips two pixels, paints two and so on, which paints
  // 2, 3, 6 and 7 of ten. The sign of the dash makes no difference to the picture, and 0 draws a
  // solid line.
  const struct {
    ZcPoint from;
    ZcPoint to;
    int32_t dash;
    std::string expected;  // row 0
  } cases[] = {
      {{0, 0}, {9, 0}, 2, "..##..##...."},
      {{9, 0}, {0, 0}, -2, "..##..##...."},
      {{0, 0}, {11, 0}, 3, "...###...###"},
      {{0, 0}, {11, 0}, 0, "############"},
  };
  for (const auto& c : cases) {
    ZcTypedImage<ZcGray8Pixel> image(12, 1);
    image.DrawLineAliased(c.from, c.to, kWhite, 0, false, nullptr, c.dash);
    EXPECT_EQ(Marks(image)[0], c.expected) << c.dash;
  }
  ZcTypedImage<ZcGray8Pixel> image(11, 4);
  // The row is 3 * x / 10 rounded down, so it changes at x = 4, 7 and 10.
  image.DrawLineAliased(ZcPoint(0, 0), ZcPoint(10, 3), kWhite, 0, false, nullptr, 0);
  for (int32_t x = 0; x <= 10; ++x) EXPECT_EQ(image.Load(x, 3 * x / 10).grey, 255) << x;
  EXPECT_EQ(Marks(image), Rows({"####.......", "....###....", ".......###.", "..........#"}));
  // Exclusive-or twice restores the image.
  image.DrawLineAliased(ZcPoint(0, 0), ZcPoint(10, 3), kWhite, 0, true, nullptr, 0);
  EXPECT_EQ(Marks(image), Rows(4, "..........."));
}

TEST(AliasedMask, PaintsEachPixelOnceAcrossCalls) {
  // A filled rectangle, then an exclusive-or line across it through the same
  // mask: only the line's pixels outside the rectangle change.
  ZcTypedImage<ZcGray8Pixel> image(6, 3);
  ZcTypedImage<ZcAlpha8Pixel> mask(6, 3);
  image.FillRectAliased(ZcRect(1, 0, 3, 2), kWhite, 1, 0, &mask);
  // Columns 1 to 3 of row 1 are already marked by the rectangle, so only 0, 4 and 5 are flipped.
  // Without the shared mask the row would end as "#...##".
  image.DrawLineAliased(ZcPoint(0, 1), ZcPoint(5, 1), kWhite, 0, true, &mask, 0);
  EXPECT_EQ(Marks(image), Rows({".###..", "######", ".###.."}));
  EXPECT_EQ(Marks(mask), Rows({".###..", "######", ".###.."}));

  // An ellipse outline through a mask paints no pixel twice: exclusive-or
  // gives the same pixels as setting.
  ZcTypedImage<ZcGray8Pixel> set(11, 11);
  ZcTypedImage<ZcGray8Pixel> flipped(11, 11);
  ZcTypedImage<ZcAlpha8Pixel> once(11, 11);
  set.DrawEllipseAliased(ZcRect(0, 0, 10, 10), kWhite, 0, 0, nullptr);
  // A pixel that the outline reaches twice would cancel itself under exclusive-or. The mask lets
  // the first visit through only, so the result has to match the plain drawing.
  flipped.DrawEllipseAliased(ZcRect(0, 0, 10, 10), kWhite, 0, 1, &once);
  EXPECT_EQ(Marks(flipped), Marks(set));
  // Filled, every row's span lies in 0..10 and the bottom row is 4..5.
  ZcTypedImage<ZcGray8Pixel> filled(13, 11);
  // The image is two columns wider than the ellipse, so a span that runs one pixel too far shows
  // up in column 11.
  filled.DrawEllipseAliased(ZcRect(0, 0, 10, 10), kWhite, 1, 0, nullptr);
  for (const std::string& row : Marks(filled)) EXPECT_EQ(row.substr(11), "..");
  EXPECT_EQ(Marks(filled)[10], "....##.......");
}

TEST(AliasedMask, MasksThatBlockOrEndEarly) {
  // A grey mask reads as painted everywhere.
  ZcTypedImage<ZcGray8Pixel> image(4, 4);
  ZcTypedImage<ZcGray16Pixel> grey(4, 4);
  // The mask's own pixels are all 0 here, so it blocks because of its type and not because of its
  // values.
  image.FillRectAliased(ZcRect(0, 0, 3, 3), kWhite, 1, 0, &grey);
  EXPECT_EQ(Marks(image), Rows(4, "...."));
  // Outside a smaller mask nothing is drawn, and the mask is not touched
  // beyond its pixels.
  ZcTypedImage<ZcAlpha8Pixel> small(2, 3);
  // The mask need not match the image in size. Pixels beyond its 2 columns and 3 rows count as
  // blocked, so only that corner is filled.
  image.FillRectAliased(ZcRect(0, 0, 3, 3), kWhite, 1, 0, &small);
  EXPECT_EQ(Marks(image), Rows({"##..", "##..", "##..", "...."}));
}

TEST(Matte, CompositesPixelsOverTheColour) {
  const ZcRgbaFloats white(1, 1, 1, 1);
  ZcTypedImage<ZcRgba32Pixel> image(3, 1);
  image.Store(0, 0, ZcRgba32Pixel());
  ZcRgba32Pixel opaque;
  opaque.red = 10;
  opaque.alpha = 255;
  image.Store(1, 0, opaque);
  ZcRgba32Pixel halfRed;
  halfRed.red = 255;
  halfRed.alpha = 128;
  image.Store(2, 0, halfRed);
  // A null rectangle means the whole image. Alpha 0 gives the colour, alpha 255 keeps the pixel,
  // and red at alpha 128 keeps 255 in red while white adds 255 - 128 = 127 to the other channels.
  // All results are opaque.
  image.MatteRect(white, nullptr);
  EXPECT_EQ(Bytes(image, 0, 0), std::vector<int>({255, 255, 255, 255}));
  EXPECT_EQ(Bytes(image, 1, 0), std::vector<int>({0, 0, 10, 255}));
  EXPECT_EQ(Bytes(image, 2, 0), std::vector<int>({127, 127, 255, 255}));

  // A rectangle reaching past the image is limited to it.
  ZcTypedImage<ZcRgba32Pixel> clear(2, 2);
  const ZcRect wide(1, -5, 40, 40);
  // The rectangle begins at column 1 and row -5, so on a 2 by 2 image it covers column 1 of both
  // rows and column 0 stays transparent.
  clear.MatteRect(white, &wide);
  EXPECT_EQ(Marks(clear), Rows({".#", ".#"}));

  // Pixels without alpha cover the colour.
  ZcTypedImage<ZcRgb24Pixel> rgb(2, 1);
  ZcTypedImage<ZcGray8Pixel> gray(2, 1);
  rgb.MatteRect(white, nullptr);
  gray.MatteRect(white, &wide);
  EXPECT_EQ(Marks(rgb), Rows({".."}));
  EXPECT_EQ(Marks(gray), Rows({".."}));
}

// Deinterlace on a one-column Gray8 image given as its column of values.
std::vector<int> Deinterlaced(const std::vector<int>& column, bool field, uint8_t mode) {
  ZcTypedImage<ZcGray8Pixel> image(1, static_cast<int32_t>(column.size()));
  for (size_t y = 0; y < column.size(); ++y) {
    image.Store(0, static_cast<int32_t>(y), ZcGray8Pixel{static_cast<uint8_t>(column[y])});
  }
  image.Deinterlace(field, mode);
  std::vector<int> out;
  for (size_t y = 0; y < column.size(); ++y) out.push_back(image.Load(0, static_cast<int32_t>(y)).grey);
  return out;
}

TEST(Deinterlace, RebuildsOneFieldByMode) {
  // With field true the even rows are kept and the odd ones rebuilt; false does the reverse. Mode
  // 1 takes the truncated mean of the rows around, (10 + 21) / 2 = 15, and mode 0, like the
  // unlisted 7, copies a neighbour. A rebuilt row at the edge has one neighbour and copies it in
  // every mode; a single row stays. In the smooth case row 3 gets 120 - 120 * 42 / 256 = 100.
  const struct {
    std::vector<int> column;
    bool field;
    uint8_t mode;
    std::vector<int> expected;
  } cases[] = {
      {{77}, false, 1, {77}},
      {{10, 99}, false, 2, {99, 99}},
      {{10, 99}, true, 3, {10, 10}},
      {{10, 1, 20, 2}, true, 0, {10, 10, 20, 20}},
      {{10, 1, 20, 2}, true, 7, {10, 10, 20, 20}},
      {{10, 0, 21}, true, 1, {10, 15, 21}},
      {{0, 1, 255}, true, 1, {0, 127, 255}},
      {{40, 0, 40, 0, 40, 0, 40}, true, 2, {40, 40, 40, 40, 40, 40, 40}},
      {{40, 0, 40, 0, 40, 0, 40}, true, 4, {40, 40, 40, 40, 40, 40, 40}},
      // The cubic mix overshoots: held at 255 and at 0.
      {{0, 9, 255, 9, 255, 9, 0}, true, 3, {0, 127, 255, 255, 255, 127, 0}},
      {{255, 9, 0, 9, 0, 9, 255}, true, 3, {255, 127, 0, 0, 0, 127, 255}},
      // The smooth mix: each near row toward its far row by 42/256.
      {{0, 9, 120, 9, 120, 9, 0}, true, 2, {0, 60, 120, 100, 120, 60, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Deinterlaced(c.column, c.field, c.mode), c.expected)
        << testing::PrintToString(c.column) << " mode " << int{c.mode};
  }
}

TYPED_TEST(TypedAliasedTest, DeinterlaceOfAUniformImageKeepsItInEveryMode) {
  for (uint8_t mode = 0; mode <= 5; ++mode) {
    ZcTypedImage<TypeParam> image(3, 5);
    // Every mix of equal rows must give the same value again, so rounding may not lose a level in
    // any mode. Five rows leave inner rows and edge rows to rebuild for both fields.
    image.FillRegion(ZcRgbaFloats(0.4f, 0.4f, 0.4f, 0.6f));
    const std::vector<int> before = Bytes(image, 1, 1);
    image.Deinterlace(true, mode);
    image.Deinterlace(false, mode);
    for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(Bytes(image, 2, y), before) << int{mode};
  }
}

TEST(Deinterlace, MixesEveryChannelOfAColourPixel) {
  ZcTypedImage<ZcRgba32Pixel> image(1, 3);
  ZcRgba32Pixel white;
  white.blue = white.green = white.red = white.alpha = 255;
  image.Store(0, 2, white);
  // Row 1 lies between transparent black and opaque white, so each channel becomes 255 / 2 = 127.
  // Alpha is mixed like a colour.
  image.Deinterlace(true, 1);
  EXPECT_EQ(Bytes(image, 0, 1), std::vector<int>({127, 127, 127, 127}));
}

// A stand-in of another class whose every pixel reads as one float colour.
class FloatColourImage : public ZcTypedImage<ZcRgba32Pixel> {
 public:
  FloatColourImage(int32_t width, int32_t height, ZcRgbaFloats colour)
      : ZcTypedImage<ZcRgba32Pixel>(width, height), m_Colour(colour) {}
  // Only the float view is replaced; the stored pixels stay 0. A reader that took the raw pixels
  // would see black, so the colour proves which way was used.
  ZcRgbaFloats GetPixelRgbaFloats(int32_t, int32_t) override { return m_Colour; }

 private:
  ZcRgbaFloats m_Colour;
};

TEST(MergeFieldRows, CopiesOneFieldAsFarAsTheSourceReaches) {
  ZcTypedImage<ZcRgba32Pixel> source(4, 4);
  std::memset(source.pixels, 0xFF, static_cast<size_t>(source.bufferSize));
  ZcTypedImage<ZcRgba32Pixel> same(4, 4);
  // The flag picks the rows: false copies 0 and 2, true copies 1 and 3. The other field keeps what
  // it had.
  same.MergeFieldRows(&source, false);
  EXPECT_EQ(Marks(same), Rows({"####", "....", "####", "...."}));
  EXPECT_EQ(Bytes(same, 3, 2), std::vector<int>({255, 255, 255, 255}));

  // Another class converts its floats: Rgb24 truncates, alpha dropped.
  ZcTypedImage<ZcRgb24Pixel> rgb(4, 4);
  rgb.MergeFieldRows(&source, true);
  EXPECT_EQ(Marks(rgb), Rows({"....", "####", "....", "####"}));
  EXPECT_EQ(Bytes(rgb, 0, 1), std::vector<int>({255, 255, 255}));
  ZcTypedImage<ZcGray8Pixel> grey(2, 3);
  FloatColourImage half(2, 3, ZcRgbaFloats(0.5f, 0.5f, 0.5f, 0.2f));
  grey.MergeFieldRows(&half, false);
  // Half grey truncates to 127 and the alpha of 0.2 is ignored. Row 2 is the last even row of both
  // images.
  EXPECT_EQ(grey.Load(1, 2).grey, 127);

  // A smaller source gives what it has; no source gives nothing.
  ZcTypedImage<ZcRgba32Pixel> small(2, 1);
  std::memset(small.pixels, 0x7F, static_cast<size_t>(small.bufferSize));
  ZcTypedImage<ZcRgba32Pixel> target(4, 4);
  // The source has one row of two pixels, so row 0 changes in columns 0 and 1 only. Row 2 belongs
  // to the same field but has no source row.
  target.MergeFieldRows(&small, false);
  target.MergeFieldRows(nullptr, true);
  EXPECT_EQ(Marks(target), Rows({"##..", "....", "....", "...."}));
}

}  // namespace

namespace {

// The drawing examples once more over the wide and special types, whose
// pixels are drawn by the same code.
template <typename P>
class WideGeometryTest : public testing::Test {};

TYPED_TEST_SUITE(WideGeometryTest, typed_image_test::WidePixelTypes);

TYPED_TEST(WideGeometryTest, LinesAndDashes) {
  // In the last case the region cuts off columns 0 and 1, and the dash pattern then counts from
  // column 2, the first one drawn: it paints 4, 5, 8 and 9. Counted from the line's own start it
  // would paint 2, 3, 6 and 7.
  const struct {
    ZcPoint from;
    ZcPoint to;
    int32_t dash;
    int32_t regionLeft;
    Rows expected;
  } cases[] = {
      {{0, 0}, {4, 2}, 0, 0, {"##........", "..##......", "....#.....", "..........", "..........", ".........."}},
      {{4, 2}, {0, 0}, 0, 0, {"#.........", ".##.......", "...##.....", "..........", "..........", ".........."}},
      {{2, 5}, {7, 5}, 0, 0, {"..........", "..........", "..........", "..........", "..........", "..######.."}},
      {{3, 3}, {3, 4}, 0, 0, {"..........", "..........", "..........", "...#......", "...#......", ".........."}},
      {{0, 5}, {9, 5}, 2, 0, {"..........", "..........", "..........", "..........", "..........", "..##..##.."}},
      {{0, 5}, {9, 5}, -2, 0, {"..........", "..........", "..........", "..........", "..........", "..##..##.."}},
      {{0, 5}, {9, 5}, 2, 2, {"..........", "..........", "..........", "..........", "..........", "....##..##"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.expected));
    ZcTypedImage<TypeParam> image(10, 6);
    image.SetRegion(ZcRect(c.regionLeft, 0, 9, 5));
    image.DrawLineAliased(c.from, c.to, kWhite, 0, false, nullptr, c.dash);
    EXPECT_EQ(Marks(image), c.expected);
  }
}

TYPED_TEST(WideGeometryTest, Ellipses) {
  ZcTypedImage<TypeParam> outline(5, 5);
  outline.SetRegion(ZcRect(0, 1, 4, 4));
  // The region removes row 0, and row 1 comes out closed as "#####" where the uncut outline has
  // "##.##". A cut outline is therefore not just the full one with pixels left out.
  outline.DrawEllipseAliased(ZcRect(0, 0, 4, 4), kWhite, 0, 0, nullptr);
  EXPECT_EQ(Marks(outline), Rows({".....", "#####", "#...#", "##.##", ".###."}));

  // The thin and the wide ellipse come out as on the 32-bit colour image.
  for (const ZcRect& rect : {ZcRect(3, 0, 3, 4), ZcRect(0, 0, 10, 6)}) {
    for (int32_t filled : {0, 1}) {
      ZcTypedImage<TypeParam> image(12, 8);
      // The reference is drawn by the same calls, so this finds differences between the types
      // only. The exact picture of the thin ellipse is therefore checked by itself further down.
      ZcTypedImage<ZcRgba32Pixel> reference(12, 8);
      image.DrawEllipseAliased(rect, kWhite, filled, 0, nullptr);
      reference.DrawEllipseAliased(rect, kWhite, filled, 0, nullptr);
      EXPECT_EQ(Marks(image), Marks(reference)) << rect.right << "/" << filled;
    }
  }
  ZcTypedImage<TypeParam> thin(8, 6);
  thin.DrawEllipseAliased(ZcRect(3, 0, 3, 4), kWhite, 1, 0, nullptr);
  EXPECT_EQ(Marks(thin), Rows({"...#....", "...#....", "...#....", "...#....", "...#....", "........"}));
}

TYPED_TEST(WideGeometryTest, FieldRowsFromTheSameType) {
  ZcTypedImage<TypeParam> source(3, 4);
  source.FillRegion(kWhite);
  for (const bool odd : {false, true}) {
    ZcTypedImage<TypeParam> image(3, 4);
    image.MergeFieldRows(&source, odd);
    EXPECT_EQ(Marks(image), odd ? Rows({"...", "###", "...", "###"}) : Rows({"###", "...", "###", "..."}));
  }
}

TEST(WideGeometry, OneBitFieldsTakeTheBrightnessRule) {
  ZcTypedImage<ZcRgba64Pixel> colour(2, 2);
  // The channels average 0.503 and 0.497, just above and just below one half, and only the first
  // sets its bit. The alphas are the other way round, 0 and 1, to show that they do not count.
  colour.PutPixelRgbaFloats(ZcRgbaFloats(0.5f, 0.5f, 0.51f, 0.0f), 0, 0);
  colour.PutPixelRgbaFloats(ZcRgbaFloats(0.5f, 0.5f, 0.49f, 1.0f), 1, 0);
  ZcTypedImage<ZcGray1Pixel> bits(2, 2);
  bits.MergeFieldRows(&colour, false);
  EXPECT_EQ(Marks(bits), Rows({"#.", ".."}));
}

}  // namespace
