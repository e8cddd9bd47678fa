// The photo print's pixel helpers: the two grey conversions, the turned and
// stretched drawing (its mapping, its compositing, its clipping) and the
// centring of a page's pictures.

#include "print/photo/ZcPhotoImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "print/ZcPrint.h"
#include "tests/print/PhotoPixels.h"

namespace {

using Rgba = ZcTypedImage<ZcRgba32Pixel>;
using Rgb = ZcTypedImage<ZcRgb24Pixel>;

template <typename Image>
ZcPtr<Image> Made(int32_t width, int32_t height, const ZcRgba32Pixel& fill) {
  ZcPtr<Image> image = ZcPtr<Image>::Adopt(new Image(width, height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) image->PutPixelRgba32(fill, x, y);
  return image;
}

TEST(ZcPhotoImagesTest, GreyConversions) {
  struct Case {
    ZcRgba32Pixel in;
    std::string inverted;
    std::string grey;
  };
  const Case cases[] = {
      {PhotoPixel(10, 20, 31, 200), "235,235,235,235", "20,20,20,200"},
      {PhotoPixel(255, 255, 255, 17), "0,0,0,0", "255,255,255,17"},
      {PhotoPixel(0, 0, 0, 255), "255,255,255,255", "0,0,0,255"},
  };
  for (const Case& c : cases) {
    ZcPtr<Rgba> inverted = Made<Rgba>(3, 2, c.in);
    ZcPtr<Rgba> grey = Made<Rgba>(3, 2, c.in);
    ConvertToInvertedGray(*inverted);
    ConvertToGray(*grey);
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(PhotoPixelText(inverted->GetPixelRgba32(x, y)), c.inverted) << PhotoPixelText(c.in);
        EXPECT_EQ(PhotoPixelText(grey->GetPixelRgba32(x, y)), c.grey) << PhotoPixelText(c.in);
      }
    }
    // Grey again is the same grey.
    ConvertToGray(*grey);
    EXPECT_EQ(PhotoPixelText(grey->GetPixelRgba32(2, 1)), c.grey);
  }
  // Without alpha only the colour bytes take 255 - g.
  ZcPtr<Rgb> opaque = Made<Rgb>(2, 2, PhotoPixel(10, 20, 31, 255));
  ConvertToInvertedGray(*opaque);
  EXPECT_EQ(PhotoPixelText(opaque->GetPixelRgba32(1, 1)), "235,235,235,255");
}

TEST(ZcPhotoImagesTest, ATurnedPictureRunsUpTheLeftColumn) {
  // A 3 x 2 source whose pixels name their place, into a 2 x 3 destination.
  ZcPtr<Rgba> source = Made<Rgba>(3, 2, PhotoPixel(0, 0, 0, 255));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) source->PutPixelRgba32(PhotoPixel(uint8_t(x), uint8_t(y), 0, 255), x, y);
  ZcPtr<Rgba> destination = Made<Rgba>(2, 3, PhotoPixel(9, 9, 9, 255));
  CompositeTurnedScaled(*source, *destination, ZcRect(0, 0, 2, 1), ZcRect(0, 0, 1, 2), 0);
  const char* expected[3][2] = {{"2,0", "2,1"}, {"1,0", "1,1"}, {"0,0", "0,1"}};
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 2; ++x) {
      const ZcRgba32Pixel p = destination->GetPixelRgba32(x, y);
      EXPECT_EQ(std::to_string(p.blue) + "," + std::to_string(p.green), expected[y][x]) << x << ", " << y;
    }
  }

  // Four source rows over eight destination columns.
  ZcPtr<Rgba> tall = Made<Rgba>(1, 4, PhotoPixel(0, 0, 0, 255));
  for (int32_t y = 0; y < 4; ++y) tall->PutPixelRgba32(PhotoPixel(0, uint8_t(y), 0, 255), 0, y);
  ZcPtr<Rgba> wide = Made<Rgba>(8, 1, PhotoPixel(9, 9, 9, 255));
  CompositeTurnedScaled(*tall, *wide, ZcRect(0, 0, 0, 3), ZcRect(0, 0, 7, 0), 0);
  std::string rows;
  for (int32_t x = 0; x < 8; ++x) rows += std::to_string(wide->GetPixelRgba32(x, 0).green);
  EXPECT_EQ(rows, "00011223");
}

TEST(ZcPhotoImagesTest, TheTurnedPictureIsCompositedOver) {
  struct Case {
    ZcRgba32Pixel source;
    std::string result;
  };
  const Case cases[] = {
      {PhotoPixel(0, 0, 0, 0), "50,60,70,200"},          // transparent: the destination shows
      {PhotoPixel(1, 2, 3, 255), "1,2,3,255"},            // opaque: replaced
      {PhotoPixel(250, 250, 250, 128), "150,155,160,255"},  // weights 128 : 127, alphas summed
  };
  for (const Case& c : cases) {
    ZcPtr<Rgba> source = Made<Rgba>(2, 2, c.source);
    ZcPtr<Rgba> destination = Made<Rgba>(2, 2, PhotoPixel(50, 60, 70, 200));
    CompositeTurnedScaled(*source, *destination, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 1, 1), 0);
    EXPECT_EQ(PhotoPixelText(destination->GetPixelRgba32(1, 1)), c.result) << PhotoPixelText(c.source);
  }
}

