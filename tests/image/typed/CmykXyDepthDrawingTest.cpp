// Aliased drawing and polygons on the CMYK, XY and depth images: where the
// shared drawing paints (the same pixels on every class) and what each
// class makes of a colour (inks, vectors added or subtracted, the nearer
// depth).

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/CmykTestPixels.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using cmyk_test::Cmyka;
using cmyk_test::Inks;
using typed_image_test::Bgra;
using typed_image_test::NativePixels;
using CmykaImage = ZcTypedImage<ZcCmykaBytes>;
using Cmyk64Image = ZcTypedImage<ZcCmyk64>;
using XyFloatsImage = ZcTypedImage<ZcXyFloats>;
using XyFixedImage = ZcTypedImage<ZcXyFixed>;
using DepthImage = ZcTypedImage<ZcDepthFloat>;
using Alpha8Image = ZcTypedImage<ZcAlpha8Pixel>;
using Cells = std::set<std::pair<int32_t, int32_t>>;

// The pixels (x, y) whose native bytes differ between two snapshots of a
// `width`-wide image.
Cells ChangedCells(const std::vector<std::vector<uint8_t>>& before, const std::vector<std::vector<uint8_t>>& after,
                   int32_t width) {
  Cells out;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) out.insert({static_cast<int32_t>(i) % width, static_cast<int32_t>(i) / width});
  }
  return out;
}

Cells Block(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Cells out;
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) out.insert({x, y});
  }
  return out;
}

const ZcRgbaFloats kPaint(1.0f, 1.0f, 1.0f, 1.0f);

// The soft fill of the square (0, 0)-(10, 10) with softness 2 on a 12 x 12
// image of `paper`: the ring at distance 1 from the sides takes `ring`, the
// pixels from 2 to 8 take `inner`; the sides (distance 0) and everything
// outside keep the paper.
template <typename P>
void ExpectSoftSquareRings(const P& paper, const ZcRgbaFloats& colour, const P& ring, const P& inner) {
  const ZcPoint square[] = {ZcPoint(0, 0), ZcPoint(10, 0), ZcPoint(10, 10), ZcPoint(0, 10), ZcPoint(0, 0)};
  ZcTypedImage<P> image(12, 12);
  ZcTypedImage<P> expected(12, 12);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      image.PutPixel(paper, x, y);
      const bool core = x >= 2 && x <= 8 && y >= 2 && y <= 8;
      const bool band = x >= 1 && x <= 9 && y >= 1 && y <= 9 && !core;
      expected.PutPixel(core ? inner : band ? ring : paper, x, y);
    }
  }
  image.FillPolygonAATyped(5, square, colour, true, false, false, false, false, 0, 2.0f, nullptr, nullptr);
  EXPECT_EQ(NativePixels(image), NativePixels(expected));
}

template <typename Image>
class CmykXyDepthDrawingTest : public testing::Test {
 protected:
  // The cells a drawing on a cleared 20 x 20 image of the class changes.
  template <typename Draw>
  Cells Drawn(Draw draw) {
    Image image(20, 20);
    image.Clear();
    const auto before = NativePixels(image);
    draw(image);
    return ChangedCells(before, NativePixels(image), 20);
  }
};
TYPED_TEST_SUITE(CmykXyDepthDrawingTest, typed_image_test::CmykXyDepthAndWideCmykImages);

