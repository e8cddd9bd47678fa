// Polygon outline, hard fill and soft fill: the generic FillPolygonAA (double
// points through the pixel interface) and the typed FillPolygonAATyped
// (integer points, native pixels) run the same cases side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "image/typed/ZcTypedPolygonFill.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

using typed_image_test::kWhite;

struct Options {
  bool fill = false;
  bool xorMode = false;
  bool continueLine = false;
  bool clampToImage = false;
  bool closed = false;
  int16_t dashLength = 0;
  float softness = 0.0f;
  ZcImage* mask = nullptr;
  const ZcRect* clip = nullptr;
  ZcRgbaFloats colour = kWhite;
};

// Draws the integer points with the generic form (as doubles) or the typed form.
void Draw(bool typed, ZcImage& image, const std::vector<ZcPoint>& points, const Options& o) {
  if (typed) {
    image.FillPolygonAATyped(static_cast<uint32_t>(points.size()), points.data(), o.colour, o.fill, o.xorMode,
                             o.continueLine, o.clampToImage, o.closed, o.dashLength, o.softness, o.mask, o.clip);
    return;
  }
  std::vector<ZcDPoint2d> exact;
  for (const ZcPoint& p : points) exact.emplace_back(p.x, p.y);
  image.FillPolygonAA(exact, o.colour, o.fill, o.xorMode, o.continueLine, o.clampToImage, o.closed, o.dashLength,
                      o.softness, o.mask, o.clip);
}

// An opaque black Rgba32 image.
ZcPtr<ZcTypedImage<ZcRgba32Pixel>> BlackImage(int32_t width, int32_t height) {
  auto image = ZcPtr<ZcTypedImage<ZcRgba32Pixel>>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
  image->SetOpaque();
  return image;
}

// The pixels whose 8-bit form differs between the two images.
PixelSet Changed(ZcImage& before, ZcImage& after) {
  PixelSet changed;
  int32_t width = 0;
  int32_t height = 0;
  after.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ZcRgba32Pixel a = before.GetPixelRgba32(x, y);
      const ZcRgba32Pixel b = after.GetPixelRgba32(x, y);
      if (!a.Equals(b)) changed.insert({x, y});
    }
  }
  return changed;
}

PixelSet Drawn(bool typed, int32_t width, int32_t height, const std::vector<ZcPoint>& points, const Options& o) {
  auto reference = BlackImage(width, height);
  auto image = BlackImage(width, height);
  Draw(typed, *image, points, o);
  return Changed(*reference, *image);
}

PixelSet Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  PixelSet pixels;
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) pixels.insert({x, y});
  }
  return pixels;
}

PixelSet Perimeter(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  PixelSet pixels = Rect(left, top, right, bottom);
  for (const auto& inner : Rect(left + 1, top + 1, right - 1, bottom - 1)) pixels.erase(inner);
  return pixels;
}

const std::vector<ZcPoint> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<ZcPoint> kClosedSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

class PolygonFillTest : public ::testing::TestWithParam<bool> {
 protected:
  // The generic form makes its crossing-count image through the maker table.
  void SetUp() override { RegisterTypedImageMakers(); }
  bool Typed() const { return GetParam(); }
};

TEST_P(PolygonFillTest, OutlinesOfNoneAndOnePoint) {
  struct Case {
    std::vector<ZcPoint> points;
    bool closed;
    bool continueLine;
    size_t drawn;
  };
  const Case cases[] = {
      {{}, true, false, 0},         {{{3, 4}}, false, false, 0}, {{{3, 4}}, true, false, 1},
      {{{3, 4}}, true, true, 0},
  };
  for (const Case& c : cases) {
    Options o;
    o.closed = c.closed;
    o.continueLine = c.continueLine;
    EXPECT_EQ(Drawn(Typed(), 8, 8, c.points, o).size(), c.drawn) << c.points.size() << c.closed << c.continueLine;
    o.fill = true;
    if (c.points.empty()) {
      EXPECT_TRUE(Drawn(Typed(), 8, 8, c.points, o).empty());
    }
  }
}

