/*
 * Reads one pixel through GetPixelRgba32 and compares all four channels exactly, so a difference
 * in alpha alone fails too.
 */
#include "tests/codecs/common/support/PixelChecks.h"

#include "image/core/ZcImage.h"

testing::AssertionResult PixelIs(ZcImage& image, int32_t x, int32_t y, Bgra expected) {
  const ZcRgba32Pixel c = image.GetPixelRgba32(x, y);
  if (c.blue == expected.blue && c.green == expected.green && c.red == expected.red && c.alpha == expected.alpha) {
    return testing::AssertionSuccess();
  }
  // The int() casts make the channels print as numbers; a byte-sized value would be streamed as a
  // character.
  return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is B" << int(c.blue) << " G"
                                     << int(c.green) << " R" << int(c.red) << " A" << int(c.alpha) << ", expected B"
                                     << expected.blue << " G" << expected.green << " R" << expected.red << " A"
                                     << expected.alpha;
}