TYPED_TEST(CmykXyDepthDrawingTest, LinesAndEllipsesPaintTheSamePixels) {
  // Both end points; the reverse line alike.
  EXPECT_EQ(this->Drawn([](ZcImage& i) { i.DrawLineAliased(ZcPoint(0, 5), ZcPoint(10, 5), kPaint, 0, false, nullptr, 0); }),
            Block(0, 5, 10, 5));
  EXPECT_EQ(this->Drawn([](ZcImage& i) { i.DrawLineAliased(ZcPoint(10, 5), ZcPoint(0, 5), kPaint, 0, false, nullptr, 0); }),
            Block(0, 5, 10, 5));
  // y = x * 3 / 10, truncated.
  Cells slope;
  for (int32_t x = 0; x <= 10; ++x) slope.insert({x, x * 3 / 10});
  EXPECT_EQ(this->Drawn([](ZcImage& i) { i.DrawLineAliased(ZcPoint(0, 0), ZcPoint(10, 3), kPaint, 0, false, nullptr, 0); }),
            slope);
  // Steep lines step along y, x truncated toward the start's side.
  EXPECT_EQ(this->Drawn([](ZcImage& i) { i.DrawLineAliased(ZcPoint(0, 0), ZcPoint(2, 5), kPaint, 0, false, nullptr, 0); }),
            (Cells{{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}}));
  EXPECT_EQ(this->Drawn([](ZcImage& i) { i.DrawLineAliased(ZcPoint(2, 5), ZcPoint(0, 0), kPaint, 0, false, nullptr, 0); }),
            (Cells{{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}));
  // Dash 3 over 12 candidates: 3, 4, 5, 9, 10, 11.
  EXPECT_EQ(this->Drawn([](ZcImage& i) { i.DrawLineAliased(ZcPoint(0, 2), ZcPoint(11, 2), kPaint, 0, false, nullptr, 3); }),
            (Cells{{3, 2}, {4, 2}, {5, 2}, {9, 2}, {10, 2}, {11, 2}}));
  // The ellipse of (0, 0, 10, 10): its outline rows 0, 1, 9, 10 and 4 to 6.
  const Cells ellipse = this->Drawn(
      [](ZcImage& i) { i.DrawEllipseAliased(ZcRect(0, 0, 10, 10), kPaint, 0, 0, nullptr); });
  auto columns = [](const Cells& cells, int32_t row) {
    std::set<int32_t> out;
    for (const auto& cell : cells) {
      if (cell.second == row) out.insert(cell.first);
    }
    return out;
  };
  const std::set<int32_t> top{3, 4, 5, 6, 7};
  const std::set<int32_t> shoulders{1, 2, 3, 7, 8, 9};
  const std::set<int32_t> sides{0, 10};
  for (const int32_t row : {0, 10}) EXPECT_EQ(columns(ellipse, row), top) << row;
  for (const int32_t row : {1, 9}) EXPECT_EQ(columns(ellipse, row), shoulders) << row;
  for (const int32_t row : {4, 5, 6}) EXPECT_EQ(columns(ellipse, row), sides) << row;
  // Filled: 3 to 7 in rows 0 and 9, the full width in rows 3 to 6, 4 and 5
  // in row 10.
  const Cells filled = this->Drawn(
      [](ZcImage& i) { i.DrawEllipseAliased(ZcRect(0, 0, 10, 10), kPaint, 1, 0, nullptr); });
  const std::set<int32_t> across{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (const int32_t row : {0, 9}) EXPECT_EQ(columns(filled, row), top) << row;
  for (const int32_t row : {3, 4, 5, 6}) EXPECT_EQ(columns(filled, row), across) << row;
  EXPECT_EQ(columns(filled, 10), (std::set<int32_t>{4, 5}));
  EXPECT_TRUE(this->Drawn([](ZcImage& i) { i.DrawEllipseAliased(ZcRect(5, 0, 2, 4), kPaint, 1, 0, nullptr); }).empty());
  // A mask of 255 everywhere stops every drawing.
  Alpha8Image full(20, 20);
  typed_image_test::FillAlpha8(full, 255);
  EXPECT_TRUE(this->Drawn([&](ZcImage& i) {
                    i.FillRectAliased(ZcRect(1, 1, 8, 8), kPaint, 1, 0, &full);
                    i.DrawLineAliased(ZcPoint(0, 0), ZcPoint(9, 9), kPaint, 0, false, &full, 0);
                    i.DrawEllipseAliased(ZcRect(0, 0, 10, 10), kPaint, 1, 0, &full);
                  }).empty());
}

TYPED_TEST(CmykXyDepthDrawingTest, PolygonsPaintTheSamePixels) {
  const ZcPoint inner[] = {ZcPoint(1, 1), ZcPoint(10, 1), ZcPoint(10, 10), ZcPoint(1, 10)};
  Cells ring = Block(1, 1, 10, 10);
  for (const auto& cell : Block(2, 2, 9, 9)) ring.erase(cell);
  EXPECT_EQ(this->Drawn([&](ZcImage& i) {
              i.FillPolygonAATyped(4, inner, kPaint, false, false, false, false, true, 0, 0.0f, nullptr, nullptr);
            }),
            ring);
  // On the image's border row and column the outline is drawn too.
  const ZcPoint outer[] = {ZcPoint(0, 0), ZcPoint(10, 0), ZcPoint(10, 10), ZcPoint(0, 10), ZcPoint(0, 0)};
  Cells border = Block(0, 0, 10, 10);
  for (const auto& cell : Block(1, 1, 9, 9)) border.erase(cell);
  EXPECT_EQ(this->Drawn([&](ZcImage& i) {
              i.FillPolygonAATyped(4, outer, kPaint, false, false, false, false, true, 0, 0.0f, nullptr, nullptr);
            }),
            border);
  // A dashed open outline counts along the path: dash 2 paints 2, 3, 6, 7;
  // a negative length acts as its magnitude.
  const ZcPoint path[] = {ZcPoint(0, 3), ZcPoint(7, 3)};
  for (const int16_t dash : {2, -2}) {
    EXPECT_EQ(this->Drawn([&](ZcImage& i) {
                i.FillPolygonAATyped(2, path, kPaint, false, false, false, false, false, dash, 0.0f, nullptr, nullptr);
              }),
              (Cells{{2, 3}, {3, 3}, {6, 3}, {7, 3}}))
        << dash;
  }
  // Points held to the image: (10, 30)-(30, 30) runs along the last row.
  const ZcPoint below[] = {ZcPoint(10, 30), ZcPoint(30, 30)};
  EXPECT_EQ(this->Drawn([&](ZcImage& i) {
              i.FillPolygonAATyped(2, below, kPaint, false, false, false, true, false, 0, 0.0f, nullptr, nullptr);
            }),
            Block(10, 19, 19, 19));
  // The hard fill: rows 0 to 9, columns 0 to 10; without the closing point
  // only column 10.
  EXPECT_EQ(this->Drawn([&](ZcImage& i) {
              i.FillPolygonAATyped(5, outer, kPaint, true, false, false, false, false, 0, 0.0f, nullptr, nullptr);
            }),
            Block(0, 0, 10, 9));
  EXPECT_EQ(this->Drawn([&](ZcImage& i) {
              i.FillPolygonAATyped(4, outer, kPaint, true, false, false, false, false, 0, 0.0f, nullptr, nullptr);
            }),
            Block(10, 0, 10, 9));

  // The triangle's apex is crossed by two edges: without a mask it is
  // painted alone and row 0 stays outside after it; with a mask the second
  // crossing there is not counted, so row 0 runs on to the box's right end.
  const ZcPoint triangle[] = {ZcPoint(5, 0), ZcPoint(10, 5), ZcPoint(0, 5), ZcPoint(5, 0)};
  Cells body;
  for (int32_t y = 1; y <= 4; ++y) {
    for (const auto& cell : Block(5 - y, y, 5 + y, y)) body.insert(cell);
  }
  Cells apexAlone = body;
  apexAlone.insert({5, 0});
  EXPECT_EQ(this->Drawn([&](ZcImage& i) {
              i.FillPolygonAATyped(4, triangle, kPaint, true, false, false, false, false, 0, 0.0f, nullptr, nullptr);
            }),
            apexAlone);
  Alpha8Image mask(20, 20);
  typed_image_test::FillAlpha8(mask, 0);
  Cells apexOnce = body;
  for (const auto& cell : Block(5, 0, 10, 0)) apexOnce.insert(cell);
  EXPECT_EQ(this->Drawn([&](ZcImage& i) {
              i.FillPolygonAATyped(4, triangle, kPaint, true, false, false, false, false, 0, 0.0f, &mask, nullptr);
            }),
            apexOnce);
  // The mask holds the counted crossings: 5 - y and 5 + y on rows 0 to 4.
  Cells marked;
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 20; ++x) {
      if (mask.GetPixelAlpha8(x, y) != 0) marked.insert({x, y});
    }
  }
  Cells crossings;
  for (int32_t y = 0; y <= 4; ++y) crossings.insert({{5 - y, y}, {5 + y, y}});
  EXPECT_EQ(marked, crossings);
}