TEST_P(PolygonFillTest, ClosedSquareDrawsEachBorderPixelOnceAndXorRestores) {
  Options o;
  o.closed = true;
  EXPECT_EQ(Drawn(Typed(), 15, 15, kSquare, o), Perimeter(0, 0, 10, 10));

  for (bool withMask : {false, true}) {
    auto reference = BlackImage(15, 15);
    auto image = BlackImage(15, 15);
    o.xorMode = true;
    ZcPtr<ZcTypedImage<ZcAlpha8Pixel>> mask;
    if (withMask) {
      mask = ZcPtr<ZcTypedImage<ZcAlpha8Pixel>>::Adopt(new ZcTypedImage<ZcAlpha8Pixel>(15, 15));
      o.mask = mask.Get();
    }
    Draw(Typed(), *image, kSquare, o);
    // Each border pixel inverted once: white on black.
    EXPECT_EQ(Changed(*reference, *image), Perimeter(0, 0, 10, 10));
    for (const auto& p : Perimeter(0, 0, 10, 10)) EXPECT_EQ(image->GetPixelRgba32(p.first, p.second).red, 255);
    Draw(Typed(), *image, kSquare, o);
    if (withMask) {
      // The second call found every pixel marked: the first drawing stays.
      EXPECT_EQ(Changed(*reference, *image), Perimeter(0, 0, 10, 10));
      PixelSet marked;
      for (const auto& p : Rect(0, 0, 14, 14)) {
        if (mask->GetPixelAlpha8(p.first, p.second) == 255) marked.insert(p);
      }
      EXPECT_EQ(marked, Perimeter(0, 0, 10, 10));
      // A fresh mask: each pixel inverted once more restores the image.
      mask->Clear();
      Draw(Typed(), *image, kSquare, o);
    }
    EXPECT_TRUE(Changed(*reference, *image).empty()) << withMask;
    o.mask = nullptr;
  }
}

TEST_P(PolygonFillTest, OpenOutlinesDashesAndContinuation) {
  struct Case {
    std::vector<ZcPoint> points;
    int16_t dash;
    bool continueLine;
    PixelSet expected;
  };
  PixelSet threeSides = Perimeter(0, 0, 10, 10);
  for (int32_t y = 1; y <= 9; ++y) threeSides.erase({0, y});
  PixelSet continued = threeSides;
  continued.erase({0, 0});
  const Case cases[] = {
      {kSquare, 0, false, threeSides},
      {kSquare, 0, true, continued},
      {{{0, 0}, {9, 0}}, 2, false, {{2, 0}, {3, 0}, {6, 0}, {7, 0}}},
      {{{0, 0}, {10, 0}}, 3, false, {{3, 0}, {4, 0}, {5, 0}, {9, 0}, {10, 0}}},
      {{{0, 0}, {10, 0}}, -3, false, {{3, 0}, {4, 0}, {5, 0}, {9, 0}, {10, 0}}},
      // The counter runs on across the join at (4, 0).
      {{{0, 0}, {4, 0}, {4, 5}}, 3, false, {{3, 0}, {4, 0}, {4, 1}, {4, 5}}},
  };
  for (const Case& c : cases) {
    Options o;
    o.dashLength = c.dash;
    o.continueLine = c.continueLine;
    EXPECT_EQ(Drawn(Typed(), 15, 15, c.points, o), c.expected) << c.dash << c.continueLine;
  }
}

