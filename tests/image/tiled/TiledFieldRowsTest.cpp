// Rebuilding one field of a tiled image from the other and taking a field
// over from another image: exact values on float rows, whose mixes are not
// rounded to a channel step, across a tile edge.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/image/tiled/TiledTestSupport.h"

namespace {

using tiled_test::StoredBytes;
using FloatTiles = ZcImageTiled<ZcRgbaFloats>;

// Wide enough to run over the first tile's right edge.
constexpr int32_t kFieldWidth = 130;

// A tiled float image whose row y holds rows[y] in every channel.
void FillFieldRows(FloatTiles& image, const std::vector<float>& rows) {
  for (size_t y = 0; y < rows.size(); ++y) {
    const float v = rows[y];
    for (int32_t x = 0; x < kFieldWidth; ++x) image.SetTiledPixel(ZcRgbaFloats(v, v, v, v), x, static_cast<int32_t>(y));
  }
}

TEST(TiledFieldRowsTest, DeinterlaceRebuildsOneFieldFromTheOther) {
  const struct {
    const char* name;
    std::vector<float> rows;
    bool field;
    uint8_t mode;
    std::vector<float> expected;
  } cases[] = {
      // The row above is copied; row 0 takes the row below.
      {"copy even", {0.25f, 0.5f, 0.75f, 1.0f}, false, 0, {0.5f, 0.5f, 0.5f, 1.0f}},
      {"copy odd", {0.25f, 0.5f, 0.75f, 1.0f}, true, 0, {0.25f, 0.25f, 0.75f, 0.75f}},
      {"mode 7 copies", {0.25f, 0.5f, 0.75f, 1.0f}, true, 7, {0.25f, 0.25f, 0.75f, 0.75f}},
      // The mean of the rows above and below; the last row has only the
      // one above.
      {"mean odd", {0.25f, 0.5f, 0.75f, 1.0f}, true, 1, {0.25f, 0.5f, 0.75f, 0.75f}},
      // 5/12 of the near rows and 1/12 of the far ones: row 4 takes
      // 5/6 x 0.6 and 1/6 x 0.6 half and half, 0.3; at the edges the far row
      // is the near one.
      {"smooth", {-1.0f, 0.0f, -1.0f, 0.6f, -1.0f, 0.0f, -1.0f, 0.6f},
       false,
       2,
       {0.05f, 0.0f, 0.25f, 0.6f, 0.3f, 0.0f, 0.35f, 0.6f}},
      // The cubic weights 0.5625 and -0.0625 leave the neighbours' range.
      {"cubic", {-1.0f, 1.0f, -1.0f, 0.0f, -1.0f, 0.0f, -1.0f, 1.0f},
       false,
       3,
       {1.0625f, 1.0f, 0.5f, 0.0f, -0.125f, 0.0f, 0.5f, 1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto height = static_cast<int32_t>(c.rows.size());
    FloatTiles image(kFieldWidth, height);
    FillFieldRows(image, c.rows);
    image.Deinterlace(c.field, c.mode);
    for (int32_t y = 0; y < height; ++y) {
      for (const int32_t x : {0, 127, 128, kFieldWidth - 1}) {
        const ZcRgbaFloats p = image.GetTiledPixel(x, y);
        EXPECT_NEAR(p.red, c.expected[static_cast<size_t>(y)], 1e-6) << x << ", " << y;
        EXPECT_EQ(p.red, p.alpha) << x << ", " << y;
      }
    }
  }
}

TEST(TiledFieldRowsTest, DeinterlaceOfOneRowDoesNothing) {
  FloatTiles image(kFieldWidth, 1);
  FillFieldRows(image, {0.25f});
  image.Deinterlace(false, 1);
  image.Deinterlace(true, 2);
  EXPECT_EQ(image.GetTiledPixel(129, 0).red, 0.25f);
}

// One field is taken over, the other left; a typed or tiled image of the
// same pixel type gives its stored words, another image its colour as floats.
TEST(TiledFieldRowsTest, MergeFieldRowsTakesOneField) {
  FloatTiles image(kFieldWidth, 3);
  FillFieldRows(image, {0.25f, 0.25f, 0.25f});
  FloatTiles source(kFieldWidth, 3);
  FillFieldRows(source, {0.5f, 0.75f, 1.0f});
  image.MergeFieldRows(&source, true);
  for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(image.GetTiledPixel(128, y).green, y == 1 ? 0.75f : 0.25f) << y;

  // Words no 8-bit step holds come over exactly from a typed image.
  const ZcRgb48Pixel odd{32769, 1, 65534};
  ZcTypedImage<ZcRgb48Pixel> typed(kFieldWidth, 2);
  for (int32_t x = 0; x < kFieldWidth; ++x) typed.PutPixel(odd, x, 0);
  ZcImageTiled<ZcRgb48Pixel> words(kFieldWidth, 2);
  words.MergeFieldRows(&typed, false);
  EXPECT_EQ(StoredBytes(words.GetTiledPixel(129, 0)), StoredBytes(odd));
  EXPECT_EQ(StoredBytes(words.GetTiledPixel(129, 1)), StoredBytes(words.Background()));

  // A tiled source of the same class gives its tiles' words as they are.
  ZcImageTiled<ZcRgb48Pixel> copy(kFieldWidth, 2);
  copy.MergeFieldRows(&words, false);
  EXPECT_EQ(StoredBytes(copy.GetTiledPixel(129, 0)), StoredBytes(odd));
  // Any other image gives its colour as floats: the float image's words.
  ZcTypedImage<ZcRgbaFloats> colour(kFieldWidth, 2);
  for (int32_t x = 0; x < kFieldWidth; ++x) colour.PutPixel(ZcRgbaFloats(1.0f, 0.5f, 0.0f, 1.0f), x, 0);
  ZcImageTiled<ZcRgb48Pixel> converted(kFieldWidth, 2);
  converted.MergeFieldRows(&colour, false);
  ZcImageTiled<ZcRgb48Pixel> put(1, 1);
  put.PutPixelRgbaFloats(ZcRgbaFloats(1.0f, 0.5f, 0.0f, 1.0f), 0, 0);
  EXPECT_EQ(StoredBytes(converted.GetTiledPixel(129, 0)), StoredBytes(put.GetTiledPixel(0, 0)));
}

}  // namespace