// Exclusive-or on the byte classes flips bytes: twice restores, so frame
// corners (drawn twice) stay; a cleared mask lets each pixel change once.
TYPED_TEST(CmykXyDepthDrawingTest, ExclusiveOrFrames) {
  using P = typed_image_test::PixelOf<TypeParam>;
  const ZcRgbaFloats colour(0.5f, 0.25f, 0.75f, 1.0f);
  if constexpr (std::is_same<P, ZcXyFloats>::value || std::is_same<P, ZcDepthFloat>::value) {
    // Subtracting or dividing twice does not restore: every pixel of the
    // frame, corners included, ends up changed.
    TypeParam image(12, 12);
    typed_image_test::Fill(image, Bgra(60, 120, 180, 255));
    const auto before = NativePixels(image);
    image.FillRectAliased(ZcRect(2, 2, 8, 8), colour, 0, 1, nullptr);
    Cells frame = Block(2, 2, 8, 8);
    for (const auto& cell : Block(3, 3, 7, 7)) frame.erase(cell);
    EXPECT_EQ(ChangedCells(before, NativePixels(image), 12), frame);
  } else {
    TypeParam image(12, 12);
    typed_image_test::Fill(image, Bgra(60, 120, 180, 255));
    const auto before = NativePixels(image);
    image.FillRectAliased(ZcRect(2, 2, 8, 8), colour, 0, 1, nullptr);
    Cells frame = Block(2, 2, 8, 8);
    for (const auto& cell : Block(3, 3, 7, 7)) frame.erase(cell);
    for (const auto& corner : Cells{{2, 2}, {8, 2}, {2, 8}, {8, 8}}) frame.erase(corner);
    EXPECT_EQ(ChangedCells(before, NativePixels(image), 12), frame);
    image.FillRectAliased(ZcRect(2, 2, 8, 8), colour, 0, 1, nullptr);
    EXPECT_TRUE(NativePixels(image) == before);
    // A one-row frame: the row is painted twice, its two ends (also the
    // side columns) a third time.
    image.FillRectAliased(ZcRect(0, 5, 11, 5), colour, 0, 1, nullptr);
    EXPECT_EQ(ChangedCells(before, NativePixels(image), 12), (Cells{{0, 5}, {11, 5}}));
    image.FillRectAliased(ZcRect(0, 5, 11, 5), colour, 0, 1, nullptr);
    EXPECT_TRUE(NativePixels(image) == before);

    Alpha8Image mask(12, 12);
    typed_image_test::FillAlpha8(mask, 0);
    image.FillRectAliased(ZcRect(2, 2, 8, 8), colour, 0, 1, &mask);
    Cells once = Block(2, 2, 8, 8);
    for (const auto& cell : Block(3, 3, 7, 7)) once.erase(cell);
    EXPECT_EQ(ChangedCells(before, NativePixels(image), 12), once);

    // A polygon drawn twice in exclusive-or restores the image.
    const ZcPoint triangle[] = {ZcPoint(5, 0), ZcPoint(10, 5), ZcPoint(0, 5), ZcPoint(5, 0)};
    TypeParam shape(12, 12);
    typed_image_test::Fill(shape, Bgra(60, 120, 180, 255));
    const auto plain = NativePixels(shape);
    for (int n = 0; n < 2; ++n) {
      shape.FillPolygonAATyped(4, triangle, colour, true, true, false, false, false, 0, 0.0f, nullptr, nullptr);
      EXPECT_EQ(NativePixels(shape) == plain, n == 1) << n;
    }
  }
}