TEST_P(PolygonFillTest, ClampingWindowEdgesAndClip) {
  Options o;
  o.clampToImage = true;
  EXPECT_EQ(Drawn(Typed(), 20, 40, {{-10, 5}, {-10, 50}}, o), Rect(0, 5, 0, 39));
  // (-5, 20) on 11 x 11 becomes (0, 10).
  EXPECT_EQ(Drawn(Typed(), 11, 11, {{5, 10}, {-5, 20}}, o), Rect(0, 10, 5, 10));
  o.clampToImage = false;
  EXPECT_EQ(Drawn(Typed(), 20, 40, {{-10, 5}, {-10, 50}}, o), PixelSet());

  // Edges lying on the window's border are drawn.
  o.closed = true;
  const ZcRect square(0, 0, 10, 10);
  o.clip = &square;
  EXPECT_EQ(Drawn(Typed(), 11, 11, kSquare, o), Perimeter(0, 0, 10, 10));
  // A clip cuts the outline; a clip beyond the image changes nothing.
  const ZcRect left(0, 0, 4, 20);
  o.clip = &left;
  PixelSet cut = Perimeter(0, 0, 10, 10);
  for (auto it = cut.begin(); it != cut.end();) it = it->first > 4 ? cut.erase(it) : ++it;
  EXPECT_EQ(Drawn(Typed(), 15, 15, kSquare, o), cut);
  const ZcRect beyond(-100, -100, 100, 100);
  o.clip = &beyond;
  EXPECT_EQ(Drawn(Typed(), 15, 15, kSquare, o), Perimeter(0, 0, 10, 10));
}

TEST_P(PolygonFillTest, MaskDropsMarkedPixelsAndMarksDrawnOnes) {
  auto mask = ZcPtr<ZcTypedImage<ZcAlpha8Pixel>>::Adopt(new ZcTypedImage<ZcAlpha8Pixel>(15, 15));
  mask->PutPixelAlpha8(9, 5, 0);
  Options o;
  o.mask = mask.Get();
  PixelSet expected = Rect(0, 0, 10, 0);
  expected.erase({5, 0});
  EXPECT_EQ(Drawn(Typed(), 15, 15, {{0, 0}, {10, 0}}, o), expected);
  EXPECT_EQ(mask->GetPixelAlpha8(5, 0), 9);
  for (const auto& p : expected) EXPECT_EQ(mask->GetPixelAlpha8(p.first, p.second), 255);
  EXPECT_EQ(mask->GetPixelAlpha8(11, 0), 0);
}

TEST_P(PolygonFillTest, HardFillByEvenOdd) {
  Options o;
  o.fill = true;
  for (float softness : {0.0f, 0.01f, -0.01f}) {
    o.softness = softness;
    EXPECT_EQ(Drawn(Typed(), 15, 15, kClosedSquare, o), Rect(0, 0, 10, 9)) << softness;
  }
  // Without the repeated point the left edge is missing.
  EXPECT_EQ(Drawn(Typed(), 15, 15, kSquare, o), Rect(10, 0, 10, 9));
  EXPECT_EQ(Drawn(Typed(), 25, 25, {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}, o), Rect(10, 10, 20, 19));

  // XOR inverts every filled pixel once, those holding crossings included.
  o.xorMode = true;
  auto image = BlackImage(15, 15);
  Draw(Typed(), *image, kClosedSquare, o);
  for (const auto& p : Rect(0, 0, 10, 9)) EXPECT_EQ(image->GetPixelRgba32(p.first, p.second).green, 255);
  Draw(Typed(), *image, kClosedSquare, o);
  EXPECT_TRUE(Changed(*BlackImage(15, 15), *image).empty());

  // A marked crossing is not counted, and counted ones are marked.
  o.xorMode = false;
  auto mask = ZcPtr<ZcTypedImage<ZcAlpha8Pixel>>::Adopt(new ZcTypedImage<ZcAlpha8Pixel>(15, 15));
  mask->PutPixelAlpha8(1, 0, 4);
  o.mask = mask.Get();
  PixelSet expected = Rect(0, 0, 10, 9);
  for (const auto& p : Rect(0, 4, 9, 4)) expected.erase(p);
  EXPECT_EQ(Drawn(Typed(), 15, 15, kClosedSquare, o), expected);
  EXPECT_EQ(mask->GetPixelAlpha8(10, 4), 255);
  EXPECT_EQ(mask->GetPixelAlpha8(0, 5), 255);
  EXPECT_EQ(mask->GetPixelAlpha8(5, 5), 0);
}

