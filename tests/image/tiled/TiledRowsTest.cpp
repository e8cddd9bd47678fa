// Rows and buffers of the tiled images: round trips per type, runs across
// tiles, strides, and exports of absent tiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "tests/image/tiled/TiledTestSupport.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

template <typename P>
class TiledRowsPerTypeTest : public testing::Test {};
TYPED_TEST_SUITE(TiledRowsPerTypeTest, tiled_test::TiledPixelTypes);

// Rows written into a tiled image come back as written and equal what the
// typed image of the type exports for the same rows.
TYPED_TEST(TiledRowsPerTypeTest, RowsAndBuffersRoundTrip) {
  using P = TypeParam;
  using Traits = ZcPixelTraits<P>;
  constexpr int32_t kWidth = 150;
  constexpr int32_t kHeight = 3;
  std::mt19937 random(7);
  ZcImageTiled<P> tiled(kWidth, kHeight);
  ZcTypedImage<P> typed(kWidth, kHeight);
  ZcPictureBlock row = tiled.AllocRowBuffer(kWidth);
  ASSERT_NE(row, nullptr);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) Traits::Store(row.get(), x, tiled_test::RandomPixel<P>(random));
    tiled.PutRow(row.get(), 0, y, kWidth);
    typed.PutRow(row.get(), 0, y, kWidth);
    std::vector<uint8_t> back(static_cast<size_t>(kWidth) * Traits::kBytesPerPixel);
    tiled.GetRow(back.data(), 0, y, kWidth);
    EXPECT_EQ(std::memcmp(back.data(), row.get(), back.size()), 0);
  }
  EXPECT_EQ(tiled_test::FirstDifference(typed, tiled), "");
  const int32_t stride = ZcTypedImage<P>::DefaultRowBytes(kWidth);
  ZcPictureBlock dibTiled = tiled.ExportToDib();
  ZcPictureBlock dibTyped = typed.ExportToDib();
  ASSERT_NE(dibTiled, nullptr);
  EXPECT_EQ(std::memcmp(dibTiled.get(), dibTyped.get(), static_cast<size_t>(stride) * kHeight), 0);
  // A buffer imported into a new image exports the same bytes.
  ZcImageTiled<P> copy(kWidth, kHeight);
  copy.ImportFromBuffer(dibTiled.get(), 0);
  std::vector<uint8_t> out(static_cast<size_t>(stride) * kHeight, 0xAA);
  copy.ExportToBuffer(out.data(), 0);
  for (int32_t y = 0; y < kHeight; ++y) {
    EXPECT_EQ(std::memcmp(out.data() + y * stride, dibTiled.get() + y * stride,
                          static_cast<size_t>(kWidth) * Traits::kBytesPerPixel),
              0);
  }
  // Absent tiles export the background pixel.
  ZcImageTiled<P> empty(2, 1);
  std::vector<uint8_t> pixels(2 * Traits::kBytesPerPixel);
  empty.GetRow(pixels.data(), 0, 0, 2);
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + Traits::kBytesPerPixel),
            tiled_test::StoredBytes(empty.Background()));
}

// A row of zero bytes past a reader's data (or a row a file gives only in
// part) makes no tile where an absent tile reads as zero bytes: a 23-byte
// Targa file of 37,473 x 1 pixels, read tiled, made 293 tiles of zeros.
// Where the background is not zero bytes (CMYK's black ink, grey's
// background colour), the tile is made, as it reads differently. Every
// pixel reads back as written either way, and zeros over a made tile land.
TYPED_TEST(TiledRowsPerTypeTest, ZeroRunsMakeNoTileWhereAnAbsentOneReadsAlike) {
  using P = TypeParam;
  using Traits = ZcPixelTraits<P>;
  constexpr int32_t kWidth = 400;
  ZcImageTiled<P> image(kWidth, 2);
  std::vector<uint8_t> row(static_cast<size_t>(kWidth) * Traits::kBytesPerPixel, 0);
  std::fill_n(row.begin() + 130 * Traits::kBytesPerPixel, 2 * Traits::kBytesPerPixel, 0x3C);
  image.PutRow(row.data(), 0, 0, kWidth);
  const std::vector<uint8_t> background = tiled_test::StoredBytes(image.Background());
  const bool zeroBackground = std::all_of(background.begin(), background.end(), [](uint8_t b) { return b == 0; });
  EXPECT_NE(image.TileIndex(130, 0), nullptr);
  EXPECT_EQ(image.TileIndex(0, 0) != nullptr, !zeroBackground);
  EXPECT_EQ(image.TileIndex(300, 0) != nullptr, !zeroBackground);
  std::vector<uint8_t> back(row.size(), 0xEE);
  image.GetRow(back.data(), 0, 0, kWidth);
  EXPECT_EQ(back, row);
  // Zeros over the pixels just written replace them.
  std::vector<uint8_t> zeros(row.size(), 0);
  image.PutRow(zeros.data(), 0, 0, kWidth);
  image.GetRow(back.data(), 0, 0, kWidth);
  EXPECT_EQ(back, zeros);
}