// The colour's native forms: a depth is the channel mean, the fixed pair
// x from red and y from blue.
TEST(CmykXyDepthDrawingValuesTest, NativeColours) {
  DepthImage depth(2, 2);
  depth.FillRegion(ZcRgbaFloats(0.3f, 0.6f, 0.9f, 0.2f));
  ZcDepthFloat d;
  depth.GetPixel(d, 1, 1);
  EXPECT_FLOAT_EQ(d.depth, 0.6f);
  XyFixedImage fixed(2, 2);
  fixed.FillRegion(ZcRgbaFloats(2.5f, 7.0f, -1.25f, 1.0f));
  ZcXyFixed f;
  fixed.GetPixel(f, 1, 1);
  EXPECT_EQ((std::vector<int>{f.xi, f.xf, f.yi, f.yf}), (std::vector<int>{2, 63, -1, -31}));
  XyFloatsImage vectors(2, 2);
  vectors.FillRegion(ZcRgbaFloats(2.5f, 7.0f, -1.25f, 1.0f));
  ZcXyFloats v;
  vectors.GetPixel(v, 1, 1);
  EXPECT_EQ(v.x, 2.5f);
  EXPECT_EQ(v.y, 7.0f);

  // Zero over the whole image clears (full black ink, alpha 255); over a
  // smaller region it stores the colour's own form, alpha 0.
  CmykaImage inks(4, 4);
  inks.FillRegion(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f));
  ZcCmykaBytes p;
  inks.GetPixel(p, 3, 3);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 0, 0, 255, 255}));
  inks.SetRegion(ZcRect(0, 0, 1, 1));
  inks.FillRegion(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f));
  inks.GetPixel(p, 1, 1);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 0, 0, 255, 0}));
  inks.GetPixel(p, 2, 2);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 0, 0, 255, 255}));
  Cmyk64Image wide(4, 4);
  wide.SetRegion(ZcRect(0, 0, 1, 3));
  wide.FillRegion(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f));
  ZcCmyk64 w;
  wide.GetPixel(w, 0, 0);
  EXPECT_EQ(Inks(w), (std::vector<int>{0, 0, 0, 65535}));
  wide.FillRegion(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f));
  wide.GetPixel(w, 1, 3);
  EXPECT_EQ(Inks(w), (std::vector<int>{0, 0, 0, 0}));
}

