// Anti-aliased paths and shapes drawn through the pixel interface. White is
// composited over opaque black, so a pixel's red byte is trunc(255 x its
// coverage).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcPixelSource.h"
#include "image/core/ZcPolyPolygon.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::kWhite;
const ZcRgbaFloats kRed{1.0f, 0.0f, 0.0f, 1.0f};
const ZcRgbaFloats kBlue{0.0f, 0.0f, 1.0f, 1.0f};

using Image = ZcTypedImage<ZcRgba32Pixel>;

ZcPtr<Image> Black(int32_t width = 50, int32_t height = 50) {
  auto image = ZcPtr<Image>::Adopt(new Image(width, height));
  image->SetOpaque();
  return image;
}

int32_t Level(ZcImage& image, int32_t x, int32_t y) { return image.GetPixelRgba32(x, y).red; }

bool SameAs(ZcImage& a, ZcImage& b) {
  int32_t width = 0;
  int32_t height = 0;
  a.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (!a.GetPixelRgba32(x, y).Equals(b.GetPixelRgba32(x, y))) return false;
    }
  }
  return true;
}

std::vector<ZcDPoint2d> Square(double left, double top, double right, double bottom, bool repeatFirst = true) {
  std::vector<ZcDPoint2d> points{{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  if (repeatFirst) points.emplace_back(left, top);
  return points;
}

ZcPolyPolygon Shape(const std::vector<ZcDPoint2d>& points) {
  ZcPolygon outline;
  for (const ZcDPoint2d& p : points) outline.emplace_back(p.x, p.y, 0.0);
  ZcPolyPolygon shape;
  shape.AddPolygon(outline);
  return shape;
}

struct Probe {
  int32_t x;
  int32_t y;
  int32_t level;
};

void ExpectLevels(ZcImage& image, const std::vector<Probe>& probes, const char* what) {
  for (const Probe& p : probes) EXPECT_EQ(Level(image, p.x, p.y), p.level) << what << " at " << p.x << "," << p.y;
}

// The three ways to draw a thick line: a path outline through either path
// operation and the line itself.
TEST(AntiAliasedShapesTest, ThickLineWithRoundEnds) {
  const std::vector<ZcDPoint2d> path{{10, 10}, {30, 10}};
  const std::vector<std::pair<const char*, std::function<void(ZcImage&)>>> forms{
      {"DrawPathAA", [&](ZcImage& i) { i.DrawPathAA(path, true, kWhite, 6.0, false, kRed, 1.0f, nullptr, nullptr); }},
      {"StrokePathAA",
       [&](ZcImage& i) { i.StrokePathAA(path, true, kWhite, 6.0, false, kRed, 1.0f, nullptr, nullptr); }},
      {"DrawLineAA", [&](ZcImage& i) { i.DrawLineAA(path[0], path[1], 6.0, kWhite, 1.0f, nullptr); }},
  };
  for (const auto& form : forms) {
    auto image = Black();
    form.second(*image);
    ExpectLevels(*image, {{20, 10, 255}, {20, 12, 255}, {20, 13, 0}, {32, 10, 255}, {33, 10, 0}, {8, 10, 255}, {7, 10, 0}},
                 form.first);
  }
  // Width 1 and softness 1 reach half coverage on the path; width 0 nothing.
  auto image = Black();
  image->DrawPathAA(path, true, kWhite, 1.0, false, kWhite, 1.0f, nullptr, nullptr);
  EXPECT_EQ(Level(*image, 20, 10), 127);
  image = Black();
  image->DrawPathAA(path, true, kWhite, 0.0, false, kWhite, 1.0f, nullptr, nullptr);
  EXPECT_TRUE(SameAs(*image, *Black()));
}

TEST(AntiAliasedShapesTest, PathFillByEvenOddWithSoftInnerEdge) {
  auto image = Black();
  image->DrawPathAA(Square(10, 10, 30, 30), false, kRed, 4.0, true, kWhite, 2.0f, nullptr, nullptr);
  ExpectLevels(*image, {{10, 20, 0}, {11, 20, 127}, {12, 20, 255}, {20, 20, 255}, {31, 20, 0}}, "closed");

  // Without the repeated point the left side is missing: only the strip
  // right of the right side tests inside.
  image = Black();
  image->DrawPathAA(Square(10, 10, 30, 30, false), false, kRed, 4.0, true, kWhite, 2.0f, nullptr, nullptr);
  ExpectLevels(*image, {{20, 20, 0}, {30, 20, 0}, {31, 20, 127}, {32, 20, 255}}, "open");

  // A star drawn as one path leaves its doubly enclosed centre unfilled.
  std::vector<ZcDPoint2d> star;
  const double pi = std::acos(-1.0);
  for (int32_t k = 0; k <= 5; ++k) {
    const double angle = -pi / 2 + (k * 2 % 5) * 2 * pi / 5;
    star.emplace_back(25 + 20 * std::cos(angle), 25 + 20 * std::sin(angle));
  }
  image = Black();
  image->DrawPathAA(star, false, kRed, 1.0, true, kWhite, 1.0f, nullptr, nullptr);
  EXPECT_EQ(Level(*image, 25, 25), 0);
  EXPECT_EQ(Level(*image, 25, 9), 255);

  // Softness 0 with fill only: the distance search stops at 0.
  image = Black();
  image->DrawPathAA(Square(10, 10, 30, 30), false, kRed, 4.0, true, kWhite, 0.0f, nullptr, nullptr);
  EXPECT_TRUE(SameAs(*image, *Black()));

  // A colour's alpha is its opacity: alpha 0.5 gives a source alpha of 127.
  auto clear = ZcPtr<Image>::Adopt(new Image(50, 50));
  clear->DrawPathAA({{10, 10}, {30, 10}}, true, ZcRgbaFloats{1.0f, 1.0f, 1.0f, 0.5f}, 6.0, false, kWhite, 1.0f,
                    nullptr, nullptr);
  EXPECT_EQ(clear->GetPixelRgba32(20, 10).alpha, 127);
}

TEST(AntiAliasedShapesTest, PathMasksOfBothKinds) {
  const std::vector<ZcDPoint2d> path{{10, 10}, {30, 10}};
  const std::vector<ZcDPoint2d> maskPoints = Square(15, 5, 25, 15);
  // Softness 2: the line is full on its axis, the mask ramps over 2 pixels.
  auto listMasked = Black();
  listMasked->DrawPathAA(path, true, kWhite, 6.0, false, kWhite, 2.0f, &maskPoints, nullptr);
  ZcPolyPolygon shapeMask = Shape(maskPoints);
  auto shapeMasked = Black();
  shapeMasked->StrokePathAA(path, true, kWhite, 6.0, false, kWhite, 2.0f, &shapeMask, nullptr);
  for (Image* image : {listMasked.Get(), shapeMasked.Get()}) {
    ExpectLevels(*image, {{12, 10, 0}, {14, 10, 0}, {15, 10, 0}, {16, 10, 191}, {20, 10, 255}, {26, 10, 0}}, "mask");
  }
  EXPECT_EQ(shapeMask.Segments().size(), 4u);

  // A point-list mask of one point has no inside.
  const std::vector<ZcDPoint2d> onePoint{{20, 10}};
  auto image = Black();
  image->DrawPathAA(path, true, kWhite, 6.0, false, kWhite, 1.0f, &onePoint, nullptr);
  EXPECT_TRUE(SameAs(*image, *Black()));
  // An empty path leaves the mask alone.
  ZcPolyPolygon untouched = Shape(maskPoints);
  image->StrokePathAA({}, true, kWhite, 6.0, false, kWhite, 1.0f, &untouched, nullptr);
  EXPECT_TRUE(untouched.Segments().empty());
}

TEST(AntiAliasedShapesTest, PolyPolygonOpacitiesColoursAndMask) {
  ZcPolyPolygon square = Shape(Square(10, 10, 30, 30));
  auto image = Black();
  image->DrawPolyPolygonAA(square, 0.0005, kWhite, 4.0, 0.0005, kWhite, 1.0f, nullptr, nullptr);
  EXPECT_TRUE(SameAs(*image, *Black()));

  ZcPolyPolygon half = Shape(Square(10.5, 10.5, 29.5, 29.5));
  image->DrawPolyPolygonAA(half, 1.0, kWhite, 4.0, 0.0, kWhite, 1.0f, nullptr, nullptr);
  ExpectLevels(*image, {{31, 20, 127}, {32, 20, 0}, {33, 20, 0}, {20, 20, 0}}, "outline");

  image = Black();
  image->DrawPolyPolygonAA(square, 0.0, kWhite, 4.0, 0.5, kWhite, 2.0f, nullptr, nullptr);
  ExpectLevels(*image, {{11, 20, 63}, {20, 20, 127}, {31, 20, 0}}, "fill");

  // Both at full opacity: the outline colour where both cover fully.
  image = Black();
  image->DrawPolyPolygonAA(square, 1.0, kRed, 4.0, 1.0, kBlue, 1.0f, nullptr, nullptr);
  const ZcRgba32Pixel edge = image->GetPixelRgba32(11, 20);
  const ZcRgba32Pixel middle = image->GetPixelRgba32(20, 20);
  EXPECT_EQ(edge.red, 255);
  EXPECT_EQ(edge.blue, 0);
  EXPECT_EQ(middle.red, 0);
  EXPECT_EQ(middle.blue, 255);

  // A mask: nothing outside it, coverage scaled by the distance inside it.
  ZcPolyPolygon mask = Shape(Square(15.75, 15.75, 25.75, 25.75));
  image = Black();
  image->DrawPolyPolygonAA(square, 0.0, kWhite, 4.0, 1.0, kWhite, 1.0f, &mask, nullptr);
  ExpectLevels(*image, {{12, 20, 0}, {16, 20, 127}, {20, 20, 255}, {27, 20, 0}}, "mask");
}

// Seeded polygons of many long segments crossing one another and the
// image's edges; on the grid, every point lies on a pixel or on a pixel's
// sample point for the even-odd test, where a crossing is a near thing.
ZcPolyPolygon RandomPolygons(uint32_t seed, int32_t polygons, int32_t points, bool onTheGrid = false) {
  constexpr double kSampleOffset = 0.0001;
  std::mt19937 random(seed);
  ZcPolyPolygon shape;
  for (int32_t k = 0; k < polygons; ++k) {
    ZcPolygon outline;
    for (int32_t i = 0; i < points; ++i) {
      double x = static_cast<double>(random() % 14000) / 100.0 - 10.0;
      double y = static_cast<double>(random() % 11000) / 100.0 - 10.0;
      if (onTheGrid) {
        x = std::floor(x) + (random() % 2) * kSampleOffset;
        y = std::floor(y) + (random() % 2) * kSampleOffset;
      }
      outline.emplace_back(x, y, 0.0);
    }
    shape.AddPolygon(outline);
  }
  return shape;
}

uint64_t PixelDigest(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  uint64_t digest = 14695981039346656037ull;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
      for (const uint8_t byte : {p.red, p.green, p.blue, p.alpha}) digest = (digest ^ byte) * 1099511628211ull;
    }
  }
  return digest;
}