TEST(ZcPhotoImagesTest, OnlyTheDestinationImageIsWritten) {
  ZcPtr<Rgba> source = Made<Rgba>(30, 20, PhotoPixel(1, 2, 3, 255));
  ZcPtr<Rgba> destination = Made<Rgba>(10, 10, PhotoPixel(9, 9, 9, 255));
  // A rectangle reaching past every edge: the part inside is drawn.
  CompositeTurnedScaled(*source, *destination, ZcRect(0, 0, 29, 19), ZcRect(-5, -5, 14, 24), 0);
  EXPECT_EQ(PhotoPixelText(destination->GetPixelRgba32(0, 0)), "1,2,3,255");
  EXPECT_EQ(PhotoPixelText(destination->GetPixelRgba32(9, 9)), "1,2,3,255");
  // One pixel wide or high: the source's first row or column, no division.
  ZcPtr<Rgba> marked = Made<Rgba>(3, 3, PhotoPixel(0, 0, 0, 255));
  marked->PutPixelRgba32(PhotoPixel(7, 7, 7, 255), 0, 0);
  ZcPtr<Rgba> column = Made<Rgba>(1, 4, PhotoPixel(9, 9, 9, 255));
  CompositeTurnedScaled(*marked, *column, ZcRect(0, 0, 2, 2), ZcRect(0, 0, 0, 3), 0);
  EXPECT_EQ(PhotoPixelText(column->GetPixelRgba32(0, 3)), "7,7,7,255");
  ZcPtr<Rgba> row = Made<Rgba>(4, 1, PhotoPixel(9, 9, 9, 255));
  CompositeTurnedScaled(*marked, *row, ZcRect(0, 0, 2, 2), ZcRect(0, 0, 3, 0), 0);
  EXPECT_EQ(PhotoPixelText(row->GetPixelRgba32(0, 0)), "7,7,7,255");
  // A sampling mode reads through the sampler, here on a plain source.
  ZcPtr<Rgba> sampled = Made<Rgba>(10, 10, PhotoPixel(9, 9, 9, 255));
  CompositeTurnedScaled(*source, *sampled, ZcRect(0, 0, 29, 19), ZcRect(0, 0, 9, 9), 7);
  EXPECT_EQ(PhotoPixelText(sampled->GetPixelRgba32(5, 5)), "1,2,3,255");
}

TEST(ZcPhotoImagesTest, APagesPicturesAreCentredTogether) {
  auto item = [](int32_t page, const ZcRect& rect) {
    ZcPrintItem placed;
    placed.Page = page;
    placed.PlacedRect = rect;
    return placed;
  };
  struct Case {
    std::vector<ZcPrintItem> items;
    std::vector<ZcRect> moved;
  };
  const Case cases[] = {
      {{item(1, ZcRect(10, 0, 59, 9))}, {ZcRect(25, 45, 74, 54)}},
      {{item(1, ZcRect(10, 0, 58, 9))}, {ZcRect(26, 45, 74, 54)}},
      // 40..99 moves by -19, not -20; the other page's picture stays.
      {{item(2, ZcRect(40, 0, 69, 99)), item(1, ZcRect(0, 0, 5, 5)), item(2, ZcRect(70, 0, 99, 99))},
       {ZcRect(21, 0, 50, 99), ZcRect(0, 0, 5, 5), ZcRect(51, 0, 80, 99)}},
      // Nothing on the page, or only empty rectangles: nothing moves.
      {{item(3, ZcRect(0, 0, 5, 5))}, {ZcRect(0, 0, 5, 5)}},
      {{item(1, ZcRect(5, 5, 4, 4))}, {ZcRect(5, 5, 4, 4)}},
  };
  const int32_t pages[] = {1, 1, 2, 1, 1};
  int32_t index = 0;
  for (const Case& c : cases) {
    std::vector<ZcPrintItem> items = c.items;
    EXPECT_FALSE(ZcPrint::CenterPageItems(pages[index++], items, 100, 100));
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].PlacedRect, c.moved[i]) << index << ": " << i;
  }
  // A page's pictures spanning 100 to 1299 across 2400 move by 500.
  std::vector<ZcPrintItem> wide = {item(1, ZcRect(100, 0, 1299, 99))};
  ZcPrint::CenterPageItems(1, wide, 2400, 100);
  EXPECT_EQ(wide[0].PlacedRect.left, 600);
  std::vector<ZcPrintItem> none;
  EXPECT_FALSE(ZcPrint::CenterPageItems(1, none, 100, 100));
}

}  // namespace
