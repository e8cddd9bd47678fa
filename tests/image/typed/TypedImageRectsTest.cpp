// Rectangle operations of the typed images: copying, both forms of
// resampling, swapping, mixing, the whole-image copy and the paired
// resampling.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "image/core/ZcBoxMean.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using typed_image_test::Bgr;
using typed_image_test::Bgra;
using typed_image_test::Gray16Image;
using typed_image_test::Gray8Image;
using typed_image_test::Grey;
using typed_image_test::Number;
using typed_image_test::Packed;
using typed_image_test::Pixels;
using typed_image_test::Rgb24Image;
using typed_image_test::Rgba32Image;

using GrayA16Image = ZcTypedImage<ZcGrayA16Pixel>;

// Distinct colours with varied alpha.
void NumberWithAlpha(Rgba32Image& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      image.PutPixel(Bgra(static_cast<uint8_t>(x * 7 + 3), static_cast<uint8_t>(y * 11 + 5),
                          static_cast<uint8_t>(x * y + 9), static_cast<uint8_t>(200 + x - y)),
                     x, y);
    }
  }
}

void FillGray16(Gray16Image& image, uint16_t value) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.PutPixel(ZcGray16Pixel{value}, x, y);
  }
}

// The greys of row y from column 0 to `count` - 1.
std::vector<int> GreyRow(Gray8Image& image, int32_t y, int32_t count) {
  std::vector<int> out;
  for (int32_t x = 0; x < count; ++x) out.push_back(Grey(image, x, y));
  return out;
}

// A colour image of another class with the same pixels and the same
// sampling: it reaches the operations through the image interface only.
class OtherRgbaImage : public Rgba32Image {
 public:
  OtherRgbaImage(int32_t width, int32_t height, uint32_t pixelType = ZcFourCC("Rgba"))
      : Rgba32Image(width, height), m_Type(pixelType) {}
  uint32_t GetPixelType() const override { return m_Type; }

 protected:
  ZcString RuntimeClassName() const override { return ZcString("OtherRgbaImage"); }

 private:
  uint32_t m_Type;
};

// `source` (read directly) and `other` (the same pixels, read through the
// image interface) resampled by `mode` into each target of an Rgba32 image of
// `size`, in both forms (the precise one from a source shifted by a fraction
// into a target widened by `widen`): the same pixels bit for bit.
void ExpectDirectPathAgrees(ZcImage& source, ZcImage& other, uint8_t mode, const std::vector<ZcRect>& targets,
                            const ZcPoint& size, double widen) {
  const ZcPoint from = source.GetSizePoint();
  const ZcRect whole(0, 0, from.x - 1, from.y - 1);
  for (const ZcRect& target : targets) {
    Rgba32Image direct(size.x, size.y);
    Rgba32Image generic(size.x, size.y);
    direct.ResampleRect(source, whole, target, mode, nullptr);
    generic.ResampleRect(other, whole, target, mode, nullptr);
    EXPECT_EQ(Pixels(direct), Pixels(generic));
    ZcDRect d;
    d.FromRect(target);
    d.right += widen;
    const ZcDRect shifted(0.5, 0.25, whole.right, whole.bottom);
    direct.ResampleRectPrecise(source, shifted, d, mode, nullptr);
    generic.ResampleRectPrecise(other, shifted, d, mode, nullptr);
    EXPECT_EQ(Pixels(direct), Pixels(generic));
  }
}

// ---------------------------------------------------------------- CopyRect

struct CopyCase {
  const char* name;
  int32_t width;  // of both images
  ZcRect sourceRect;
  ZcPoint point;
  bool clipped;
  ZcRect clip;
};

// The destination pixel (x, y) of a copy into an image of 99s: the source
// pixel when it lies in the source image, the source rectangle and the clip.
int ExpectedCopy(Gray8Image& source, const CopyCase& c, int32_t x, int32_t y) {
  const int32_t dx = c.point.x - c.sourceRect.left;
  const int32_t dy = c.point.y - c.sourceRect.top;
  const int32_t u = x - dx;
  const int32_t v = y - dy;
  const bool inSource = u >= 0 && u < c.width && v >= 0 && v < 10;
  const bool inRect = u >= c.sourceRect.left && u <= c.sourceRect.right && v >= c.sourceRect.top &&
                      v <= c.sourceRect.bottom;
  const bool inClip = !c.clipped || (x >= c.clip.left && x <= c.clip.right && y >= c.clip.top && y <= c.clip.bottom);
  return inSource && inRect && inClip ? Grey(source, u, v) : 99;
}