TEST_P(PolygonFillTest, SoftFillRampsFromTheEdges) {
  Options o;
  o.fill = true;
  o.softness = 5.0f;
  auto image = BlackImage(15, 15);
  Draw(Typed(), *image, kClosedSquare, o);
  const PixelSet changed = Changed(*BlackImage(15, 15), *image);
  // Row 10 and column 0 are outside; the pixels on the right and top edges
  // are at distance 0 and keep their value.
  for (const auto& p : changed) {
    EXPECT_TRUE(p.first >= 1 && p.first <= 9 && p.second >= 1 && p.second <= 9) << p.first << "," << p.second;
  }
  EXPECT_EQ(image->GetPixelRgba32(1, 5).red, 51);  // opacity 0.2
  EXPECT_EQ(image->GetPixelRgba32(5, 5).red, 255);
  EXPECT_EQ(image->GetPixelRgba32(5, 5).alpha, 255);

  // Softness 2 on the square at (10, 10): half a step one pixel inside.
  o.softness = 2.0f;
  image = BlackImage(25, 25);
  Draw(Typed(), *image, {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}, o);
  EXPECT_EQ(image->GetPixelRgba32(11, 15).red, 127);
  EXPECT_EQ(image->GetPixelRgba32(12, 15).red, 255);
  EXPECT_EQ(image->GetPixelRgba32(20, 15).red, 0);
  EXPECT_EQ(image->GetPixelRgba32(15, 10).red, 0);

  // 0.011 is soft: the fill no longer reaches the edge pixels.
  o.softness = 0.011f;
  EXPECT_EQ(Drawn(Typed(), 15, 15, kClosedSquare, o), Rect(1, 1, 9, 9));
  // A negative width would make the opacity negative: nothing changes.
  o.softness = -0.5f;
  EXPECT_TRUE(Drawn(Typed(), 15, 15, kClosedSquare, o).empty());
}

TEST_P(PolygonFillTest, ColourConversionOfEachForm) {
  Options o;
  o.colour = ZcRgbaFloats{1.0f, 0.5f, 0.0f, 1.0f};
  auto image = ZcPtr<ZcTypedImage<ZcRgb24Pixel>>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(4, 4));
  Draw(Typed(), *image, {{1, 1}}, [&] {
    Options closed = o;
    closed.closed = true;
    return closed;
  }());
  const ZcRgb24Pixel pixel = image->GetPixelRgb24(1, 1);
  EXPECT_EQ(pixel.red, 255);
  EXPECT_EQ(pixel.green, Typed() ? 127 : 128);
  EXPECT_EQ(pixel.blue, 0);
}

INSTANTIATE_TEST_SUITE_P(GenericAndTyped, PolygonFillTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Typed" : "Generic");
                         });

// Whether the polygon drawing names a soft-fill rule for the pixel type.
template <typename P, typename = void>
struct HasPolygonRule : std::false_type {};
template <typename P>
struct HasPolygonRule<P, std::void_t<decltype(sizeof(zc_polyfill::PolygonRule<P>))>> : std::true_type {};

template <typename... P>
constexpr bool kEveryTypeHasARule = (HasPolygonRule<P>::value && ...);

// A type without a rule once drew nothing at run time, through an empty
// fallback; now drawing on it does not compile.
static_assert(kEveryTypeHasARule<ZcRgba32Pixel, ZcRgb24Pixel, ZcGray8Pixel, ZcGray16Pixel, ZcGrayA16Pixel,
                                 ZcAlpha8Pixel, ZcGray1Pixel, ZcRgba64Pixel, ZcRgb48Pixel, ZcRgbaFloats, ZcGray32Pixel,
                                 ZcGrayA64Pixel, ZcGrayA32Pixel, ZcCmyk32Pixel, ZcCmykaBytes, ZcCmyk64, ZcXyFixed,
                                 ZcXyFloats, ZcDepthFloat>,
              "every typed image draws polygons");
