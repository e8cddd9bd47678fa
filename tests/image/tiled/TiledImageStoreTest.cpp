// The tile store of the tiled images: numbering, slots, new and absent tiles,
// bounds, pixel blocks, clearing, duplicates, the position bound and tiles
// that cannot be had.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/ZcMemory.h"
#include "foundation/ZcSizeGuard.h"
#include "tests/image/tiled/TiledTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using tiled_test::StoredBytes;

TEST(TileStoreTest, NumbersTilesShellByShell) {
  const struct {
    int32_t x, y;
    uint32_t number;
  } cases[] = {
      {0, 0, 0},     {-1, 0, 1},    {-1, -1, 2},  {0, -1, 3},        {128, 0, 4},       {128, 128, 6},
      {0, 128, 7},   {127, 127, 0}, {-128, 0, 1}, {-129, 0, 9},      {-5, 1000, 212},   {-262144, 0, 4095 * 4095},
      {262143, 0, 4094u * 4094u}, {0, 262143, 4094u * 4094u + 4094u + 1u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    const uint32_t n = ZcTileStore::TileNumber(c.x, c.y);
    EXPECT_EQ(n, c.number);
    // The inverse gives the tile's origin back.
    const ZcPoint origin = ZcTileStore::TileOrigin(n);
    EXPECT_EQ(origin.x, c.x & ~127);
    EXPECT_EQ(origin.y, c.y & ~127);
  }
  // Every number below the square of the widest shell is used exactly once.
  std::vector<int> seen(64 * 64, 0);
  for (int32_t ty = -32; ty < 32; ++ty) {
    for (int32_t tx = -32; tx < 32; ++tx) ++seen[ZcTileStore::TileNumber(tx * 128, ty * 128)];
  }
  for (int count : seen) EXPECT_EQ(count, 1);
}

TEST(TileStoreTest, AWriteMakesItsTileAndTheSlotsBeforeIt) {
  ZcImageTiled<ZcRgba32Pixel> image(300, 300);
  EXPECT_EQ(image.Tiles().SlotCount(), 0u);
  ZcRgba32Pixel red;
  red.red = 255;
  red.alpha = 255;
  image.SetTiledPixel(red, 128, 128);
  ASSERT_EQ(image.Tiles().SlotCount(), 7u);
  for (uint32_t n = 0; n < 7; ++n) EXPECT_EQ(image.Tiles().Slot(n) != nullptr, n == 6) << n;
  // The new tile's other pixels are zero bytes, other tiles the background.
  EXPECT_EQ(image.GetPixelRgba32(129, 128).red, 0);
  EXPECT_EQ(image.GetPixelRgba32(128, 128).red, 255);
  EXPECT_EQ(image.TileIndex(0, 0), nullptr);
  // A pixel in a slot below the count but without a tile is absent too.
  EXPECT_EQ(image.TileIndex(-1, 0), nullptr);
}

// Tile rows are whole 64-byte lines for every pixel size, so a tile that
// starts on a line keeps every row to lines of its own.
TEST(TileStoreTest, TilesStartOnALine) {
  for (const int64_t bytesPerPixel : {1, 3, 4, 5, 16}) {
    ZcTileStore store(128 * 128 * bytesPerPixel);
    for (int32_t x = -300; x < 300; x += 128) {
      const uint8_t* tile = store.ForWrite(x, 0);
      ASSERT_NE(tile, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(tile) % 64, 0u) << bytesPerPixel << " bytes a pixel, column " << x;
    }
    store.FreeAll();
  }
}

TEST(TileStoreTest, NewCmykTilesAreZeroBytesAbsentOnesTheBlackBackground) {
  ZcImageTiled<ZcCmyk32Pixel> image(300, 10);
  EXPECT_EQ(image.Background().k, 255);
  image.SetTiledPixel(ZcCmyk32Pixel{1, 2, 3, 4}, 0, 0);
  const ZcCmyk32Pixel zero = image.GetTiledPixel(1, 0);
  EXPECT_EQ(StoredBytes(zero), (std::vector<uint8_t>{0, 0, 0, 0}));
  const ZcCmyk32Pixel absent = image.GetTiledPixel(128, 0);
  EXPECT_EQ(StoredBytes(absent), (std::vector<uint8_t>{0, 0, 0, 255}));
  ZcImageTiled<ZcCmykaBytes> withAlpha(1, 1);
  EXPECT_EQ(StoredBytes(withAlpha.Background()), (std::vector<uint8_t>{0, 0, 0, 255, 0}));
}

TEST(TileStoreTest, NegativePositionsHaveTilesOfTheirOwn) {
  ZcImageTiled<ZcGray8Pixel> image(10, 10);
  image.SetTiledPixel(ZcGray8Pixel{77}, -1, -1);
  EXPECT_EQ(image.GetTiledPixel(-1, -1).grey, 77);
  EXPECT_EQ(image.GetTiledPixel(-128, -128).grey, 0);
  EXPECT_NE(image.TileIndex(-128, -128), nullptr);
  EXPECT_EQ(image.TileIndex(-129, -1), nullptr);
  EXPECT_EQ(image.GetTiledPixel(-129, -1).grey, 0);
}

TEST(TileStoreTest, ContentBoundsCoverEveryTileAndTheOrigin) {
  const struct {
    std::vector<ZcPoint> writes;
    ZcRect bounds;
  } cases[] = {
      {{}, ZcRect(0, 0, -1, -1)},
      {{ZcPoint(0, 0), ZcPoint(300, 200)}, ZcRect(0, 0, 383, 255)},
      {{ZcPoint(300, 200)}, ZcRect(0, 0, 383, 255)},
      {{ZcPoint(-5, -5)}, ZcRect(-128, -128, -1, -1)},
      {{ZcPoint(256, 128)}, ZcRect(0, 0, 383, 255)},
      {{ZcPoint(-200, 5), ZcPoint(5, 1000)}, ZcRect(-256, 0, 127, 1023)},
  };
  for (const auto& c : cases) {
    ZcImageTiled<ZcAlpha8Pixel> image(10, 10);
    for (const ZcPoint& p : c.writes) image.PutPixelAlpha8(9, p.x, p.y);
    const ZcRect bounds = image.GetContentBounds();
    EXPECT_EQ(bounds.left, c.bounds.left);
    EXPECT_EQ(bounds.top, c.bounds.top);
    EXPECT_EQ(bounds.right, c.bounds.right);
    EXPECT_EQ(bounds.bottom, c.bounds.bottom);
  }
}

TEST(TileStoreTest, PixelBlocksListEveryCellOfTheAreaRowByRow) {
  ZcImageTiled<ZcRgb24Pixel> image(256, 256);
  const auto origins = [&](const ZcRect& area) {
    std::vector<ZcPixelBlock> blocks;
    image.GetPixelBlocks(blocks, area);
    std::vector<std::vector<int32_t>> out;
    for (const ZcPixelBlock& b : blocks) {
      EXPECT_EQ(b.right, b.left + 127);
      EXPECT_EQ(b.bottom, b.top + 127);
      out.push_back({b.left, b.top, b.pixels != nullptr ? 1 : 0});
    }
    return out;
  };
  using Cells = std::vector<std::vector<int32_t>>;
  EXPECT_EQ(origins(ZcRect(0, 0, 255, 255)), (Cells{{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}}));
  EXPECT_EQ(origins(ZcRect(-1, -1, 0, 0)), (Cells{{-128, -128, 0}, {0, -128, 0}, {-128, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(origins(ZcRect(5, 5, 4, 9)), Cells{});
  EXPECT_EQ(origins(ZcRect(5, 5, 9, 4)), Cells{});
  image.PutPixelRgb24(ZcRgb24Pixel{1, 2, 3}, 200, 5);
  EXPECT_EQ(origins(ZcRect(0, 0, 255, 10)), (Cells{{0, 0, 0}, {128, 0, 1}}));
  // The block's memory is the tile, in the typed layout (blue, green, red).
  std::vector<ZcPixelBlock> blocks;
  image.GetPixelBlocks(blocks, ZcRect(200, 5, 200, 5));
  ASSERT_EQ(blocks.size(), 1u);
  const auto* bytes = static_cast<const uint8_t*>(blocks[0].pixels) + (5 * 128 + 72) * 3;
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[2], 3);
  // An area far past the store's bound lists only the cells it can hold.
  image.GetPixelBlocks(blocks, ZcRect(262000, 0, INT32_MAX, 0));
  EXPECT_EQ(blocks.size(), 2u);
}

TEST(TileStoreTest, ClearFreesTheTilesAndKeepsTheTable) {
  ZcImageTiled<ZcRgbaFloats> image(300, 300);
  image.PutPixelRgbaFloats(ZcRgbaFloats(1, 0.5f, 0.25f, 1), 299, 299);
  const uint32_t capacity = image.Tiles().Capacity();
  image.Clear();
  EXPECT_EQ(image.Tiles().SlotCount(), 0u);
  EXPECT_EQ(image.Tiles().Capacity(), capacity);
  EXPECT_EQ(image.GetPixelRgbaFloats(299, 299).red, 0.0f);
  EXPECT_EQ(image.GetContentBounds().right, -1);
  image.PutPixelRgbaFloats(ZcRgbaFloats(1, 1, 1, 1), 0, 0);
  EXPECT_EQ(image.Tiles().SlotCount(), 1u);
  EXPECT_EQ(image.GetPixelRgbaFloats(0, 0).green, 1.0f);
}

TEST(TileStoreTest, DuplicatesCopyTheTilesAndLeaveTheSourceWhole) {
  ZcImageTiled<ZcRgba64Pixel> image(200, 150);
  image.SetTitle(ZcString("kept"));
  image.SetRegion(ZcRect(1, 2, 30, 40));
  ZcRgba64Pixel value;
  value.red = 1000;
  value.alpha = 65535;
  image.PutPixelRgba64(value, 150, 140);
  image.PutPixelRgba64(value, -3, 2);
  ZcPtr<ZcImage> copy = ZcPtr<ZcImage>::Adopt(image.DuplicateOffscreen());
  ASSERT_NE(copy.Get(), nullptr);
  EXPECT_EQ(copy->GetTypeName().Std(), "ZcImageTiled<ZcRgba64Pixel>");
  EXPECT_EQ(copy->GetSizePoint().x, 200);
  EXPECT_EQ(copy->GetTitle().Std(), "kept");
  EXPECT_EQ(copy->GetRegion().right, 30);
  for (ZcImage* each : {static_cast<ZcImage*>(&image), copy.Get()}) {
    EXPECT_EQ(each->GetPixelRgba64(150, 140).red, 1000);
    EXPECT_EQ(each->GetPixelRgba64(-3, 2).red, 1000);
  }
  // The two images share nothing afterwards.
  image.PutPixelRgba64(ZcRgba64Pixel(), 150, 140);
  EXPECT_EQ(copy->GetPixelRgba64(150, 140).red, 1000);
}

// A copy over a store that holds tiles of its own: a tile both hold is
// written over, the copy's others go (those past the source's slots too)
// and the source's others are made, so the copy holds the source's tiles
// and bytes alone; copying back and forth keeps it so.
TEST(TileStoreTest, ACopyOverTilesHoldsTheSourcesTilesAlone) {
  const int64_t tileBytes = 128 * 128;
  ZcTileStore source(tileBytes);
  ZcTileStore copy(tileBytes);
  const auto fill = [tileBytes](ZcTileStore& store, int32_t x, int32_t y, uint8_t value) {
    uint8_t* tile = store.ForWrite(x, y);
    ASSERT_NE(tile, nullptr);
    std::memset(tile, value, static_cast<size_t>(tileBytes));
  };
  fill(source, 0, 0, 1);       // in both
  fill(source, -200, 40, 2);   // in the source alone
  fill(copy, 0, 0, 9);
  fill(copy, 130, 5, 9);       // in the copy alone, within the source's slots (tile 4 of 10)
  fill(copy, 300, 5, 9);       // past them (tile 16)
  fill(copy, 1000, 1000, 9);
  const ZcPoint places[] = {ZcPoint(0, 0), ZcPoint(-200, 40), ZcPoint(130, 5), ZcPoint(300, 5), ZcPoint(1000, 1000)};
  ASSERT_LT(ZcTileStore::TileNumber(130, 5), source.SlotCount());
  for (int32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(copy.SlotCount(), source.SlotCount());
    EXPECT_EQ(copy.AllocatedBounds(), source.AllocatedBounds());
    for (const ZcPoint& at : places) {
      const uint8_t* expected = source.Find(at.x, at.y);
      const uint8_t* actual = copy.Find(at.x, at.y);
      ASSERT_EQ(actual != nullptr, expected != nullptr) << at.x << ", " << at.y;
      if (expected != nullptr) {
        EXPECT_NE(actual, expected);
        EXPECT_EQ(std::memcmp(actual, expected, static_cast<size_t>(tileBytes)), 0) << at.x << ", " << at.y;
      }
    }
    // The source gets a tile of its own; the next round copies over it.
    fill(source, 300, 5, 3);
    fill(copy, -200, 40, 7);
  }
  EXPECT_TRUE(copy.CopyFrom(copy));
  EXPECT_EQ(copy.SlotCount(), source.SlotCount());
}

TEST(TileStoreTest, Rgb48TilesHoldRedGreenBlueWords) {
  ZcImageTiled<ZcRgb48Pixel> image(4, 4);
  ZcRgb48Pixel value;
  value.blue = 1;
  value.green = 2;
  value.red = 3;
  image.SetTiledPixel(value, 0, 0);
  const ZcRgb48Pixel back = image.GetTiledPixel(0, 0);
  EXPECT_EQ(back.blue, 1);
  EXPECT_EQ(back.green, 2);
  EXPECT_EQ(back.red, 3);
  uint16_t words[3];
  std::memcpy(words, image.TileIndex(0, 0), sizeof words);
  EXPECT_EQ(words[0], 3);
  EXPECT_EQ(words[1], 2);
  EXPECT_EQ(words[2], 1);
}

TEST(TileStoreTest, PositionsStopAtTheStoresBound) {
  ZcImageTiled<ZcGray8Pixel> image(10, 10);
  const struct {
    int32_t x, y;
    bool held;
  } cases[] = {
      {262143, 0, true},   {262144, 0, false},   {0, 262143, true},        {0, 262144, false},
      {-262144, 0, true},  {-262145, 0, false},  {0, -262144, true},       {0, -262145, false},
      {INT32_MAX, 0, false}, {INT32_MIN, INT32_MIN, false}, {3000000, -3000000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    image.PutPixelRgb24(ZcRgb24Pixel{90, 90, 90}, c.x, c.y);
    EXPECT_EQ(image.GetPixelRgb24(c.x, c.y).red, c.held ? 90 : 0);
    EXPECT_EQ(image.TileIndex(c.x, c.y) != nullptr, c.held);
  }
  // The table never needs more than the bound's 2^24 slots.
  EXPECT_LE(image.Tiles().SlotCount(), 1u << 24);
}

TEST(TileStoreTest, TypeNamesAndCodesPerType) {
  const struct {
    ZcImage* image;
    const char* name;
    uint32_t code;
    int32_t bits, channels;
    bool alpha;
  } cases[] = {
      {new ZcImageTiled<ZcGray8Pixel>(1, 1), "ZcImageTiled<ZcGray8Pixel>", ZcFourCC("GraB"), 8, 1, false},
      {new ZcImageTiled<ZcAlpha8Pixel>(1, 1), "ZcImageTiled<ZcAlpha8Pixel>", ZcFourCC("AlpB"), 8, 1, true},
      {new ZcImageTiled<ZcRgb24Pixel>(1, 1), "ZcImageTiled<ZcRgb24Pixel>", ZcFourCC("RG24"), 24, 3, false},
      {new ZcImageTiled<ZcRgba32Pixel>(1, 1), "ZcImageTiled<ZcRgba32Pixel>", ZcFourCC("Rgba"), 32, 4, true},
      {new ZcImageTiled<ZcRgba64Pixel>(1, 1), "ZcImageTiled<ZcRgba64Pixel>", ZcFourCC("Rg64"), 64, 4, true},
      {new ZcImageTiled<ZcRgb48Pixel>(1, 1), "ZcImageTiled<ZcRgb48Pixel>", ZcFourCC("RG48"), 48, 3, false},
      {new ZcImageTiled<ZcCmykaBytes>(1, 1), "ZcImageTiled<ZcCmykaBytes>", ZcFourCC("Cmya"), 40, 5, true},
      {new ZcImageTiled<ZcCmyk32Pixel>(1, 1), "ZcImageTiled<ZcCmyk32Pixel>", ZcFourCC("Cmyk"), 32, 4, false},
      {new ZcImageTiled<ZcRgbaFloats>(1, 1), "ZcImageTiled<ZcRgbaFloats>", ZcFourCC("RgaF"), 128, 4, true},
      {new ZcImageTiled<ZcIndexed8Pixel>(1, 1), "ZcImageTiled<ZcIndexed8Pixel>", ZcFourCC("IndC"), 8, 1, false},
  };
  for (const auto& c : cases) {
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(c.image);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(image->GetTypeName().Std(), c.name);
    EXPECT_EQ(image->GetPixelType(), c.code);
    EXPECT_EQ(image->GetBitsPerPixel(), c.bits);
    EXPECT_EQ(image->GetChannelCount(), c.channels);
    EXPECT_EQ(image->HasAlphaChannel(), c.alpha);
    EXPECT_TRUE(image->IsTiled());
    ZcString message("unchanged");
    EXPECT_TRUE(image->CheckValid(message));
    EXPECT_EQ(message.Std(), "unchanged");
    EXPECT_EQ(image->GetRowPointer(0), nullptr);
    EXPECT_EQ(image->GetRowBytes(), 0);
    EXPECT_EQ(image->GetPixelBase(), nullptr);
    EXPECT_EQ(image->GetPalette(), nullptr);
  }
}

}  // namespace

TEST(TileStoreTest, ATileThatCannotBeHadDropsItsWritesWithOneAlert) {
  ZcShellCapture shell;
  // Tiles larger than any allocation the guard allows: every tile is refused.
  ZcTileStore store(kZcAllocationCap + 1);
  EXPECT_EQ(store.ForWrite(0, 0), nullptr);
  EXPECT_EQ(store.ForWrite(300, 5), nullptr);
  EXPECT_EQ(store.Find(0, 0), nullptr);
  EXPECT_EQ(store.Find(300, 5), nullptr);
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Memory allocation failure");
  // Clearing the store lets the next failure be shown again.
  store.FreeAll();
  EXPECT_EQ(store.ForWrite(0, 0), nullptr);
  EXPECT_EQ(shell.Shown().size(), 2u);
  // A copy of a store whose tiles cannot be had holds none either.
  ZcTileStore copy(kZcAllocationCap + 1);
  EXPECT_TRUE(copy.CopyFrom(store));
  EXPECT_EQ(copy.Find(0, 0), nullptr);
}