TEST(TypedImageCopyRect, CopiesTheClippedAreaBetweenImagesOfOneClass) {
  const CopyCase cases[] = {
      {"negative point", 10, ZcRect(0, 0, 9, 9), ZcPoint(-3, -2), false, ZcRect()},
      {"rectangle beyond the source", 10, ZcRect(-5, -5, 1000, 1000), ZcPoint(0, 0), false, ZcRect()},
      {"clip that misses", 10, ZcRect(0, 0, 9, 9), ZcPoint(0, 0), true, ZcRect(20, 20, 30, 30)},
      {"one column left by the clip", 10, ZcRect(0, 0, 9, 9), ZcPoint(1, 1), true, ZcRect(4, 0, 4, 9)},
      {"inner rectangle", 10, ZcRect(2, 3, 6, 5), ZcPoint(5, 6), false, ZcRect()},
      {"three pixels wide", 3, ZcRect(0, 1, 2, 8), ZcPoint(1, 0), false, ZcRect()},
      {"three pixels wide, clipped", 3, ZcRect(0, 0, 2, 9), ZcPoint(0, 0), true, ZcRect(1, 2, 1, 7)},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The source rectangle (-5, -5, 1000, 1000) lands on 5..14: a 20-pixel
    // destination shows both edges.
    const int32_t destinationWidth = c.width == 10 ? 20 : c.width;
    Gray8Image source(c.width, 10);
    Number(source);
    Gray8Image destination(destinationWidth, 20);
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < destinationWidth; ++x) destination.PutPixel(ZcGray8Pixel{99}, x, y);
    }
    destination.CopyRect(source, c.sourceRect, c.point, c.clipped ? &c.clip : nullptr);
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < destinationWidth; ++x) {
        ASSERT_EQ(Grey(destination, x, y), ExpectedCopy(source, c, x, y)) << x << "," << y;
      }
    }
  }
}

