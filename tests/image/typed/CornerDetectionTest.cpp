// Corner detection: FindQuad, FindQuadB, FindQuadC and MarkQuadCorners.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/core/ZcDQuad.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Bgra;
using typed_image_test::Rgba32Image;

// Bgra takes blue, green, red and alpha in that order, which is why Bgra(0, 0, 255, 255) further
// down is red.
const ZcRgba32Pixel kBlackPixel = Bgra(0, 0, 0, 255);
const ZcRgba32Pixel kWhitePixel = Bgra(255, 255, 255, 255);

// Both ends belong to the rectangle, so (20, 10)-(79, 59) fills 60 by 50 pixels, and a right below
// left or a bottom below top fills nothing.
void FillRect(ZcImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom, const ZcRgba32Pixel& p) {
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) image.PutPixelRgba32(p, x, y);
  }
}

// A black image of the width with the white rectangle (20, 10)-(79, 59).
void Page(Rgba32Image& image, const ZcRgba32Pixel& object = kWhitePixel) {
  int32_t w = 0;
  int32_t h = 0;
  image.GetSize(w, h);
  // The black ground goes down first, since it would otherwise paint over the object.
  FillRect(image, 0, 0, w - 1, h - 1, kBlackPixel);
  FillRect(image, 20, 10, 79, 59, object);
}

// Flattening the corners into x, y pairs lets one EXPECT_EQ compare the whole quad exactly and
// print the eight numbers on a mismatch.
std::vector<double> Corners(const ZcDQuad& q) {
  return {q.c0.x, q.c0.y, q.c1.x, q.c1.y, q.c2.x, q.c2.y, q.c3.x, q.c3.y};
}

// Clockwise from the top left, two pixels inside the object: 20 + 2 = 22, 10 + 2 = 12, 79 - 2 = 77
// and 59 - 2 = 57.
const std::vector<double> kFound = {22, 12, 77, 12, 77, 57, 22, 57};
// What a failed search leaves in a 100 by 80 image: c0, the top-left corner of a found quad, sits
// at the bottom right, and the other three are likewise at the opposite end.
const std::vector<double> kStart = {100, 80, 0, 80, 0, 0, 100, 0};

TEST(FindQuad, CornersOfAWhitePageOnBlack) {
  Rgba32Image image(100, 80);
  Page(image);
  ZcDQuad quad;
  // The rectangle (0, 0, -1, -1) ends before it starts, yet gives the same corners as one that
  // covers the whole image.
  EXPECT_TRUE(image.FindQuad(quad, kWhitePixel, kBlackPixel, ZcRect(0, 0, -1, -1), 30, 4, false));
  EXPECT_EQ(Corners(quad), kFound);

  // A search rectangle reaching past the image is cut to it.
  ZcDQuad wide;
  EXPECT_TRUE(image.FindQuad(wide, kWhitePixel, kBlackPixel, ZcRect(-50, -40, 149, 119), 30, 4, false));
  EXPECT_EQ(Corners(wide), kFound);
  ZcDQuad outside;
  EXPECT_FALSE(image.FindQuad(outside, kWhitePixel, kBlackPixel, ZcRect(200, 200, 300, 300), 30, 4, false));
  EXPECT_EQ(Corners(outside), kStart);
}

TEST(FindQuad, FailuresKeepTheStartValues) {
  Rgba32Image image(100, 80);
  Page(image);
  ZcDQuad quad;
  // The one change from the successful search is 100 in place of 4; the same page then yields no
  // corners.
  EXPECT_FALSE(image.FindQuad(quad, kWhitePixel, kBlackPixel, ZcRect(0, 0, -1, -1), 30, 100, false));
  EXPECT_EQ(Corners(quad), kStart);

  Rgba32Image empty(100, 80);
  FillRect(empty, 0, 0, 99, 79, kBlackPixel);
  EXPECT_FALSE(empty.FindQuad(quad, kWhitePixel, kBlackPixel, ZcRect(0, 0, -1, -1), 30, 4, false));
  EXPECT_EQ(Corners(quad), kStart);
}

TEST(FindQuad, AnyColourFindsARedObject) {
  Rgba32Image image(100, 80);
  Page(image, Bgra(0, 0, 255, 255));
  ZcDQuad quad;
  // The object colour asked for is white, so the red object doesn't count until the last argument
  // is true.
  EXPECT_FALSE(image.FindQuad(quad, kWhitePixel, kBlackPixel, ZcRect(0, 0, -1, -1), 30, 4, false));
  EXPECT_TRUE(image.FindQuad(quad, kWhitePixel, kBlackPixel, ZcRect(0, 0, -1, -1), 30, 4, true));
  EXPECT_EQ(Corners(quad), kFound);
}

