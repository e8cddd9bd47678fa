/*
 * Converts one 8-bit pixel to and from whole-unit hue, saturation and value in integer arithmetic
 * alone. Both directions measure hue by the ratio of the channels above the minimum, so a change
 * to one needs the matching change in the other.
 */
#include "image/core/ZcHsvColor.h"

#include <algorithm>

#include "foundation/ZcNumeric.h"

namespace {

// The middle channel of a sector: m + d * num / den, in truncating integer
// division (den is never 0 within its sector).
int32_t Middle(int32_t m, int32_t d, int32_t num, int32_t den) { return m + (d * num) / den; }

// The fields are not range-checked: saturation 120 gives s = 306 and so a negative m, which would
// wrap round in a byte.
uint8_t Channel(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

ZcRgba32Pixel& ZcHsvColor::HsvToRgb(ZcRgba32Pixel& out) const {
  const int32_t v = value * 255 / 100;
  const int32_t s = saturation * 255 / 100;
  const int32_t m = (255 - s) * v / 255;
  const int32_t d = v - m;
  const int32_t h = hue;
  struct {
    int32_t r, g, b;
  } c{};
  if (h <= 60) {
    // Hue 40 at full saturation and value gives green 0 + 255 * 40 / 80 = 127.
    c = {v, Middle(m, d, h, 120 - h), m};
  } else if (h <= 120) {
    c = {Middle(m, d, 120 - h, h), v, m};
  } else if (h <= 180) {
    c = {m, v, Middle(m, d, h - 120, 240 - h)};
  } else if (h <= 240) {
    c = {m, Middle(m, d, 240 - h, h - 120), v};
  } else if (h <= 300) {
    c = {Middle(m, d, h - 240, 360 - h), m, v};
  } else {
    c = {v, m, Middle(m, d, 360 - h, h - 240)};
  }
  out.red = Channel(c.r);
  out.green = Channel(c.g);
  out.blue = Channel(c.b);
  out.alpha = alpha;
  return out;
}

void ZcHsvColor::RgbToHsv(const ZcRgba32Pixel& in) {
  const int32_t r = in.red;
  const int32_t g = in.green;
  const int32_t b = in.blue;
  const int32_t mn = std::min({r, g, b});
  const int32_t mx = std::max({r, g, b});
  const int32_t mx1 = NonZero(mx);
  int32_t h = 0;
  // Blue is tested first, so a grey ends here with numerator 0. (255, 128, 0) gives 128 * 120 /
  // 383 = 40.
  if (b == mn) {
    h = (g - mn) * 120 / NonZero(r + g - 2 * mn);
  } else if (r == mn) {
    h = (b - mn) * 120 / NonZero(b + g - 2 * mn) + 120;
  } else {
    h = (r - mn) * 120 / NonZero(b + r - 2 * mn) + 240;
  }
  if (h < 0) h += 360;
  if (h > 360) h -= 360;
  hue = static_cast<int16_t>(h);
  saturation = static_cast<uint8_t>(ClampInt((mx1 - mn) * 100 / mx1, 0, 100));
  value = static_cast<uint8_t>(ClampInt(mx * 100 / 255, 0, 100));
  alpha = in.alpha;
}