TEST(TypedImageCopyRect, WholeImageCopiesTheRowPadding) {
  // 10 Rgb24 pixels fill 30 of the row's 32 bytes.
  Rgb24Image source(10, 3);
  Rgb24Image destination(10, 3);
  ASSERT_EQ(source.rowBytes, 32);
  std::memset(source.pixels, 0xAB, static_cast<size_t>(source.bufferSize));
  source.PutPixel(Bgr(1, 2, 3), 4, 1);
  destination.CopyRect(source, ZcRect(0, 0, 9, 2), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(std::memcmp(destination.pixels, source.pixels, static_cast<size_t>(source.bufferSize)), 0);
}

TEST(TypedImageCopyRect, ConvertsBetweenPixelTypes) {
  {
    Rgb24Image source(1, 1);
    source.PutPixel(Bgr(10, 20, 30), 0, 0);
    Rgba32Image destination(1, 1);
    destination.CopyRect(source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
    EXPECT_EQ(Packed(destination.Load(0, 0)), Packed(Bgra(10, 20, 30, 255)));
  }
  {
    Rgba32Image source(1, 1);
    source.PutPixel(Bgra(1, 1, 2, 77), 0, 0);
    GrayA16Image destination(1, 1);
    destination.CopyRect(source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
    EXPECT_EQ(destination.Load(0, 0).grey, 1);
    EXPECT_EQ(destination.Load(0, 0).alpha, 77);
  }
  {
    Gray8Image source(1, 1);
    source.PutPixel(ZcGray8Pixel{0x80}, 0, 0);
    Gray16Image destination(1, 1);
    destination.CopyRect(source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
    EXPECT_EQ(destination.Load(0, 0).grey, 0x8080);
  }
  {
    Gray16Image source(1, 1);
    source.PutPixel(ZcGray16Pixel{0x12FF}, 0, 0);
    Gray8Image destination(1, 1);
    destination.CopyRect(source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
    EXPECT_EQ(destination.Load(0, 0).grey, 0x12);
  }
  {
    // The source's alpha plays no part.
    Rgba32Image source(1, 1);
    source.PutPixel(Bgra(10, 20, 30, 0), 0, 0);
    Gray8Image destination(1, 1);
    destination.CopyRect(source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
    EXPECT_EQ(destination.Load(0, 0).grey, 20);
  }
}

TEST(TypedImageCopyRect, OverlappingCopiesWithinOneImageEqualACopyThroughATemporary) {
  const ZcPoint moves[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 1}, {-1, -2}};
  // Width 9 copies rows as blocks; width 3 copies pixel by pixel.
  for (int32_t width : {9, 3}) {
    for (const ZcPoint& move : moves) {
      SCOPED_TRACE(testing::Message() << "width " << width << " move " << move.x << "," << move.y);
      Gray8Image image(width, 7);
      Number(image);
      Gray8Image temporary(width, 7);
      temporary.CopyRect(image, ZcRect(0, 0, width - 1, 6), ZcPoint(0, 0), nullptr);
      Gray8Image expected(width, 7);
      expected.CopyRect(image, ZcRect(0, 0, width - 1, 6), ZcPoint(0, 0), nullptr);
      const ZcRect rect(0, 1, width - 2, 5);
      const ZcPoint to(rect.left + move.x, rect.top + move.y);
      expected.CopyRect(temporary, rect, to, nullptr);
      image.CopyRect(image, rect, to, nullptr);
      EXPECT_EQ(Pixels(image), Pixels(expected));
    }
  }
}

// ------------------------------------------------------------- Resampling

TEST(TypedImageResample, EqualSizesAndMethodNineAreCopyRect) {
  Rgba32Image source(10, 10);
  NumberWithAlpha(source);
  for (uint8_t mode : {0, 1, 2, 3, 5, 7, 9}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const ZcRect clip(2, 0, 7, 9);
    Rgba32Image copied(10, 10);
    copied.CopyRect(source, ZcRect(2, 2, 6, 6), ZcPoint(1, 3), &clip);
    Rgba32Image integer(10, 10);
    integer.ResampleRect(source, ZcRect(2, 2, 6, 6), ZcRect(1, 3, 5, 7), mode, &clip);
    Rgba32Image precise(10, 10);
    precise.ResampleRectPrecise(source, ZcDRect(2.7, 2.25, 6.7, 6.25), ZcDRect(1.5, 3.75, 5.5, 7.75), mode, &clip);
    EXPECT_EQ(Pixels(integer), Pixels(copied));
    EXPECT_EQ(Pixels(precise), Pixels(copied));
  }
  // Method 9 between rectangles of different sizes copies the top-left part
  // that fits both, unscaled: 10 x 10 into 5 x 20 copies 5 x 10.
  Rgba32Image expected(20, 20);
  expected.CopyRect(source, ZcRect(0, 0, 4, 9), ZcPoint(3, 4), nullptr);
  Rgba32Image nine(20, 20);
  nine.ResampleRect(source, ZcRect(0, 0, 9, 9), ZcRect(3, 4, 7, 23), 9, nullptr);
  EXPECT_EQ(Pixels(nine), Pixels(expected));
}

TEST(TypedImageResample, NearestMapsColumnsAndRowsBySpans) {
  Gray8Image source(10, 20);
  Number(source);
  // Source columns 0..3 into 8 columns: 3 x / 7.
  Gray8Image widened(8, 1);
  widened.ResampleRect(source, ZcRect(0, 0, 3, 0), ZcRect(0, 0, 7, 0), 0, nullptr);
  EXPECT_EQ(GreyRow(widened, 0, 8), (std::vector<int>{1, 1, 1, 2, 2, 3, 3, 4}));
  // Rows 10..19 into 20 rows: 10 + 9 y / 19, for a source of this class, an
  // Rgb24 source and a source read through the interface.
  Rgb24Image colour(10, 20);
  OtherRgbaImage other(10, 20);
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      const uint8_t level = Grey(source, x, y);
      colour.PutPixel(Bgr(level, level, level), x, y);
      other.PutPixel(Bgra(level, level, level, 255), x, y);
    }
  }
  // What the interface path makes of a source pixel.
  auto viaFloats = [](ZcImage& from, int32_t u, int32_t v) {
    Gray8Image one(1, 1);
    one.PutPixelRgbaFloats(from.GetPixelRgbaFloats(u, v), 0, 0);
    return Grey(one, 0, 0);
  };
  for (ZcImage* from : std::initializer_list<ZcImage*>{&source, &colour, &other}) {
    Gray8Image tall(20, 20);
    tall.ResampleRect(*from, ZcRect(0, 10, 9, 19), ZcRect(0, 0, 19, 19), 0, nullptr);
    for (int32_t y = 0; y < 20; ++y) {
      const int32_t row = 10 + 9 * y / 19;
      const bool interface = from == &other;
      ASSERT_EQ(Grey(tall, 0, y), interface ? viaFloats(other, 0, row) : Grey(source, 0, row)) << y;
      ASSERT_EQ(Grey(tall, 19, y), interface ? viaFloats(other, 9, row) : Grey(source, 9, row)) << y;
    }
  }
  // Mirrored: 9 + (-9 x) / 19 in the integer form (column 3 reads 8).
  Gray8Image mirrored(20, 1);
  mirrored.ResampleRect(source, ZcRect(9, 0, 0, 0), ZcRect(0, 0, 19, 0), 0, nullptr);
  std::vector<int> expected;
  for (int32_t x = 0; x < 20; ++x) expected.push_back(1 + 9 + (-9 * x) / 19);
  EXPECT_EQ(GreyRow(mirrored, 0, 20), expected);
  EXPECT_EQ(Grey(mirrored, 3, 0), 1 + 8);
}

TEST(TypedImageResample, OnePixelWideDestination) {
  Gray8Image source(4, 4);
  Number(source);
  for (uint8_t mode : {0, 1, 3}) {
    Gray8Image narrow(1, 4);
    narrow.ResampleRect(source, ZcRect(1, 0, 3, 3), ZcRect(0, 0, 0, 3), mode, nullptr);
    for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(Grey(narrow, 0, y), Grey(source, 1, y)) << int(mode) << " " << y;
  }
  // The box runs from the left column to right - 1.
  Gray8Image box(1, 4);
  box.ResampleRect(source, ZcRect(1, 0, 3, 3), ZcRect(0, 0, 0, 3), 5, nullptr);
  for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(Grey(box, 0, y), (Grey(source, 1, y) + Grey(source, 2, y)) / 2);
}

TEST(TypedImageResample, BoxMeanCoversTheMappedSourceBlock) {
  // Four columns into two: 0..2 and 3 alone (the last box cut at the width).
  Rgba32Image source(4, 1);
  const uint8_t levels[] = {10, 20, 40, 200};
  for (int32_t x = 0; x < 4; ++x) source.PutPixel(Bgra(levels[x], 0, 0, static_cast<uint8_t>(levels[x] + 1)), x, 0);
  Rgba32Image halved(2, 1);
  halved.ResampleRect(source, ZcRect(0, 0, 3, 0), ZcRect(0, 0, 1, 0), 5, nullptr);
  EXPECT_EQ(Packed(halved.Load(0, 0)), Packed(Bgra(23, 0, 0, 24)));
  EXPECT_EQ(Packed(halved.Load(1, 0)), Packed(Bgra(200, 0, 0, 201)));
  // Twenty rows into ten boxes: 0-1, 2-3, ..., 14-15, 16-18, 19.
  Gray8Image column(1, 20);
  for (int32_t y = 0; y < 20; ++y) column.PutPixel(ZcGray8Pixel{static_cast<uint8_t>(y * 10)}, 0, y);
  Gray8Image rows(1, 10);
  rows.ResampleRect(column, ZcRect(0, 0, 0, 19), ZcRect(0, 0, 0, 9), 5, nullptr);
  const int expected[] = {5, 25, 45, 65, 85, 105, 125, 145, 170, 190};
  for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(Grey(rows, 0, y), expected[y]) << y;
  // A box starting left of the source is raised to column 0.
  Rgba32Image left(2, 1);
  left.ResampleRect(source, ZcRect(-4, 0, 3, 0), ZcRect(0, 0, 1, 0), 5, nullptr);
  EXPECT_EQ(Packed(left.Load(0, 0)), Packed(Bgra(23, 0, 0, 24)));
}

TEST(TypedImageResample, BoxMeanTruncatesAfterTheDoubleReciprocal) {
  Rgba32Image row(64, 1);
  for (int32_t x = 0; x < 64; ++x) row.PutPixel(Bgra(100, 100, 100, 100), x, 0);
  for (int32_t n = 1; n <= 64; ++n) {
    const ZcRgba32Pixel mean = BoxMeanRgba32(row, 0, n, 0, 1);
    EXPECT_EQ(Packed(mean), n == 49 ? Packed(Bgra(99, 99, 99, 99)) : Packed(Bgra(100, 100, 100, 100))) << n;
  }
  EXPECT_EQ(Packed(BoxMeanRgba32(row, 3, 3, 0, 1)), 0u);
  // Through the resampling: a 7 x 7 box of 100.
  Rgba32Image square(8, 8);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) square.PutPixel(Bgra(100, 100, 100, 100), x, y);
  }
  Rgba32Image one(1, 1);
  one.ResampleRect(square, ZcRect(0, 0, 7, 7), ZcRect(0, 0, 0, 0), 5, nullptr);
  EXPECT_EQ(Packed(one.Load(0, 0)), Packed(Bgra(99, 99, 99, 99)));
}

// An Rgb24 image of another class: the box mean reads it through the image
// interface.
class OtherRgb24Image : public Rgb24Image {
 public:
  using Rgb24Image::Rgb24Image;

 protected:
  ZcString RuntimeClassName() const override { return ZcString("OtherRgb24Image"); }
};

TEST(TypedImageResample, BoxMeanOfAnRgb24ImageEqualsTheInterfacePath) {
  // The direct reading of an Rgb24 source against the same pixels in an
  // image of another class, bit for bit, for reductions of several shapes.
  Rgb24Image source(37, 23);
  OtherRgb24Image other(37, 23);
  for (int32_t y = 0; y < 23; ++y) {
    for (int32_t x = 0; x < 37; ++x) {
      const ZcRgb24Pixel pixel = Bgr(static_cast<uint8_t>(x * 7 + y * 3), static_cast<uint8_t>(y * 11 + 5),
                                     static_cast<uint8_t>((x * y * 13 + 9) & 0xFF));
      source.PutPixel(pixel, x, y);
      other.PutPixel(pixel, x, y);
    }
  }
  // Reductions, one box of the whole, a column, and an enlargement cut by
  // the destination (boxes of one pixel repeated).
  ExpectDirectPathAgrees(source, other, 5,
                         {ZcRect(0, 0, 9, 6), ZcRect(-3, 2, 5, 4), ZcRect(1, 1, 17, 2), ZcRect(0, 0, 0, 0),
                          ZcRect(4, 0, 4, 7), ZcRect(-20, -10, 60, 40)},
                         ZcPoint(19, 8), 0.4);
  // Boxes of more pixels than single precision sums exactly (bright pixels,
  // sums past 2^24): the same bits as the pixel by pixel sums.
  Rgb24Image large(300, 300);
  OtherRgb24Image largeOther(300, 300);
  for (int32_t y = 0; y < 300; ++y) {
    for (int32_t x = 0; x < 300; ++x) {
      const ZcRgb24Pixel pixel = Bgr(static_cast<uint8_t>(200 + (x * y) % 56), static_cast<uint8_t>(255 - x % 7),
                                     static_cast<uint8_t>(201 + (x + y) % 53));
      large.PutPixel(pixel, x, y);
      largeOther.PutPixel(pixel, x, y);
    }
  }
  ExpectDirectPathAgrees(large, largeOther, 5, {ZcRect(0, 0, 0, 0), ZcRect(0, 0, 1, 0), ZcRect(0, 0, 2, 2)},
                         ZcPoint(3, 3), 0.3);
}

TEST(TypedImageResample, BilinearRowsOutsideTheSourceSkippedOrLimitedByForm) {
  // A grey source reaches an Rgba32 destination through the float samples.
  Gray8Image source(4, 4);
  Number(source);
  const ZcRgba32Pixel marker = Bgra(1, 2, 3, 4);
  auto marked = [&](Rgba32Image& image) {
    for (int32_t y = 0; y < 11; ++y) {
      for (int32_t x = 0; x < 4; ++x) image.PutPixel(marker, x, y);
    }
  };
  // Rows -2..3 of the source into rows 0..10 (row y at y / 2 - 2): rows 0
  // to 3 map above it.
  Rgba32Image integer(4, 11);
  marked(integer);
  integer.ResampleRect(source, ZcRect(0, -2, 3, 3), ZcRect(0, 0, 3, 10), 1, nullptr);
  Rgba32Image precise(4, 11);
  marked(precise);
  precise.ResampleRectPrecise(source, ZcDRect(0, -2, 3, 3), ZcDRect(0, 0, 3, 10), 1, nullptr);
  for (int32_t x = 0; x < 4; ++x) {
    for (int32_t y = 0; y < 4; ++y) {
      EXPECT_EQ(Packed(integer.Load(x, y)), Packed(marker));
      EXPECT_EQ(Packed(precise.Load(x, y)), Packed(source.GetPixelRgba32(x, 0)));
    }
    EXPECT_EQ(Packed(integer.Load(x, 6)), Packed(source.GetPixelRgba32(x, 1)));
    EXPECT_EQ(Packed(precise.Load(x, 6)), Packed(source.GetPixelRgba32(x, 1)));
  }
  // An indexed source takes its own path in the integer form: no row skipped.
  OtherRgbaImage indexed(4, 4, ZcFourCC("IndC"));
  indexed.CopyRect(source, ZcRect(0, 0, 3, 3), ZcPoint(0, 0), nullptr);
  Rgba32Image fromIndexed(4, 11);
  marked(fromIndexed);
  fromIndexed.ResampleRect(indexed, ZcRect(0, -2, 3, 3), ZcRect(0, 0, 3, 10), 1, nullptr);
  EXPECT_EQ(Packed(fromIndexed.Load(0, 0)), Packed(source.GetPixelRgba32(0, 0)));
}

TEST(TypedImageResample, BilinearBetweenRgba32ImagesEqualsTheInterfacePath) {
  // The direct path for an Rgba32 source against the same pixels in an
  // image of another class, bit for bit, both forms, enlarging and reducing.
  Rgba32Image source(13, 9);
  NumberWithAlpha(source);
  OtherRgbaImage other(13, 9);
  other.CopyRect(source, ZcRect(0, 0, 12, 8), ZcPoint(0, 0), nullptr);
  ASSERT_EQ(Pixels(other), Pixels(source));
  ExpectDirectPathAgrees(source, other, 1, {ZcRect(0, 0, 30, 20), ZcRect(-3, 2, 5, 4), ZcRect(1, 1, 40, 2)},
                         ZcPoint(41, 21), 0.3);
}

TEST(TypedImageResample, PreciseAreaAndSpanGuard) {
  Gray8Image source(10, 1);
  Number(source);
  struct Case {
    double left;
    double right;
    int32_t last;  // the last column written
  };
  const Case cases[] = {{0.5, 9.5, 10}, {0.0, 9.0, 9}, {0.0, 9.00000005, 9}};
  for (const Case& c : cases) {
    Gray8Image destination(20, 1);
    destination.ResampleRectPrecise(source, ZcDRect(0, 0, 4, 0), ZcDRect(c.left, 0, c.right, 0), 0, nullptr);
    for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(Grey(destination, x, 0) != 0, x <= c.last) << c.right << " " << x;
  }
  // Destination spans of +0.00005 and -0.00005 both divide as 0.0001: the
  // second column, 0.00005 past the left edge, reads source column 4 of a
  // span of 8 (the span itself would give 8, or -8).
  Gray8Image wide(20, 1);
  Number(wide);
  for (double right : {1.0, 0.9999}) {
    SCOPED_TRACE(right);
    Gray8Image destination(2, 1);
    destination.ResampleRectPrecise(wide, ZcDRect(0, 0, 8, 0), ZcDRect(0.99995, 0, right, 0), 0, nullptr);
    EXPECT_EQ(Grey(destination, 1, 0), Grey(wide, 4, 0));
  }
}

TEST(TypedImageResample, GreyResultsByPath) {
  // Rgb24 (10, 20, 31) by nearest: the Rgb24 source path.
  Rgb24Image colour(2, 2);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 2; ++x) colour.PutPixel(Bgr(10, 20, 31), x, y);
  }
  Gray8Image gray8(4, 4);
  gray8.ResampleRect(colour, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 0, nullptr);
  EXPECT_EQ(Grey(gray8, 3, 3), 20);
  Gray16Image gray16(4, 4);
  gray16.ResampleRect(colour, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 0, nullptr);
  EXPECT_EQ(gray16.Load(3, 3).grey, 5225);
  // A uniform Gray16 0x12FF: nearest keeps the word, bilinear and the box
  // pass through 8 bits.
  Gray16Image deep(5, 5);
  FillGray16(deep, 0x12FF);
  const std::pair<uint8_t, uint16_t> modes[] = {{0, 0x12FF}, {1, 0x1212}, {5, 0x1212}};
  for (const auto& [mode, expected] : modes) {
    Gray16Image destination(3, 3);
    destination.ResampleRect(deep, ZcRect(0, 0, 4, 4), ZcRect(0, 0, 2, 2), mode, nullptr);
    EXPECT_EQ(destination.Load(1, 1).grey, expected) << int(mode);
  }
}