TEST(FindQuadB, IgnoresEverythingOutsideItsArea) {
  Rgba32Image image(100, 80);
  Page(image);
  // A second object near the bottom-right corner, outside the area.
  FillRect(image, 88, 68, 97, 77, kWhitePixel);
  ZcDQuad plain;
  // The result isn't checked, because this call just shows that the second object shifts c2 when
  // no area holds the search back.
  image.FindQuad(plain, kWhitePixel, kBlackPixel, ZcRect(0, 0, -1, -1), 30, 4, false);
  EXPECT_NE(plain.c2.x, 77);

  ZcDQuad area;
  // The area leaves at least 5 pixels around the page and ends at (85, 65), short of the second
  // object's start at (88, 68).
  area.c0 = ZcDPoint2d(15, 5);
  area.c1 = ZcDPoint2d(85, 5);
  area.c2 = ZcDPoint2d(85, 65);
  area.c3 = ZcDPoint2d(15, 65);
  ZcDQuad quad;
  EXPECT_TRUE(image.FindQuadB(quad, area, kWhitePixel, kBlackPixel, 0, 30, 4, false));
  EXPECT_EQ(Corners(quad), kFound);
  EXPECT_EQ(area.c2.x, 85);  // the area's corners stay

  // A margin that leaves no position inside finds nothing.
  EXPECT_FALSE(image.FindQuadB(quad, area, kWhitePixel, kBlackPixel, 40, 30, 4, false));
  // The area spans 15 to 85, and 40 off both sides would leave 55 to 45, which is empty. The quad
  // held the found corners before this call, so a failure also overwrites old results.
  EXPECT_EQ(Corners(quad), kStart);
}

TEST(FindQuadC, MovesCornersToWhereTheEdgesCross) {
  Rgba32Image wide(600, 80);
  Page(wide);
  ZcDQuad quad;
  quad.c0 = ZcDPoint2d(22, 12);
  quad.c1 = ZcDPoint2d(77, 12);
  quad.c2 = ZcDPoint2d(77, 57);
  quad.c3 = ZcDPoint2d(22, 57);
  EXPECT_TRUE(wide.FindQuadC(quad, kWhitePixel, kBlackPixel, 30));
  EXPECT_EQ(quad.c0.x, 20);
  EXPECT_EQ(quad.c0.y, 10);

  Rgba32Image narrow(100, 80);
  Page(narrow);
  // Just c0 is put back; the other corners carry over from the wide image. From the same start, c0
  // reaches (20, 10) at width 600 but (21, 11) at width 100, so the outcome depends on the image's
  // size.
  quad.c0 = ZcDPoint2d(22, 12);
  EXPECT_TRUE(narrow.FindQuadC(quad, kWhitePixel, kBlackPixel, 30));
  EXPECT_EQ(quad.c0.x, 21);
  EXPECT_EQ(quad.c0.y, 11);

  // Corners whose scans find nothing stay, also far outside the image.
  ZcDQuad lost;
  lost.c0 = ZcDPoint2d(5, 5);
  lost.c1 = ZcDPoint2d(1e9, -1e9);
  lost.c2 = ZcDPoint2d(-5000, 90000);
  lost.c3 = ZcDPoint2d(99, 79);
  // The quad is input and output at once, so a corner without a result must keep its exact value,
  // even one like 1e9 that is no pixel position.
  EXPECT_FALSE(narrow.FindQuadC(lost, kWhitePixel, kBlackPixel, 30));
  EXPECT_EQ(lost.c0.x, 5);
  EXPECT_EQ(lost.c1.x, 1e9);
  EXPECT_EQ(lost.c2.y, 90000);
}

TEST(MarkQuadCorners, BracketsHugTheCornersFromOutside) {
  Rgba32Image image(230, 130);
  FillRect(image, 0, 0, 229, 129, kBlackPixel);
  ZcDQuad quad;
  quad.c0 = ZcDPoint2d(10, 10);
  quad.c1 = ZcDPoint2d(210, 10);
  quad.c2 = ZcDPoint2d(210, 110);
  quad.c3 = ZcDPoint2d(10, 110);
  image.MarkQuadCorners(quad, Bgra(0, 0, 255, 255), 2, 0);
  // Looking at the red channel alone is enough, as the ground is black and has red 0.
  const auto red = [&image](int32_t x, int32_t y) { return image.GetPixelRgba32(x, y).red == 255; };
  // At c0 the arms (8, 8, 20, 10) and (8, 8, 10, 20).
  for (const ZcPoint& p : {ZcPoint(8, 8), ZcPoint(20, 10), ZcPoint(20, 8), ZcPoint(10, 20), ZcPoint(8, 20)}) {
    EXPECT_TRUE(red(p.x, p.y)) << p.x << "," << p.y;
  }
  // One step past the end of both arms, the inside of the elbow, and one step left of the bracket.
  for (const ZcPoint& p : {ZcPoint(21, 10), ZcPoint(10, 21), ZcPoint(11, 11), ZcPoint(7, 8)}) {
    EXPECT_FALSE(red(p.x, p.y)) << p.x << "," << p.y;
  }
  // The opposite corner mirrors it: (210, 100, 212, 112) and (200, 110, 212, 112).
  EXPECT_TRUE(red(212, 112));
  EXPECT_TRUE(red(200, 110));
  EXPECT_TRUE(red(210, 100));
  EXPECT_FALSE(red(199, 110));
  EXPECT_FALSE(red(209, 109));
}

}  // namespace