// Hundreds of segments over every row: each pixel takes the nearest segment
// and the even-odd count of all of them. The digests were taken from a
// drawing that measured every segment of a row's band at every pixel; the
// drawing must give the same bytes however it finds them.
TEST(AntiAliasedShapesTest, PolyPolygonsOfManyCrossingSegmentsDrawTheirPinnedPixels) {
  ZcPolyPolygon mask = RandomPolygons(3, 1, 12);
  const ZcRect clip{17, 9, 101, 70};
  const struct {
    const char* what;
    double outlineOpacity;
    double width;
    double fillOpacity;
    float softness;
    ZcPolyPolygon* mask;
    const ZcRect* clip;
    bool onTheGrid;
    uint64_t digest;
  } cases[] = {
      {"outline 2, fill, softness 1", 1.0, 2.0, 1.0, 1.0f, nullptr, nullptr, false, 15448396890658548620ull},
      {"wide translucent outline, sharp fill", 0.7, 5.0, 0.4, 0.3f, nullptr, nullptr, false, 11739356209966295639ull},
      {"fill only, soft", 0.0, 2.0, 1.0, 3.0f, nullptr, nullptr, false, 5665706793434708819ull},
      {"within a mask", 1.0, 2.0, 1.0, 1.0f, &mask, nullptr, false, 15217610623838878350ull},
      {"within a clip", 1.0, 3.0, 0.8, 1.5f, nullptr, &clip, false, 17741083444542420728ull},
      {"points on pixels and sample points", 1.0, 2.0, 1.0, 1.0f, nullptr, nullptr, true, 1189135936395170290ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcPolyPolygon shape = RandomPolygons(11, 2, 150, c.onTheGrid);
    auto image = Black(120, 90);
    image->DrawPolyPolygonAA(shape, c.outlineOpacity, kRed, c.width, c.fillOpacity, kBlue, c.softness, c.mask, c.clip);
    EXPECT_EQ(PixelDigest(*image), c.digest);
  }
}

// Answers a fixed colour and records where it was asked.
class CountingSource : public ZcPixelSource {
 public:
  ZcRgba32Pixel PixelAt(int32_t x, int32_t y) override {
    asked.emplace_back(x, y);
    ZcRgba32Pixel green;
    green.green = 255;
    green.alpha = 255;
    return green;
  }
  std::vector<std::pair<int32_t, int32_t>> asked;
};

TEST(AntiAliasedShapesTest, PathFilledFromASource) {
  CountingSource source;
  auto image = Black();
  image->FillPathWithImageAA(Square(10, 10, 30, 30), true, ZcRgbaFloats{1.0f, 0.0f, 0.0f, 0.5f}, 4.0, true, source,
                             1.0f);
  // Asked only for fill pixels with coverage, once each, row by row.
  ASSERT_EQ(source.asked.size(), 19u * 19u);
  EXPECT_EQ(source.asked.front(), std::make_pair(11, 11));
  EXPECT_EQ(source.asked.back(), std::make_pair(29, 29));
  EXPECT_TRUE(std::is_sorted(source.asked.begin(), source.asked.end(),
                             [](const auto& a, const auto& b) { return std::make_pair(a.second, a.first) <
                                                                       std::make_pair(b.second, b.first); }));
  // In both: the source colour, then the half-opaque outline over it.
  const ZcRgba32Pixel both = image->GetPixelRgba32(11, 20);
  EXPECT_EQ(both.red, 127);
  EXPECT_EQ(both.green, 128);
  EXPECT_EQ(image->GetPixelRgba32(20, 20).green, 255);
  EXPECT_EQ(image->GetPixelRgba32(20, 20).red, 0);

  // A path below the image has no row to draw.
  CountingSource unused;
  image->FillPathWithImageAA(Square(10, 1000, 30, 1020), true, kRed, 4.0, true, unused, 1.0f);
  EXPECT_TRUE(unused.asked.empty());
}

TEST(AntiAliasedShapesTest, CircleFillAndRing) {
  auto image = Black();
  image->DrawCircleAA(ZcDPoint2d(20, 20), 10.0, false, kRed, 4.0, true, kWhite, 1.0f, nullptr);
  ExpectLevels(*image, {{20, 20, 255}, {29, 20, 255}, {29, 21, 240}, {30, 20, 0}}, "fill");  // 10 - sqrt(82)
  image = Black();
  image->DrawCircleAA(ZcDPoint2d(20, 20), 10.0, true, kWhite, 4.0, false, kRed, 1.0f, nullptr);
  ExpectLevels(*image, {{30, 20, 255}, {31, 20, 255}, {31, 21, 243}, {32, 20, 0}, {28, 20, 0}, {20, 20, 0}}, "ring");

  // A clip that misses draws nothing; one beyond the image changes nothing.
  const ZcRect miss(40, 40, 45, 45);
  const ZcRect beyond(-10, -10, 100, 100);
  auto clipped = Black();
  clipped->DrawCircleAA(ZcDPoint2d(20, 20), 10.0, true, kWhite, 4.0, false, kRed, 1.0f, &miss);
  EXPECT_TRUE(SameAs(*clipped, *Black()));
  clipped->DrawCircleAA(ZcDPoint2d(20, 20), 10.0, true, kWhite, 4.0, false, kRed, 1.0f, &beyond);
  EXPECT_TRUE(SameAs(*clipped, *image));
}

TEST(AntiAliasedShapesTest, RoundRectangles) {
  const ZcDRect rect(10, 10, 30, 30);
  auto image = Black();
  image->DrawRoundRectAA(rect, 0.0, false, kRed, 3.0, true, kWhite, 1.0f, nullptr);
  ExpectLevels(*image, {{10, 20, 0}, {11, 20, 255}, {20, 20, 255}, {11, 11, 255}, {31, 20, 0}}, "plain");

  // Rounded corners cut the corner pixels.
  image = Black();
  image->DrawRoundRectAA(rect, 5.0, false, kRed, 3.0, true, kWhite, 1.0f, nullptr);
  ExpectLevels(*image, {{11, 11, 0}, {29, 29, 0}, {13, 13, 255}, {20, 11, 255}}, "rounded");

  // Both flags off: the inner band of the width in the fill colour.
  image = Black();
  image->DrawRoundRectAA(rect, 0.0, false, kRed, 3.0, false, kWhite, 1.0f, nullptr);
  ExpectLevels(*image, {{10, 20, 0}, {11, 20, 255}, {12, 20, 255}, {13, 20, 0}, {20, 20, 0}}, "band");

  // Outline and fill: the band turns to the outline colour.
  image = Black();
  image->DrawRoundRectAA(rect, 0.0, true, kRed, 3.0, true, kBlue, 1.0f, nullptr);
  EXPECT_EQ(image->GetPixelRgba32(11, 20).red, 255);
  EXPECT_EQ(image->GetPixelRgba32(20, 20).blue, 255);
  EXPECT_EQ(image->GetPixelRgba32(20, 20).red, 0);
}

TEST(AntiAliasedShapesTest, SoftDots) {
  ZcPolyPolygon points = Shape({{10.5, 10}, {30, 30}});
  auto image = Black();
  image->DrawPointsAA(points, kWhite, 5.0, 1.0);
  EXPECT_EQ(Level(*image, 12, 11), 255);
  EXPECT_NEAR(Level(*image, 13, 10), 128, 1);
  EXPECT_EQ(Level(*image, 33, 30), 0);  // exactly r away
  EXPECT_EQ(Level(*image, 32, 30), 255);
}

TEST(AntiAliasedShapesTest, FarAndUndefinedCoordinatesAreSafe) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double huge = 1e300;
  auto image = Black();
  const std::vector<ZcDPoint2d> path{{nan, 5}, {huge, -huge}, {5, 5}, {-huge, nan}};
  image->DrawPathAA(path, true, kWhite, 4.0, true, kWhite, 1.0f, &path, nullptr);
  ZcPolyPolygon shape = Shape(path);
  image->StrokePathAA(path, true, kWhite, huge, true, kWhite, 1.0f, &shape, nullptr);
  image->DrawPolyPolygonAA(shape, 1.0, kWhite, 4.0, 1.0, kWhite, 1.0f, &shape, nullptr);
  image->DrawPointsAA(shape, kWhite, huge, 1.0);
  image->DrawCircleAA(ZcDPoint2d(nan, huge), huge, true, kWhite, 4.0, true, kWhite, 1.0f, nullptr);
  image->DrawRoundRectAA(ZcDRect(-huge, nan, huge, huge), 5.0, true, kWhite, 4.0, true, kWhite, 1.0f, nullptr);
  image->DrawLineAA(ZcDPoint2d(-huge, -huge), ZcDPoint2d(huge, huge), 4.0, kWhite, 1.0f, nullptr);
  CountingSource source;
  image->FillPathWithImageAA(path, true, kWhite, 4.0, true, source, 1.0f);
}

}  // namespace