TEST(TypedImageResample, ClipNeverChangesAValue) {
  Rgba32Image source(9, 7);
  NumberWithAlpha(source);
  const ZcRect clip(3, 2, 9, 6);
  for (uint8_t mode : {0, 1, 2, 3, 4, 5, 7}) {
    for (bool precise : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << int(mode) << (precise ? " precise" : " integer"));
      Rgba32Image whole(16, 12);
      Rgba32Image clipped(16, 12);
      // Partly outside this image as well.
      auto run = [&](Rgba32Image& image, const ZcRect* limit) {
        if (precise) {
          image.ResampleRectPrecise(source, ZcDRect(0.5, 0, 8, 6), ZcDRect(-2.5, 1.25, 13.5, 10.75), mode, limit);
        } else {
          image.ResampleRect(source, ZcRect(0, 0, 8, 6), ZcRect(-2, 1, 13, 10), mode, limit);
        }
      };
      run(whole, nullptr);
      run(clipped, &clip);
      for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
          const bool inside = x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
          ASSERT_EQ(Packed(clipped.Load(x, y)), inside ? Packed(whole.Load(x, y)) : 0u) << x << "," << y;
        }
      }
    }
  }
}

TEST(TypedImageResample, SourcePositionsStayInsideTheSource) {
  Gray8Image source(10, 10);
  Number(source);
  // Nearest from a rectangle twice the source: columns and rows limited to
  // the last ones (no read past the buffer).
  Gray8Image destination(10, 10);
  destination.ResampleRect(source, ZcRect(-9, 0, 19, 19), ZcRect(0, 0, 9, 9), 0, nullptr);
  EXPECT_EQ(Grey(destination, 0, 0), Grey(source, 0, 0));
  EXPECT_EQ(Grey(destination, 9, 9), Grey(source, 9, 9));
  // The kernels likewise.
  Gray8Image kernel(10, 10);
  kernel.ResampleRectPrecise(source, ZcDRect(-9, -9, 19, 19), ZcDRect(0, 0, 9, 9), 3, nullptr);
  EXPECT_EQ(Grey(kernel, 9, 9), Grey(source, 9, 9));
}