static_assert(!HasPolygonRule<int32_t>::value, "no rule, and no drawing, for what is no pixel type");

TEST(TypedPolygonFillTest, NativeColoursAndSoftRulesPerType) {
  const ZcRgbaFloats colour{1.0f, 0.5f, 0.0f, 1.0f};
  const std::vector<ZcPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  // Rgb24 truncates; a channel beyond 0..1 is forced into the byte.
  ZcTypedImage<ZcRgb24Pixel> rgb(12, 12);
  const ZcRgbaFloats beyond{2.0f, -1.0f, 0.5f, 1.0f};
  rgb.FillPolygonAATyped(5, square.data(), beyond, true, false, false, false, false, 0, 0.0f, nullptr, nullptr);
  EXPECT_EQ(rgb.GetPixelRgb24(3, 3).red, 255);
  EXPECT_EQ(rgb.GetPixelRgb24(3, 3).green, 0);
  EXPECT_EQ(rgb.GetPixelRgb24(3, 3).blue, 127);
  // Soft Rgb24: d = trunc(255 * 0.2) = 51 at (1, 5).
  ZcTypedImage<ZcRgb24Pixel> soft(12, 12);
  soft.FillPolygonAATyped(5, square.data(), kWhite, true, false, false, false, false, 0, 5.0f, nullptr, nullptr);
  EXPECT_EQ(soft.GetPixelRgb24(1, 5).red, 51);
  EXPECT_EQ(soft.GetPixelRgb24(0, 5).red, 0);

  // The grey types fill soft polygons flat on columns 1..10, whatever XOR and mask.
  ZcTypedImage<ZcGray8Pixel> grey(12, 12);
  ZcTypedImage<ZcAlpha8Pixel> mask(12, 12);
  mask.PutPixelAlpha8(255, 5, 5);
  grey.FillPolygonAATyped(5, square.data(), colour, true, true, false, false, false, 0, 1.0f, &mask, nullptr);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      ZcGray8Pixel p;
      grey.GetPixel(p, x, y);
      const bool inside = x >= 1 && x <= 10 && y <= 9;
      EXPECT_EQ(p.grey, inside ? 127 : 0) << x << "," << y;  // (1 + 0.5) * 85
    }
  }
  // A negative softness fills grey types flat as well.
  ZcTypedImage<ZcGray16Pixel> grey16(12, 12);
  grey16.FillPolygonAATyped(5, square.data(), kWhite, true, false, false, false, false, 0, -0.5f, nullptr, nullptr);
  ZcGray16Pixel g16;
  grey16.GetPixel(g16, 10, 9);
  EXPECT_EQ(g16.grey, 65535);
  grey16.GetPixel(g16, 0, 5);
  EXPECT_EQ(g16.grey, 0);

  // GrayA16: XOR of an opaque colour over an opaque pixel clears alpha;
  // Rgba32 keeps its alpha.
  ZcTypedImage<ZcGrayA16Pixel> greyAlpha(12, 12);
  greyAlpha.ClearRect(greyAlpha.GetBounds());  // opaque black
  ZcTypedImage<ZcRgba32Pixel> colourImage(12, 12);
  colourImage.SetOpaque();
  const ZcPoint one{3, 3};
  greyAlpha.FillPolygonAATyped(1, &one, kWhite, false, true, false, false, true, 0, 0.0f, nullptr, nullptr);
  colourImage.FillPolygonAATyped(1, &one, kWhite, false, true, false, false, true, 0, 0.0f, nullptr, nullptr);
  ZcGrayA16Pixel ga;
  greyAlpha.GetPixel(ga, 3, 3);
  EXPECT_EQ(ga.alpha, 0);
  EXPECT_EQ(ga.grey, 255);
  EXPECT_EQ(colourImage.GetPixelRgba32(3, 3).alpha, 255);
  EXPECT_EQ(colourImage.GetPixelRgba32(3, 3).red, 255);
}