// A picture larger than the caches takes its rows through streamed copies:
// runs that start or end inside a tile's lines, and runs before the origin,
// land exactly, and nothing else changes. Its rows read down one buffer (as
// an export reads them, streamed, here starting inside a line) and into one
// reused row buffer come out alike.
TEST(TiledRowsTest, RowsOfAPictureLargerThanTheCachesLandExactly) {
  constexpr int32_t kWidth = 2304;
  constexpr int32_t kHeight = 2048;
  ZcImageTiled<ZcRgba32Pixel> image(kWidth, kHeight);
  const struct {
    int32_t x, y, count;
  } puts[] = {{0, 0, kWidth}, {-3, 1, 300}, {5, 127, 2000}, {130, 128, 1}, {2000, 2047, 400}};
  constexpr size_t kPuts = sizeof(puts) / sizeof(puts[0]);
  std::vector<uint8_t> wide(static_cast<size_t>(kWidth + 200) * 4);
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(i * 13 + 1);
  for (const auto& put : puts) image.PutRow(wide.data(), put.x, put.y, put.count);

  const int32_t from = -8;
  const int32_t count = kWidth + 200;
  const size_t rowBytes = static_cast<size_t>(count) * 4;
  constexpr size_t kLead = 4;
  std::vector<uint8_t> down(kLead + rowBytes * kPuts + kLead, 0xEE);
  for (size_t i = 0; i < kPuts; ++i) image.GetRow(down.data() + kLead + i * rowBytes, from, puts[i].y, count);
  std::vector<uint8_t> row(rowBytes);
  for (size_t i = 0; i < kPuts; ++i) {
    const auto& put = puts[i];
    image.GetRow(row.data(), from, put.y, count);
    std::vector<uint8_t> expected(rowBytes, 0);
    std::copy(wide.begin(), wide.begin() + put.count * 4, expected.begin() + (put.x - from) * 4);
    EXPECT_EQ(row, expected) << "row " << put.y;
    const auto stepped = down.begin() + static_cast<std::ptrdiff_t>(kLead + i * rowBytes);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stepped)) << "row " << put.y << " read down a buffer";
  }
  EXPECT_EQ(down.front(), 0xEE);
  EXPECT_EQ(down.back(), 0xEE);
}

TEST(TiledRowsTest, ARunAcrossATileEdgeMakesBothTiles) {
  ZcImageTiled<ZcGray8Pixel> image(130, 1);
  std::vector<uint8_t> row(130);
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i + 1);
  image.PutRow(row.data(), 0, 0, 130);
  EXPECT_NE(image.TileIndex(0, 0), nullptr);
  EXPECT_NE(image.TileIndex(128, 0), nullptr);
  EXPECT_EQ(image.Tiles().SlotCount(), 5u);
  EXPECT_EQ(image.GetTiledPixel(127, 0).grey, 128);
  EXPECT_EQ(image.GetTiledPixel(129, 0).grey, 130);
  // A run may start and end past the image; it stays in its own tiles.
  image.PutRow(row.data(), 200, 0, 3);
  EXPECT_EQ(image.GetTiledPixel(202, 0).grey, 3);
  EXPECT_EQ(image.GetTiledPixel(199, 0).grey, 0);
  std::vector<uint8_t> back(4, 0xEE);
  image.GetRow(back.data(), 199, 0, 4);
  EXPECT_EQ(back, (std::vector<uint8_t>{0, 1, 2, 3}));
}

TEST(TiledRowsTest, BuffersTakeTheirStride) {
  const struct {
    int32_t stride;
    int32_t step;
  } cases[] = {{0, 8}, {20, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stride);
    ZcImageTiled<ZcRgb24Pixel> image(2, 3);
    std::vector<uint8_t> buffer(static_cast<size_t>(c.step) * 3, 0);
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t i = 0; i < 6; ++i) buffer[y * c.step + i] = static_cast<uint8_t>(10 * y + i);
    }
    image.ImportFromBuffer(buffer.data(), c.stride);
    EXPECT_EQ(image.GetPixelRgb24(1, 2).blue, 23);
    EXPECT_EQ(image.GetPixelRgb24(0, 1).red, 12);
    std::vector<uint8_t> out(buffer.size(), 0x5A);
    image.ExportToBuffer(out.data(), c.stride);
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(out[y * c.step + i], buffer[y * c.step + i]);
      // The gap after each row is left as it was.
      if (c.step > 6) {
        EXPECT_EQ(out[y * c.step + 6], 0x5A);
      }
    }
  }
  ZcImageTiled<ZcRgb24Pixel> image(2, 1);
  EXPECT_EQ(image.AllocRowBuffer(-1), nullptr);
}

// The rows and the whole picture an image hands out hold its pixels: each
// block is cleared when its holder lets it go, typed and tiled alike.
TEST(TiledRowsTest, HandedOutRowsAndPicturesAreClearedWhenTheirHolderLetsThemGo) {
  const std::function<ZcImage*()> makers[] = {
      [] { return new ZcTypedImage<ZcRgba32Pixel>(5, 3); }, [] { return new ZcImageTiled<ZcRgba32Pixel>(5, 3); },
      [] { return new ZcTypedImage<ZcGray8Pixel>(5, 3); }, [] { return new ZcImageTiled<ZcGray8Pixel>(5, 3); }};
  for (const auto& make : makers) {
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(make());
    SCOPED_TRACE(image->GetTypeName().Std());
    ZcRgba32Pixel colour;
    colour.blue = 40;
    colour.green = 90;
    colour.red = 200;
    colour.alpha = 255;
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 5; ++x) image->PutPixelRgba32(colour, x, y);
    const PictureClearLog log;
    ZcPictureBlock row = image->AllocRowBuffer(5);
    ZcPictureBlock dib = image->ExportToDib();
    ASSERT_TRUE(row && dib);
    image->GetRow(row.get(), 0, 1, 5);
    const uint8_t* rowData = row.get();
    const uint8_t* dibData = dib.get();
    row.reset();
    dib.reset();
    EXPECT_TRUE(log.ClearedAt(rowData));
    EXPECT_TRUE(log.ClearedAt(dibData));
  }
}

}  // namespace
