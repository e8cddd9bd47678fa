// ZcImage::TileImageInto: placement letters, mirroring, cutting, clipping and
// the three compositions.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Bgra;
using typed_image_test::Packed;
using typed_image_test::Pixels;
using typed_image_test::Rgba32Image;
using typed_image_test::Fill;

// Untouched target pixels.
const ZcRgba32Pixel kBlank = Bgra(250, 250, 250, 1);

// A source whose pixel (x, y) holds blue x and green y.
void NumberTiles(Rgba32Image& source) {
  int32_t w = 0;
  int32_t h = 0;
  source.GetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // The casts keep the low byte only, which is enough here: the sources are at most 30 pixels
      // wide and high, so each colour names one source pixel, and none equals kBlank with its blue
      // of 250.
      source.PutPixelRgba32(Bgra(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255), x, y);
    }
  }
}

// A target that counts the drawing calls it receives.
class CountingTarget : public Rgba32Image {
 public:
  using Rgba32Image::Rgba32Image;
  void ResampleRect(ZcImage& source, const ZcRect& from, const ZcRect& to, uint8_t mode,
                    const ZcRect* clip) override {
    ++calls;
    Rgba32Image::ResampleRect(source, from, to, mode, clip);
  }
  void BlendRect(ZcImage* source, const ZcRect& from, const ZcRect& to, float opacity, uint8_t mode,
                 const ZcRect* clip) override {
    ++calls;
    Rgba32Image::BlendRect(source, from, to, opacity, mode, clip);
  }
  void CopyAlphaRect(ZcImage& source, const ZcRect& from, const ZcRect& to, uint8_t mode,
                     const ZcRect* clip) override {
    ++calls;
    Rgba32Image::CopyAlphaRect(source, from, to, mode, clip);
  }
  int calls = 0;
};

// What target row y shows: the source column of each pixel, or '.' where
// it is untouched.
std::string Columns(ZcImage& target, int32_t y, int32_t from, int32_t to) {
  std::string out;
  for (int32_t x = from; x <= to; ++x) {
    const ZcRgba32Pixel p = target.GetPixelRgba32(x, y);
    // All four channels decide whether a pixel is untouched, but only its blue, the source column,
    // is printed. Each entry ends in a space, so the expected strings do too.
    out += Packed(p) == Packed(kBlank) ? std::string(".") : std::to_string(p.blue);
    out += ' ';
  }
  return out;
}

TEST(TileImageInto, TiledAndMirroredCopiesCutAtTheFarEnd) {
  Rgba32Image source(10, 10);
  NumberTiles(source);
  const ZcRect range(0, 0, 24, 9);
  Rgba32Image tiled(30, 12);
  Fill(tiled, kBlank);
  // The range is inclusive, so 0 to 24 is 25 columns: copies start at 0, 10 and 20, and the last
  // is cut to its columns 0 to 4. Column 25 and row 10 lie just outside and must stay blank.
  tiled.TileImageInto(&source, 'T', 'L', &range, 1.0f, 0, nullptr);
  EXPECT_EQ(Columns(tiled, 0, 8, 25), "8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 . ");
  EXPECT_EQ(Packed(tiled.GetPixelRgba32(24, 9)), Packed(Bgra(4, 9, 7, 255)));
  EXPECT_EQ(Packed(tiled.GetPixelRgba32(5, 10)), Packed(kBlank));

  Rgba32Image mirrored(30, 12);
  Fill(mirrored, kBlank);
  // Copy 1, on columns 10 to 19, runs backwards from 9 to 0, so equal columns meet at both seams.
  // Copy 2 runs forward again.
  mirrored.TileImageInto(&source, 'M', 'L', &range, 1.0f, 0, nullptr);
  EXPECT_EQ(Columns(mirrored, 3, 8, 25), "8 9 9 8 7 6 5 4 3 2 1 0 0 1 2 3 4 . ");
  EXPECT_EQ(mirrored.GetPixelRgba32(10, 3).green, 3);  // only x is mirrored
}