// Mode 2 composites: the fixed pair adds a translucent colour at its alpha
// as opacity, depths keep the nearer at any alpha, CMYKA without alpha in use
// composites the opaque colour at the colour's alpha.
TEST(CmykXyDepthDrawingValuesTest, CompositeFills) {
  XyFixedImage fixed(1, 1);
  fixed.PutPixel(ZcXyFixed(1, 0, 1, 0), 0, 0);
  fixed.FillRectAliased(ZcRect(0, 0, 0, 0), ZcRgbaFloats(2.0f, 0.0f, 2.0f, 0.5f), 1, 2, nullptr);
  ZcXyFixed f;
  fixed.GetPixel(f, 0, 0);
  EXPECT_EQ((std::vector<int>{f.xi, f.xf, f.yi, f.yf}), (std::vector<int>{2, 0, 2, 0}));

  for (const float alpha : {1.0f, 0.5f}) {
    DepthImage depth(2, 1);
    depth.PutPixel(ZcDepthFloat{0.2f}, 0, 0);
    depth.PutPixel(ZcDepthFloat{0.8f}, 1, 0);
    depth.FillRectAliased(ZcRect(0, 0, 1, 0), ZcRgbaFloats(0.5f, 0.5f, 0.5f, alpha), 1, 2, nullptr);
    ZcDepthFloat d;
    depth.GetPixel(d, 0, 0);
    EXPECT_EQ(d.depth, 0.2f) << alpha;
    depth.GetPixel(d, 1, 0);
    EXPECT_FLOAT_EQ(d.depth, 0.5f) << alpha;
  }

  CmykaImage inks(1, 1);
  inks.alphaInUse = false;
  inks.PutPixel(Cmyka(0, 0, 0, 0, 255), 0, 0);
  inks.FillRectAliased(ZcRect(0, 0, 0, 0), ZcRgbaFloats(1.0f, 0.0f, 0.0f, 0.5f), 1, 2, nullptr);
  ZcCmykaBytes p;
  inks.GetPixel(p, 0, 0);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 127, 127, 0, 255}));
}

// The rectangle modes on float pixels: a vector takes the colour's (any
// mode but 1 and 2), adds it (2) or subtracts it (1, exclusive-or); a depth
// is divided by the colour's in exclusive-or (0 leaves it).
TEST(CmykXyDepthDrawingValuesTest, ModesOnFloats) {
  const struct {
    uint8_t mode;
    float x, y;
  } modes[] = {{0, 1.0f, 2.0f}, {7, 1.0f, 2.0f}, {2, 11.0f, 22.0f}, {1, 9.0f, 18.0f}};
  for (const auto& m : modes) {
    XyFloatsImage vectors(1, 1);
    vectors.PutPixel(ZcXyFloats(10.0f, 20.0f), 0, 0);
    vectors.FillRectAliased(ZcRect(0, 0, 0, 0), ZcRgbaFloats(1.0f, 2.0f, 0.0f, 1.0f), 1, m.mode, nullptr);
    ZcXyFloats v;
    vectors.GetPixel(v, 0, 0);
    EXPECT_EQ(v.x, m.x) << static_cast<int>(m.mode);
    EXPECT_EQ(v.y, m.y) << static_cast<int>(m.mode);
  }
  const struct {
    float colour, depth;
  } cases[] = {{0.5f, 0.8f}, {0.0f, 0.4f}};
  for (const auto& c : cases) {
    DepthImage depth(1, 1);
    depth.PutPixel(ZcDepthFloat{0.4f}, 0, 0);
    depth.DrawLineAliased(ZcPoint(0, 0), ZcPoint(0, 0), ZcRgbaFloats(c.colour, c.colour, c.colour, 1.0f), 0, true,
                          nullptr, 0);
    ZcDepthFloat d;
    depth.GetPixel(d, 0, 0);
    EXPECT_FLOAT_EQ(d.depth, c.depth) << c.colour;
  }
}