TEST(TypedImageResample, RectanglesAtTheIntegerLimitsStayInsideBothImages) {
  // Spans and offsets that overflow 32 (and, multiplied, 64) bits: the
  // sanitizers see no overflow and no read outside the source.
  constexpr int32_t kMin = INT32_MIN;
  constexpr int32_t kMax = INT32_MAX;
  Gray8Image source(5, 5);
  Number(source);
  const ZcRect rects[] = {ZcRect(kMin, kMin, kMax, kMax), ZcRect(kMax, kMax, kMin, kMin), ZcRect(0, 0, kMax, 4)};
  for (const ZcRect& from : rects) {
    for (const ZcRect& to : rects) {
      for (uint8_t mode : {0, 1, 3, 5, 9}) {
        Gray8Image destination(6, 6);
        destination.ResampleRect(source, from, to, mode, nullptr);
        destination.ResampleRectPrecise(source, ZcDRect(from.left, from.top, from.right, from.bottom),
                                        ZcDRect(to.left, to.top, to.right, to.bottom), mode, nullptr);
      }
      Gray8Image destination(6, 6);
      destination.CopyRect(source, from, ZcPoint(to.left, to.top), nullptr);
      destination.SwapRect(source, ZcPoint(from.left, from.top), to);
    }
  }
}