TEST(TileImageInto, MirroredBothWaysFlipsOddCopiesOnEachAxis) {
  Rgba32Image source(2, 2);
  NumberTiles(source);
  Rgba32Image target(4, 4);
  // Without a range the whole target is tiled, two copies each way. Pixel (3, 3) is in a copy
  // flipped on both axes and shows source (0, 0); pixel (1, 3) is in one flipped only vertically
  // and shows (1, 0).
  target.TileImageInto(&source, 'M', 'M', nullptr, 1.0f, 0, nullptr);
  const struct {
    int32_t x, y, sx, sy;
  } expected[] = {{0, 0, 0, 0}, {2, 0, 1, 0}, {0, 2, 0, 1}, {2, 2, 1, 1}, {3, 3, 0, 0}, {1, 3, 1, 0}};
  for (const auto& e : expected) {
    const ZcRgba32Pixel p = target.GetPixelRgba32(e.x, e.y);
    EXPECT_EQ(p.blue, e.sx) << e.x << "," << e.y;
    EXPECT_EQ(p.green, e.sy) << e.x << "," << e.y;
  }
}

TEST(TileImageInto, SingleCopyLetters) {
  Rgba32Image narrow(4, 1);
  NumberTiles(narrow);
  const ZcRect range(0, 0, 9, 0);
  // With 4 columns in a range of 10, 'B' and 'R' start at 10 - 4 = 6 and 'C' at (10 - 4) / 2 = 3.
  // Case matters: 't' stretches one copy, column x showing x * 3 / 9 rounded down, where 'T'
  // repeats.
  const struct {
    char letter;
    const char* row;
  } cases[] = {
      {'B', ". . . . . . 0 1 2 3 "}, {'R', ". . . . . . 0 1 2 3 "}, {'L', "0 1 2 3 . . . . . . "},
      {'P', "0 1 2 3 . . . . . . "}, {'C', ". . . 0 1 2 3 . . . "}, {'t', "0 0 0 1 1 1 2 2 2 3 "},
  };
  for (const auto& c : cases) {
    Rgba32Image target(10, 1);
    Fill(target, kBlank);
    target.TileImageInto(&narrow, c.letter, 'L', &range, 1.0f, 0, nullptr);
    EXPECT_EQ(Columns(target, 0, 0, 9), c.row) << c.letter;
  }
}

TEST(TileImageInto, CentredSourceLargerThanTheRangeReachesOverItsStart) {
  Rgba32Image wide(20, 1);
  NumberTiles(wide);
  const ZcRect range(20, 0, 29, 0);
  Rgba32Image target(100, 1);
  Fill(target, kBlank);
  // The copy starts at 20 + (10 - 20) / 2 = 15, five columns before the range, but is still cut at
  // the range's end, column 29.
  target.TileImageInto(&wide, 'C', 'L', &range, 1.0f, 0, nullptr);
  EXPECT_EQ(Columns(target, 0, 14, 30), ". 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 . ");

  Rgba32Image clipped(100, 1);
  Fill(clipped, kBlank);
  // The range given as clip too removes those five columns without moving the rest: column 20
  // still shows 5.
  clipped.TileImageInto(&wide, 'C', 'L', &range, 1.0f, 0, &range);
  EXPECT_EQ(Columns(clipped, 0, 14, 30), ". . . . . . 5 6 7 8 9 10 11 12 13 14 . ");
}

TEST(TileImageInto, SpreadStretchesButNeverShrinks) {
  Rgba32Image small(4, 4);
  NumberTiles(small);
  const ZcRect range(0, 0, 9, 9);
  Rgba32Image stretched(10, 10);
  stretched.TileImageInto(&small, 'S', 'S', &range, 1.0f, 0, nullptr);
  EXPECT_EQ(Columns(stretched, 0, 0, 9), "0 0 0 1 1 1 2 2 2 3 ");
  EXPECT_EQ(stretched.GetPixelRgba32(9, 9).green, 3);

  Rgba32Image large(20, 20);
  NumberTiles(large);
  Rgba32Image cut(10, 10);
  // Fitting 20 pixels into 10 would mean shrinking, so the source is laid down one to one from its
  // top left corner and cut.
  cut.TileImageInto(&large, 'S', 'S', &range, 1.0f, 0, nullptr);
  EXPECT_EQ(Columns(cut, 9, 0, 9), "0 1 2 3 4 5 6 7 8 9 ");
  EXPECT_EQ(cut.GetPixelRgba32(9, 9).green, 9);
}

