// ZcImage::FloodSelect: the soft selection flooded into a mask.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Bgra;
using typed_image_test::Gray8Image;
using typed_image_test::Grey;
using typed_image_test::Rgba32Image;

// Goes through the virtual pixel interface and asks the image for its own size, so one helper
// serves colour and grey images.
void Fill(ZcImage& image, const ZcRgba32Pixel& p) {
  int32_t w = 0;
  int32_t h = 0;
  image.GetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) image.PutPixelRgba32(p, x, y);
  }
}

// The mask's red byte, row by row.
std::vector<int> Reds(ZcImage& mask) {
  int32_t w = 0;
  int32_t h = 0;
  mask.GetSize(w, h);
  std::vector<int> out;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) out.push_back(mask.GetPixelRgba32(x, y).red);
  }
  return out;
}

const ZcRgba32Pixel kReference = Bgra(40, 80, 120, 255);

// The expected values fit 255 * (tolerance - distance) / tolerance in whole numbers, where
// distance is the sum of the colour channel differences: five away at tolerance 10 gives 255 * 5 /
// 10 = 127.
TEST(FloodSelect, ClosenessValuesFromTheTolerance) {
  const struct {
    const char* name;
    ZcRgba32Pixel colour;
    int32_t tolerance;
    int value;
  } cases[] = {
      {"exact", kReference, 10, 255},
      {"five away", Bgra(40, 80, 125, 255), 10, 127},
      {"alpha ignored", Bgra(40, 80, 120, 0), 10, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rgba32Image image(3, 3);
    Fill(image, c.colour);
    Rgba32Image mask(3, 3);
    image.FloodSelect(ZcPoint(1, 1), &mask, kReference, c.tolerance);
    // The seed itself is reached back from a neighbour.
    EXPECT_EQ(Reds(mask), std::vector<int>(9, c.value));
    // The mask pixel stays opaque even in the case whose source alpha is 0, so source alpha does
    // not leak into the mask.
    EXPECT_EQ(mask.GetPixelRgba32(1, 1).alpha, 255);
  }

  // White against black at tolerance 766: 255 / 766 is 0, raised to 1.
  Rgba32Image white(2, 1);
  // White is 3 * 255 = 765 away from black, one below the tolerance, so it still counts as close
  // and must leave a nonzero mark.
  Fill(white, Bgra(255, 255, 255, 255));
  Gray8Image greyMask(2, 1);
  white.FloodSelect(ZcPoint(0, 0), &greyMask, Bgra(0, 0, 0, 255), 766);
  EXPECT_EQ(Grey(greyMask, 0, 0), 1);
  EXPECT_EQ(Grey(greyMask, 1, 0), 1);
}

TEST(FloodSelect, SeedsThatSelectNothing) {
  // A lone pixel of the reference colour among others.
  Rgba32Image lone(3, 3);
  Fill(lone, Bgra(255, 255, 255, 255));
  lone.PutPixelRgba32(kReference, 1, 1);
  Rgba32Image mask(3, 3);
  // The flood marks neighbours and not the seed directly. With no neighbour in range, nothing
  // leads back to (1, 1), and it stays 0 despite matching exactly.
  lone.FloodSelect(ZcPoint(1, 1), &mask, kReference, 10);
  EXPECT_EQ(Reds(mask), std::vector<int>(9, 0));

  Rgba32Image uniform(3, 3);
  Fill(uniform, kReference);
  // A tolerance of zero or less selects nothing, even for an exact match. The mask is reused
  // without clearing, which works because each earlier call left it at zero.
  for (int32_t tolerance : {0, -5}) {
    uniform.FloodSelect(ZcPoint(1, 1), &mask, kReference, tolerance);
    EXPECT_EQ(Reds(mask), std::vector<int>(9, 0)) << tolerance;
  }
  // A seed outside the image selects nothing.
  for (const ZcPoint& seed : {ZcPoint(-1, 0), ZcPoint(3, 1), ZcPoint(0, 3), ZcPoint(1, -7)}) {
    // The seeds lie past each of the four sides; 3 is the first column or row outside a 3 x 3
    // image.
    uniform.FloodSelect(seed, &mask, kReference, 10);
    EXPECT_EQ(Reds(mask), std::vector<int>(9, 0)) << seed.x << "," << seed.y;
  }
}

TEST(FloodSelect, CornerSeedAndMarkedWalls) {
  Rgba32Image image(5, 4);
  Fill(image, kReference);
  Rgba32Image mask(5, 4);
  // A nonzero mask pixel counts as already marked, so the flood neither overwrites nor crosses it.
  // The wall spans the full height, and its 9 differs from both 0 and 255, so an overwrite would
  // show.
  for (int32_t y = 0; y < 4; ++y) mask.PutPixelRgba32(Bgra(0, 0, 9, 255), 2, y);
  image.FloodSelect(ZcPoint(0, 0), &mask, kReference, 10);
  const std::vector<int> row = {255, 255, 9, 0, 0};
  std::vector<int> expected;
  for (int32_t y = 0; y < 4; ++y) expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(Reds(mask), expected);

  // A second flood from the other side fills the rest; the wall stays.
  image.FloodSelect(ZcPoint(4, 3), &mask, kReference, 10);
  // Index 3 is column 3 of the top row, while the seed is in the bottom row. The mask is not
  // cleared between calls.
  EXPECT_EQ(Reds(mask)[3], 255);
  EXPECT_EQ(Reds(mask)[2], 9);
}

TEST(FloodSelect, SmallerMaskBoundsTheFloodAndLargeAreasFill) {
  Rgba32Image image(6, 6);
  Fill(image, kReference);
  // The flood must stop at the mask's edge as well as the image's: all 12 mask pixels fill, though
  // the matching area continues beyond them.
  Rgba32Image mask(4, 3);
  image.FloodSelect(ZcPoint(0, 0), &mask, kReference, 10);
  EXPECT_EQ(Reds(mask), std::vector<int>(12, 255));

  Rgba32Image large(300, 200);
  Fill(large, kReference);
  Gray8Image largeMask(300, 200);
  // The seed is in the middle of 60000 matching pixels, so reaching two opposite corners shows
  // that the flood does not give up on a large area.
  large.FloodSelect(ZcPoint(150, 100), &largeMask, kReference, 10);
  EXPECT_EQ(Grey(largeMask, 0, 0), 255);
  EXPECT_EQ(Grey(largeMask, 299, 199), 255);
}

}  // namespace