TEST(TypedImageResample, MethodsWithoutASampleLeaveTheDestination) {
  Rgba32Image source(4, 4);
  NumberWithAlpha(source);
  for (uint8_t mode : {6, 8, 10, 255}) {
    Rgba32Image destination(8, 8);
    NumberWithAlpha(destination);
    const std::vector<uint32_t> before = Pixels(destination);
    destination.ResampleRect(source, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 7, 7), mode, nullptr);
    destination.ResampleRectPrecise(source, ZcDRect(0, 0, 3, 3), ZcDRect(0, 0, 7.5, 7), mode, nullptr);
    EXPECT_EQ(Pixels(destination), before) << int(mode);
  }
}

// ---------------------------------------------------------------- SwapRect

TEST(TypedImageSwapRect, TwiceRestoresAndClipsToBothImages) {
  Rgba32Image first(8, 6);
  Rgba32Image second(5, 9);
  NumberWithAlpha(first);
  for (int32_t y = 0; y < 9; ++y) {
    for (int32_t x = 0; x < 5; ++x) second.PutPixel(Bgra(255, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9), x, y);
  }
  const std::vector<uint32_t> firstBefore = Pixels(first);
  const std::vector<uint32_t> secondBefore = Pixels(second);
  // Reaches past both images on every side.
  const ZcRect rect(-2, 1, 9, 7);
  const ZcPoint point(-1, -3);
  first.SwapRect(second, point, rect);
  // Pixel (x, y) of the first pairs with (x + 1, y - 4) of the second.
  EXPECT_EQ(Packed(first.Load(0, 4)), secondBefore[static_cast<size_t>(0 * 5 + 1)]);
  EXPECT_EQ(Packed(second.Load(1, 0)), firstBefore[static_cast<size_t>(4 * 8 + 0)]);
  EXPECT_EQ(Packed(first.Load(0, 3)), firstBefore[static_cast<size_t>(3 * 8 + 0)]);
  first.SwapRect(second, point, rect);
  EXPECT_EQ(Pixels(first), firstBefore);
  EXPECT_EQ(Pixels(second), secondBefore);
}

