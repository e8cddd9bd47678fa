#include "image/core/ZcRgba32Pixel.h"

#include <algorithm>

#include "foundation/ZcNoiseHash.h"
#include "foundation/ZcNumeric.h"
#include "image/core/ZcHsvColor.h"

namespace {

// Every division by 255 in floating point multiplies by this single-precision
// value, a little above 1/255.
constexpr double kK = kInv255;
// An opacity within this bound (both ends included) changes nothing.
constexpr float kOpacityThreshold = 0.00001f;
// The source level that parabola and hard-light modes treat as neutral.
constexpr int32_t kNeutral = 127;

double Clamped(double v) { return v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v); }

// The value v of one colour channel for modes 2 to 12, from the source
// level s and the destination level d; products run from left to right.
double ModeValue(uint8_t mode, int32_t s, int32_t d) {
  switch (mode) {
    case BlendMultiply:
      return s * kK * d;
    case BlendAdd:
      return std::min(255, s + d);
    case BlendParabolaPlus:
      return Clamped(TruncToInt32(((s - kNeutral) * kK + 1.0) * d * (255 - d) * kK + 0.5));
    case BlendParabolaMinus:
      return Clamped(TruncToInt32((1.0 - (s - kNeutral) * kK) * d * (255 - d) * kK + 0.5));
    case BlendHardLight:
      return s > kNeutral ? d + ((255 - d) * (s - kNeutral)) / 128 : d - ((kNeutral - s) * d) / 127;
    case BlendDodge:
      return std::min(255, TruncToInt32((d * s) * kK + d));
    case BlendBurn:
      return Clamped(TruncToInt32((1.0 - (255 - s) * kK) * d));
    case BlendDarken:
      return std::min(s, d);
    case BlendLighten:
      return std::max(s, d);
    case BlendSubtract:
      return std::max(0, d - s);
    default:  // BlendMultiplyInverted
      return Clamped(TruncToInt32(d - (d * s) * kK + 0.5));
  }
}

// trunc(v o + d (1 - o)), with 1 - o formed from the single-precision o.
uint8_t Weighted(double v, uint8_t d, float o) {
  const double od = o;
  return zc_pixel::Low8(TruncToInt32(v * od + d * (1.0 - od)));
}

}  // namespace

void ZcRgba32Pixel::BlendWithMode(const ZcRgba32Pixel& src, uint8_t mode, float opacity, int32_t x, int32_t y) {
  if (opacity >= -kOpacityThreshold && opacity <= kOpacityThreshold) return;
  if (mode > BlendValue) return;

  if (mode == BlendNormal) {
    ZcRgba32Pixel faded = src;
    faded.alpha = zc_pixel::Low8(TruncToInt32(src.alpha * static_cast<double>(opacity)));
    CompositeOver(faded);
    return;
  }
  if (mode == BlendDissolve) {
    // The pattern depends only on the position and the opacity, never on
    // the source alpha. The sums wrap like the 32-bit values they hash.
    const int32_t a = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y / 2));
    const int32_t b = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(x / 3));
    if (NoiseHash16(a, b) * static_cast<double>(kInv65535) <= opacity) CompositeOver(src);
    return;
  }

  const float o = static_cast<float>(src.alpha * kK * opacity);
  if (mode < BlendHue) {
    red = Weighted(ModeValue(mode, src.red, red), red, o);
    green = Weighted(ModeValue(mode, src.green, green), green, o);
    blue = Weighted(ModeValue(mode, src.blue, blue), blue, o);
    return;
  }

  if (o <= 0.0f) return;
  ZcHsvColor mixed;
  mixed.RgbToHsv(*this);
  ZcHsvColor source;
  source.RgbToHsv(src);
  if (mode == BlendHue || mode == BlendColor) mixed.hue = source.hue;
  if (mode == BlendSaturation || mode == BlendColor) mixed.saturation = source.saturation;
  if (mode == BlendValue) mixed.value = source.value;
  ZcRgba32Pixel target;
  Lerp(mixed.HsvToRgb(target), o);
}

void KernelInterpolate4Rgba32(ZcRgba32Pixel& out, const ZcRgba32Pixel p[4], double x) {
  double weights[4];
  double total = 0.0;
  for (int32_t k = -1; k <= 2; ++k) {
    const double distance = k - x;
    weights[k + 1] = RadialCubicKernel(distance * distance);
    total += weights[k + 1];
  }
  auto channel = [&](uint8_t ZcRgba32Pixel::*member) {
    double sum = 0.0;
    for (int32_t i = 0; i < 4; ++i) sum += weights[i] * (p[i].*member);
    return static_cast<uint8_t>(ClampInt(TruncToInt32(sum / total + 0.5), 0, 255));
  };
  out.blue = channel(&ZcRgba32Pixel::blue);
  out.green = channel(&ZcRgba32Pixel::green);
  out.red = channel(&ZcRgba32Pixel::red);
  out.alpha = channel(&ZcRgba32Pixel::alpha);
}
