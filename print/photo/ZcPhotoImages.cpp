/*
 * Rewrites pixels one at a time through the image's own get and put calls. Both grey conversions
 * hand a small function to one shared loop and change the image in place. The turned drawing clips
 * its loops to the destination but maps from the unclipped rectangles, so a picture partly outside
 * keeps its scale.
 */
#include "print/photo/ZcPhotoImages.h"

#include <algorithm>

#include "image/core/ZcImage.h"

namespace {

// Runs `change` over every pixel of the image, row by row.
template <typename Change>
void EachPixel(ZcImage& image, Change change) {
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
      change(pixel);
      image.PutPixelRgba32(pixel, x, y);
    }
  }
}

// Summed in 32 bits, since three bytes reach 765; 10, 20 and 31 give 61 / 3 = 20.
uint8_t Gray(const ZcRgba32Pixel& pixel) {
  return static_cast<uint8_t>((uint32_t{pixel.blue} + pixel.green + pixel.red) / 3);
}

}  // namespace

void ConvertToInvertedGray(ZcImage& image) {
  EachPixel(image, [](ZcRgba32Pixel& pixel) {
    // White gives 0 in all four bytes and black 255; the old alpha is lost.
    const uint8_t value = static_cast<uint8_t>(255 - Gray(pixel));
    pixel.alpha = pixel.blue = pixel.green = pixel.red = value;
  });
}

void ConvertToGray(ZcImage& image) {
  EachPixel(image, [](ZcRgba32Pixel& pixel) { pixel.blue = pixel.green = pixel.red = Gray(pixel); });
}

void CompositeTurnedScaled(ZcImage& source, ZcImage& destination, const ZcRect& sourceRect,
                           const ZcRect& destinationRect, uint8_t mode) {
  const ZcRect& s = sourceRect;
  const ZcRect& d = destinationRect;
  const ZcPoint size = destination.GetSizePoint();
  // Products in 64 bits: the quotients are those of the rectangle's mapping,
  // whatever the picture's size.
  const int64_t across = int64_t{s.right} - s.left;
  const int64_t down = int64_t{s.bottom} - s.top;
  // First-to-last distances, one less than the pixel counts, so both ends map exactly; a one-pixel
  // side gives 0, hence the tests before dividing.
  const int64_t high = int64_t{d.bottom} - d.top;
  const int64_t wide = int64_t{d.right} - d.left;
  const int32_t firstRow = std::max(d.top, 0);
  const int32_t lastRow = std::min(d.bottom, size.y - 1);
  const int32_t firstColumn = std::max(d.left, 0);
  const int32_t lastColumn = std::min(d.right, size.x - 1);
  for (int32_t y = firstRow; y <= lastRow; ++y) {
    // The row picks the source column, counted from the bottom: for columns 0 to 99 over rows 0 to
    // 49, row 49 takes column 0 and row 0 takes 49 * 99 / 49 = 99.
    const int64_t along = (int64_t{d.bottom} - y) * across;
    const int32_t sx = static_cast<int32_t>(s.left + (high > 0 ? along / high : 0));
    for (int32_t x = firstColumn; x <= lastColumn; ++x) {
      const int32_t sy = static_cast<int32_t>(s.top + (wide > 0 ? (int64_t{x} - d.left) * down / wide : 0));
      ZcRgba32Pixel colour;
      if (mode == 0) {
        colour = source.GetPixelRgba32(sx, sy);
      } else {
        source.SampleInterpolated(colour, sx, sy, mode);
      }
      ZcRgba32Pixel under = destination.GetPixelRgba32(x, y);
      under.CompositeOver(colour);
      destination.PutPixelRgba32(under, x, y);
    }
  }
}