TEST(TypedImageSwapRect, ConvertsBetweenPixelTypes) {
  {
    Rgba32Image colour(1, 1);
    colour.PutPixel(Bgra(0, 255, 0, 4), 0, 0);
    Rgb24Image rgb(1, 1);
    rgb.PutPixel(Bgr(10, 20, 30), 0, 0);
    colour.SwapRect(rgb, ZcPoint(0, 0), ZcRect(0, 0, 0, 0));
    EXPECT_EQ(Packed(colour.Load(0, 0)), Packed(Bgra(10, 20, 30, 255)));
    EXPECT_EQ(rgb.Load(0, 0).blue, 0);
    EXPECT_EQ(rgb.Load(0, 0).green, 255);
  }
  {
    Rgba32Image colour(1, 1);
    colour.PutPixel(Bgra(30, 60, 90, 200), 0, 0);
    GrayA16Image grey(1, 1);
    grey.PutPixel(ZcGrayA16Pixel{77, 128}, 0, 0);
    colour.SwapRect(grey, ZcPoint(0, 0), ZcRect(0, 0, 0, 0));
    EXPECT_EQ(Packed(colour.Load(0, 0)), Packed(Bgra(77, 77, 77, 128)));
  }
  {
    Gray8Image narrow(1, 1);
    narrow.PutPixel(ZcGray8Pixel{0x80}, 0, 0);
    Gray16Image deep(1, 1);
    deep.PutPixel(ZcGray16Pixel{0x12FF}, 0, 0);
    narrow.SwapRect(deep, ZcPoint(0, 0), ZcRect(0, 0, 0, 0));
    EXPECT_EQ(deep.Load(0, 0).grey, 0x8080);
    // trunc(3 x 0x12FF / 65535 x 85) = trunc(18.92).
    EXPECT_EQ(narrow.Load(0, 0).grey, 18);
  }
}