// The generic form serves any image class through the pixel interface.
TEST(TypedPolygonFillTest, GenericFormOnAGreyImage) {
  RegisterTypedImageMakers();
  ZcTypedImage<ZcGray8Pixel> grey(15, 15);
  const std::vector<ZcDPoint2d> square{{0.9, 0.2}, {10.7, 0}, {10, 10.99}, {0, 10}, {0, 0}};
  grey.FillPolygonAA(square, kWhite, true, false, false, false, false, 0, 0.0f, nullptr, nullptr);
  for (int32_t y = 0; y < 15; ++y) {
    for (int32_t x = 0; x < 15; ++x) {
      ZcGray8Pixel p;
      grey.GetPixel(p, x, y);
      EXPECT_EQ(p.grey, x <= 10 && y <= 9 ? 255 : 0) << x << "," << y;  // points truncated to the square
    }
  }
  grey.FillPolygonAA(square, kWhite, false, true, false, false, true, 0, 0.0f, nullptr, nullptr);
  ZcGray8Pixel corner;
  grey.GetPixel(corner, 0, 0);
  EXPECT_EQ(corner.grey, 0);
}

TEST(TypedPolygonFillTest, FarAndUndefinedPointsAreSafe) {
  RegisterTypedImageMakers();
  ZcTypedImage<ZcRgba32Pixel> image(16, 16);
  const int32_t big = std::numeric_limits<int32_t>::max();
  const int32_t small = std::numeric_limits<int32_t>::min();
  const std::vector<ZcPoint> far{{small, small}, {big, big}, {small, big}, {small, small}};
  for (bool fill : {false, true}) {
    for (float softness : {0.0f, 2.0f}) {
      image.FillPolygonAATyped(4, far.data(), kWhite, fill, false, false, false, true, 2, softness, nullptr, nullptr);
    }
  }
  // The diagonal from corner to corner crosses the image.
  EXPECT_EQ(image.GetPixelRgba32(7, 7).red, 255);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<ZcDPoint2d> odd{{nan, 3.0}, {1e300, -1e300}, {-1e18, 5.0}, {nan, nan}};
  for (bool fill : {false, true}) {
    for (float softness : {0.0f, 2.0f}) {
      image.FillPolygonAA(odd, kWhite, fill, false, false, true, true, 0, softness, nullptr, nullptr);
    }
  }
}

}  // namespace