TEST(TileImageInto, WholeExtentLetter) {
  Rgba32Image source(30, 30);
  NumberTiles(source);
  const ZcRect range(5, 5, 14, 14);
  Rgba32Image target(100, 20);
  Fill(target, kBlank);
  // 'E' ignores the range's left and right edges and tiles the full width from column 0, while 'L'
  // keeps to rows 5 to 14. Pixel (99, 14) therefore shows source (99 - 90, 14 - 5) = (9, 9).
  target.TileImageInto(&source, 'E', 'L', &range, 1.0f, 0, nullptr);
  for (int32_t x : {0, 30, 60, 90}) {
    EXPECT_EQ(Packed(target.GetPixelRgba32(x, 5)), Packed(Bgra(0, 0, 7, 255))) << x;
  }
  EXPECT_EQ(Packed(target.GetPixelRgba32(99, 14)), Packed(Bgra(9, 9, 7, 255)));
  EXPECT_EQ(Packed(target.GetPixelRgba32(50, 4)), Packed(kBlank));
  EXPECT_EQ(Packed(target.GetPixelRgba32(50, 15)), Packed(kBlank));
}

TEST(TileImageInto, ClipSkipsCopiesBeforeDrawing) {
  Rgba32Image source(8, 8);
  NumberTiles(source);
  const ZcRect range(0, 0, 63, 63);

  CountingTarget target(64, 64);
  Fill(target, kBlank);
  const ZcRect missing(100, 100, 120, 120);
  target.TileImageInto(&source, 'T', 'T', &range, 1.0f, 0, &missing);
  EXPECT_EQ(target.calls, 0);

  // A clip inside one tile draws that tile only, and only inside the clip.
  const ZcRect inside(17, 9, 20, 12);
  // The clip lies within the tile from (16, 8) to (23, 15), so (17, 9) shows source (1, 1). Pixel
  // (16, 9) is in the same tile but outside the clip.
  target.TileImageInto(&source, 'T', 'T', &range, 1.0f, 0, &inside);
  EXPECT_EQ(target.calls, 1);
  EXPECT_EQ(Packed(target.GetPixelRgba32(17, 9)), Packed(Bgra(1, 1, 7, 255)));
  EXPECT_EQ(Packed(target.GetPixelRgba32(16, 9)), Packed(kBlank));

  // Compositions above 2 draw nothing.
  const std::vector<uint32_t> before = Pixels(target);
  // The counter still holds the 1 of the call before, so an unchanged 1 means that nothing was
  // drawn.
  target.TileImageInto(&source, 'T', 'T', &range, 1.0f, 3, nullptr);
  EXPECT_EQ(target.calls, 1);
  EXPECT_EQ(Pixels(target), before);
}

TEST(TileImageInto, BlendAndAlphaCompositions) {
  Rgba32Image source(2, 1);
  source.PutPixelRgba32(Bgra(200, 0, 0, 255), 0, 0);
  source.PutPixelRgba32(Bgra(200, 0, 0, 0), 1, 0);

  Rgba32Image blended(4, 1);
  Fill(blended, Bgra(0, 0, 100, 255));
  blended.TileImageInto(&source, 'T', 'L', nullptr, 1.0f, 1, nullptr);
  EXPECT_EQ(Pixels(blended), (std::vector<uint32_t>{Packed(Bgra(200, 0, 0, 255)), Packed(Bgra(0, 0, 100, 255)),
                                                     Packed(Bgra(200, 0, 0, 255)), Packed(Bgra(0, 0, 100, 255))}));

  Rgba32Image alpha(4, 1);
  Fill(alpha, Bgra(1, 2, 3, 128));
  // Composition 2 writes alpha alone: the source's blue of 200 never arrives, and the old alpha of
  // 128 is replaced by 255 or 0, not mixed with it.
  alpha.TileImageInto(&source, 'T', 'L', nullptr, 1.0f, 2, nullptr);
  EXPECT_EQ(Pixels(alpha), (std::vector<uint32_t>{Packed(Bgra(1, 2, 3, 255)), Packed(Bgra(1, 2, 3, 0)),
                                                   Packed(Bgra(1, 2, 3, 255)), Packed(Bgra(1, 2, 3, 0))}));
}

}  // namespace