// ---------------------------------------------------------- CopyPixelsFrom

TEST(TypedImageCopyPixelsFrom, MixesTheCommonAreaByTheAmount) {
  {
    Rgb24Image destination(1, 1);
    destination.PutPixel(Bgr(10, 10, 10), 0, 0);
    Rgb24Image source(1, 1);
    source.PutPixel(Bgr(21, 21, 21), 0, 0);
    destination.CopyPixelsFrom(source, 0.5f);
    EXPECT_EQ(destination.Load(0, 0).green, 15);
  }
  {
    Rgba32Image destination(1, 1);
    Rgba32Image source(1, 1);
    source.PutPixel(Bgra(255, 255, 255, 255), 0, 0);
    destination.CopyPixelsFrom(source, 0.5f);
    EXPECT_EQ(Packed(destination.Load(0, 0)), Packed(Bgra(127, 127, 127, 127)));
  }
  {
    Gray8Image destination(1, 1);
    destination.PutPixel(ZcGray8Pixel{100}, 0, 0);
    Gray8Image source(1, 1);
    source.PutPixel(ZcGray8Pixel{201}, 0, 0);
    destination.CopyPixelsFrom(source, 0.0f);
    EXPECT_EQ(Grey(destination, 0, 0), 100);
    destination.CopyPixelsFrom(source, 0.5f);
    EXPECT_EQ(Grey(destination, 0, 0), 150);
    destination.CopyPixelsFrom(source, 1.0f);
    EXPECT_EQ(Grey(destination, 0, 0), 201);
  }
  {
    // Another class: its Rgba32 value as grey, alpha ignored.
    Gray8Image destination(1, 1);
    Rgba32Image source(1, 1);
    source.PutPixel(Bgra(30, 60, 90, 0), 0, 0);
    destination.CopyPixelsFrom(source, 1.0f);
    EXPECT_EQ(Grey(destination, 0, 0), 60);
  }
}

TEST(TypedImageCopyPixelsFrom, SmallerSourceChangesOnlyItsArea) {
  Gray8Image destination(10, 10);
  Gray8Image source(4, 20);
  Number(source);
  destination.CopyPixelsFrom(source, 1.0f);
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(Grey(destination, x, y), x < 4 ? Grey(source, x, y) : 0) << x << "," << y;
  }
}

// ---------------------------------------- whole-image copy, paired resampling

TEST(TypedImageContents, CopyContentsFromCopiesTheCommonAreaAndAttributes) {
  Rgba32Image source(6, 3);
  NumberWithAlpha(source);
  source.SetTitle(ZcString("holiday"));
  source.SetRegion(ZcRect(1, 1, 2, 2));
  Gray8Image destination(4, 5);
  destination.CopyContentsFrom(source);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      const ZcRgba32Pixel s = source.Load(x, y < 3 ? y : 0);
      ASSERT_EQ(Grey(destination, x, y), y < 3 ? (s.blue + s.green + s.red) / 3 : 0) << x << "," << y;
    }
  }
  EXPECT_TRUE(destination.GetTitle().Equals(ZcString("holiday")));
  EXPECT_EQ(destination.GetRegion().right, 2);
}

TEST(TypedImageContents, ResamplePairResamplesBothImagesAlike) {
  Rgba32Image first(4, 4);
  NumberWithAlpha(first);
  Gray8Image second(4, 4);
  Number(second);
  Rgba32Image firstTarget(8, 8);
  Gray8Image secondTarget(8, 8);
  const ZcRect clip(0, 0, 5, 7);
  firstTarget.ResamplePair(first, secondTarget, second, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 7, 7), 0, &clip);
  Rgba32Image firstExpected(8, 8);
  firstExpected.ResampleRect(first, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 7, 7), 0, &clip);
  Gray8Image secondExpected(8, 8);
  secondExpected.ResampleRect(second, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 7, 7), 0, &clip);
  EXPECT_EQ(Pixels(firstTarget), Pixels(firstExpected));
  EXPECT_EQ(Pixels(secondTarget), Pixels(secondExpected));
  EXPECT_EQ(Grey(secondTarget, 7, 7), 0);
  EXPECT_EQ(Grey(secondTarget, 5, 7), Grey(second, 2, 3));
}

}  // namespace