namespace {

// Which pixels a call changed, as rows of '#' and '.'.
std::vector<std::string> Changed(ZcImage& image, const std::vector<uint32_t>& before) {
  const std::vector<uint32_t> after = typed_image_test::Pixels(image);
  const ZcPoint size = image.GetSizePoint();
  std::vector<std::string> rows;
  for (int32_t y = 0; y < size.y; ++y) {
    std::string row;
    for (int32_t x = 0; x < size.x; ++x) {
      const size_t i = static_cast<size_t>(y) * size.x + x;
      row += after[i] != before[i] ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

struct WideMaker {
  const char* name;
  ZcImage* (*make)(int32_t, int32_t);
};

template <typename P>
ZcImage* MakeTyped(int32_t width, int32_t height) {
  return new ZcTypedImage<P>(width, height);
}

// The wide and special types, and the CMYK ones.
const WideMaker kWideMakers[] = {
    {"Gray1", &MakeTyped<ZcGray1Pixel>},       {"Rgb48", &MakeTyped<ZcRgb48Pixel>},
    {"Rgba64", &MakeTyped<ZcRgba64Pixel>},     {"RgbaFloats", &MakeTyped<ZcRgbaFloats>},
    {"Gray32", &MakeTyped<ZcGray32Pixel>},     {"GrayA64", &MakeTyped<ZcGrayA64Pixel>},
    {"GrayA32", &MakeTyped<ZcGrayA32Pixel>},   {"Alpha8", &MakeTyped<ZcAlpha8Pixel>},
    {"Cmyk32", &MakeTyped<ZcCmyk32Pixel>},     {"Cmyka", &MakeTyped<ZcCmykaBytes>},
    {"Cmyk64", &MakeTyped<ZcCmyk64>},
};

// Draws with `draw` on a fresh image of each type and on Rgba32, and
// expects the same pixels changed, and `expected` when given.
template <typename Draw>
void ExpectSameOnEveryType(int32_t width, int32_t height, Draw draw, const std::vector<std::string>& expected) {
  ZcTypedImage<ZcRgba32Pixel> reference(width, height);
  std::vector<uint32_t> blank = typed_image_test::Pixels(reference);
  draw(reference);
  const std::vector<std::string> marks = Changed(reference, blank);
  if (!expected.empty()) {
    EXPECT_EQ(marks, expected);
  }
  for (const WideMaker& maker : kWideMakers) {
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(maker.make(width, height));
    blank = typed_image_test::Pixels(*image);
    draw(*image);
    EXPECT_EQ(Changed(*image, blank), marks) << maker.name;
  }
}

// A colour that changes a pixel of every type from its zero bytes (CMYK
// zero bytes are white paper).
const ZcRgbaFloats kInk{0.2f, 0.6f, 0.9f, 1.0f};

TEST(WidePolygonExamples, ClampedOutlineEnds) {
  const std::vector<ZcPoint> across{{-5, 4}, {30, 4}};
  const std::vector<ZcPoint> down{{15, 2}, {25, 7}};
  ExpectSameOnEveryType(
      20, 5,
      [&](ZcImage& image) {
        image.FillPolygonAATyped(2, across.data(), kInk, false, false, false, true, false, 0, 0.0f, nullptr,
                                 nullptr);
      },
      {"....................", "....................", "....................", "....................",
       "####################"});
  ExpectSameOnEveryType(
      20, 5,
      [&](ZcImage& image) {
        image.FillPolygonAATyped(2, down.data(), kInk, false, false, false, true, false, 0, 0.0f, nullptr,
                                 nullptr);
      },
      {"....................", "....................", "...............##...", ".................##.",
       "...................#"});
}

TEST(WidePolygonExamples, SoftnessLimitAndTheStar) {
  // An open polygon has one crossing a row: the hard fill paints its rows,
  // the soft fill nothing. 0.01 is still hard, the next float above soft.
  const std::vector<ZcPoint> open{{10, 0}, {0, 0}, {0, 10}, {10, 10}};
  const std::vector<std::string> rows = [] {
    std::vector<std::string> r(10, "###########.");
    r.push_back("............");
    r.push_back("............");
    return r;
  }();
  for (const float limit : {0.01f, -0.01f}) {
    ExpectSameOnEveryType(
        12, 12,
        [&](ZcImage& image) {
          image.FillPolygonAATyped(4, open.data(), kInk, true, false, false, false, false, 0, limit, nullptr,
                                   nullptr);
        },
        rows);
  }
  const float beyond = std::nextafter(0.01f, 1.0f);
  ExpectSameOnEveryType(
      12, 12,
      [&](ZcImage& image) {
        image.FillPolygonAATyped(4, open.data(), kInk, true, false, false, false, false, 0, beyond, nullptr,
                                 nullptr);
      },
      std::vector<std::string>(12, "............"));

  // A ten-pointed star, filled hard: the same pixels on every type.
  std::vector<ZcPoint> star;
  for (int32_t i = 0; i <= 20; ++i) {
    const double angle = 3.14159265358979323846 * i / 10.0;
    const double radius = i % 2 == 0 ? 14.0 : 6.0;
    star.push_back(ZcPoint(static_cast<int32_t>(16.0 + radius * std::cos(angle)),
                           static_cast<int32_t>(16.0 + radius * std::sin(angle))));
  }
  ExpectSameOnEveryType(
      32, 32,
      [&](ZcImage& image) {
        image.FillPolygonAATyped(static_cast<uint32_t>(star.size()), star.data(), kInk, true, false, false, false,
                                 false, 0, 0.0f, nullptr, nullptr);
      },
      {});
}

TEST(CmykPolygonTest, SoftFillCompositesTheInks) {
  const std::vector<ZcPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const ZcRgbaFloats red(1.0f, 0.0f, 0.0f, 1.0f);
  ZcTypedImage<ZcCmyk32Pixel> image(12, 12);
  image.Clear();  // full black ink
  ZcCmyk32Pixel black;
  image.GetPixel(black, 0, 0);
  ZcCmyk32Pixel colour;
  colour.FromRgbaFloats(red);
  ZcCmyk32Pixel ring = black;
  ring.CompositeOverOpacity(colour, 0.5f);
  image.FillPolygonAATyped(5, square.data(), red, true, false, false, false, false, 0, 2.0f, nullptr, nullptr);
  auto inks = [](const ZcCmyk32Pixel& p) { return std::vector<int>{p.c, p.m, p.y, p.k}; };
  for (int32_t y = 0; y <= 10; ++y) {
    for (int32_t x = 0; x <= 10; ++x) {
      ZcCmyk32Pixel p;
      image.GetPixel(p, x, y);
      const int32_t edge = std::min(std::min(x, y), std::min(10 - x, 10 - y));
      const ZcCmyk32Pixel& expected = edge == 0 ? black : edge == 1 ? ring : colour;
      EXPECT_EQ(inks(p), inks(expected)) << x << "," << y;
    }
  }
}

TEST(CmykPolygonTest, HardFillAndExclusiveOrOutline) {
  const std::vector<ZcPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  ZcTypedImage<ZcCmyk64> wide(20, 20);
  wide.Clear();
  ZcCmyk64 colour;
  colour.FromRgbaFloats(ZcRgbaFloats(0.2f, 0.4f, 0.6f, 1.0f));
  wide.FillPolygonAATyped(5, square.data(), ZcRgbaFloats(0.2f, 0.4f, 0.6f, 1.0f), true, false, false, false, false,
                          0, 0.0f, nullptr, nullptr);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      ZcCmyk64 p;
      wide.GetPixel(p, x, y);
      const bool inside = x <= 10 && y <= 9;
      EXPECT_EQ(std::memcmp(&p, &colour, sizeof p) == 0, inside) << x << "," << y;
    }
  }

  // An exclusive-or outline paints each pixel once, corners included, and
  // a second drawing restores every byte, alpha too.
  const std::vector<ZcPoint> triangle{{0, 0}, {10, 0}, {0, 10}};
  ZcTypedImage<ZcCmykaBytes> image(12, 12);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) image.PutPixelRgba32(typed_image_test::Bgra(x * 9, y * 7, 40, 200), x, y);
  }
  const std::vector<uint32_t> before = typed_image_test::Pixels(image);
  const ZcRgbaFloats colourWithAlpha(0.3f, 0.6f, 0.9f, 0.5f);
  image.FillPolygonAATyped(3, triangle.data(), colourWithAlpha, false, true, false, false, true, 0, 0.0f, nullptr,
                           nullptr);
  const std::vector<std::string> once = Changed(image, before);
  int32_t painted = 0;
  for (const std::string& row : once) painted += static_cast<int32_t>(std::count(row.begin(), row.end(), '#'));
  EXPECT_EQ(painted, 30);  // 11 + 10 + 9 pixels, each corner once
  EXPECT_EQ(once[0][0], '#');
  EXPECT_EQ(once[0][10], '#');
  EXPECT_EQ(once[10][0], '#');
  image.FillPolygonAATyped(3, triangle.data(), colourWithAlpha, false, true, false, false, true, 0, 0.0f, nullptr,
                           nullptr);
  EXPECT_EQ(typed_image_test::Pixels(image), before);
}

}  // namespace