// The soft fill of the square: t = min(d / softness, 1) inside, so the
// pixels on an edge gain nothing of a vector while a depth takes the
// nearer at any t.
TEST(CmykXyDepthDrawingValuesTest, SoftFills) {
  const ZcPoint square[] = {ZcPoint(0, 0), ZcPoint(10, 0), ZcPoint(10, 10), ZcPoint(0, 10), ZcPoint(0, 0)};
  XyFloatsImage vectors(12, 12);
  vectors.FillPolygonAATyped(5, square, ZcRgbaFloats(1.0f, 2.0f, 0.0f, 1.0f), true, false, false, false, false, 0,
                             2.0f, nullptr, nullptr);
  ZcXyFloats v;
  vectors.GetPixel(v, 5, 5);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 2.0f);
  vectors.GetPixel(v, 5, 0);
  EXPECT_EQ(v.x, 0.0f);
  vectors.GetPixel(v, 0, 5);
  EXPECT_EQ(v.x, 0.0f);

  DepthImage depth(12, 12);
  for (int32_t i = 0; i < 144; ++i) depth.PutPixel(ZcDepthFloat{0.8f}, i % 12, i / 12);
  depth.FillPolygonAATyped(5, square, ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f), true, false, false, false, false, 0, 2.0f,
                           nullptr, nullptr);
  ZcDepthFloat d;
  depth.GetPixel(d, 5, 5);
  EXPECT_FLOAT_EQ(d.depth, 0.5f);
  depth.GetPixel(d, 11, 11);
  EXPECT_EQ(d.depth, 0.8f);

  // Every inside pixel takes the nearer depth, those on the right side and
  // the top row too: columns 1 to 10 of rows 0 to 9.
  DepthImage far(12, 12);
  for (int32_t i = 0; i < 144; ++i) far.PutPixel(ZcDepthFloat{0.8f}, i % 12, i / 12);
  const auto deep = NativePixels(far);
  far.FillPolygonAATyped(5, square, ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f), true, false, false, false, false, 0, 2.0f,
                         nullptr, nullptr);
  EXPECT_EQ(ChangedCells(deep, NativePixels(far), 12), Block(1, 0, 10, 9));

  // Below -0.01 the blending classes are left as they are.
  XyFixedImage fixed(12, 12);
  const auto before = NativePixels(fixed);
  fixed.FillPolygonAATyped(5, square, ZcRgbaFloats(1.0f, 0.0f, 1.0f, 1.0f), true, false, false, false, false, 0, -2.0f,
                           nullptr, nullptr);
  EXPECT_TRUE(NativePixels(fixed) == before);
}

// The feather of the soft fill, opacity d / 2 at distance d from the
// nearest side: on the ring at distance 1 the inks mix at w = 127,
// (colour x 127 + paper x 128 + 127) / 255, the vectors gain half the
// colour's; from distance 2 on the colour is whole.
TEST(CmykXyDepthDrawingValuesTest, SoftFillRings) {
  const ZcRgbaFloats red(1.0f, 0.0f, 0.0f, 1.0f);
  ExpectSoftSquareRings(cmyk_test::Cmyk(100, 50, 0, 20), red, cmyk_test::Cmyk(50, 152, 127, 10),
                        cmyk_test::Cmyk(0, 255, 255, 0));
  ExpectSoftSquareRings(Cmyka(100, 50, 0, 20, 255), red, Cmyka(50, 152, 127, 10, 255), Cmyka(0, 255, 255, 0, 255));
  ExpectSoftSquareRings(ZcXyFloats(10.0f, 20.0f), ZcRgbaFloats(1.0f, 2.0f, 0.0f, 1.0f), ZcXyFloats(10.5f, 21.0f),
                        ZcXyFloats(11.0f, 22.0f));
  // The fixed pair takes x from red and y from blue: (1, 1) + (1, 2) x 0.5
  // is (1 + 63 / 127, 2).
  ExpectSoftSquareRings(ZcXyFixed(1, 0, 1, 0), ZcRgbaFloats(1.0f, 0.0f, 2.0f, 1.0f), ZcXyFixed(1, 63, 2, 0),
                        ZcXyFixed(2, 0, 3, 0));
}

}  // namespace
