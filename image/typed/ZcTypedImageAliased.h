#pragma once
// The aliased drawing, region fill, matte and field operations of
// ZcTypedImage<P>, written once for every pixel type. Included by the
// file that instantiates the template; other code sees the declarations.
//
// Per type, from the traits and the pixel value types:
// - the native colour of a ZcRgbaFloats is the traits' float conversion
//   (Rgba32 rounds, the other types truncate);
// - exclusive-or flips every byte of the pixel but the alpha of Rgba32 and
//   of the 16-bit grey with alpha; float channels divide instead;
// - compositing is the type's zc_typed::CompositeOver, the alpha-only union
//   included (CompositeOverOpacity for the translucent fill of an image
//   without alpha); a type without it sets;
// - the field mixes are the pixel's Lerp rule with a signed weight, limited
//   to the channel range.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "foundation/ZcNumeric.h"
#include "image/typed/ZcPixelAccess.h"
#include "image/typed/ZcTypedImage.h"

namespace zc_aliased {

template <typename P, typename = void>
struct HasCompositeOver : std::false_type {};
template <typename P>
struct HasCompositeOver<P, std::void_t<decltype(zc_typed::CompositeOver(std::declval<P&>(), std::declval<const P&>()))>>
    : std::true_type {};

template <typename P, typename = void>
struct HasCompositeOverOpacity : std::false_type {};
template <typename P>
struct HasCompositeOverOpacity<
    P, std::void_t<decltype(zc_typed::CompositeOverOpacity(std::declval<P&>(), std::declval<const P&>(), 1.0f))>>
    : std::true_type {};

// The rounding term of the type's Lerp: the colour-with-alpha types round.
template <typename P>
constexpr int64_t kLerpRound =
    std::is_same<P, ZcRgba32Pixel>::value || std::is_same<P, ZcGrayA16Pixel>::value ? 127 : 0;
// The 16-bit colour, grey-with-alpha and ink types mix in 65536 steps,
// weight trunc(65535 t + 1).
template <typename P>
constexpr bool kLerp65536 = std::is_same<P, ZcRgba64Pixel>::value || std::is_same<P, ZcRgb48Pixel>::value ||
                            std::is_same<P, ZcGrayA32Pixel>::value || std::is_same<P, ZcCmyk64>::value;
// Types whose own Lerp takes any weight: floats (unlimited), single bits and
// vectors.
template <typename P>
constexpr bool kOwnLerp = std::is_same<P, ZcRgbaFloats>::value || std::is_same<P, ZcGray32Pixel>::value ||
                          std::is_same<P, ZcGrayA64Pixel>::value || std::is_same<P, ZcGray1Pixel>::value ||
                          std::is_same<P, ZcXyFixed>::value || std::is_same<P, ZcXyFloats>::value ||
                          std::is_same<P, ZcDepthFloat>::value;

// The colour as a pixel of `image`, by the image's colour steps.
template <typename P>
P NativeColor(ZcImage& image, const ZcRgbaFloats& color) {
  P pixel{};
  zc_typed::ColourSteps<P>(image).FromRgbaFloats(pixel, color);
  return pixel;
}

// The pixel with full alpha, for types that have an alpha field.
template <typename P>
P Opaque(P pixel) {
  if constexpr (std::is_same<P, ZcRgba32Pixel>::value || std::is_same<P, ZcGrayA16Pixel>::value) pixel.alpha = 255;
  if constexpr (std::is_same<P, ZcRgba64Pixel>::value || std::is_same<P, ZcGrayA32Pixel>::value) pixel.alpha = 65535;
  if constexpr (std::is_same<P, ZcRgbaFloats>::value || std::is_same<P, ZcGrayA64Pixel>::value) pixel.alpha = 1.0f;
  if constexpr (std::is_same<P, ZcCmykaBytes>::value) pixel.a = 255;
  return pixel;
}

template <typename P>
void XorInto(P& pixel, const P& color) {
  uint8_t bytes[sizeof(P)];
  uint8_t operand[sizeof(P)];
  std::memcpy(bytes, &pixel, sizeof(P));
  std::memcpy(operand, &color, sizeof(P));
  for (size_t i = 0; i < sizeof(P); ++i) bytes[i] ^= operand[i];
  const P before = pixel;
  std::memcpy(&pixel, bytes, sizeof(P));
  if constexpr (std::is_same<P, ZcRgba32Pixel>::value) pixel.alpha = before.alpha;
}
// Float channels combine by division, not by bits, so a second drawing
// does not restore them. A colour channel of 0 leaves its channel as it
// was: the division gave infinities and not-a-numbers.
inline float Divided(float channel, float by) { return by == 0.0f ? channel : channel / by; }
inline void XorInto(ZcRgbaFloats& pixel, const ZcRgbaFloats& color) {
  pixel.red = Divided(pixel.red, color.red);
  pixel.green = Divided(pixel.green, color.green);
  pixel.blue = Divided(pixel.blue, color.blue);
  pixel.alpha = Divided(pixel.alpha, color.alpha);
}
inline void XorInto(ZcGray32Pixel& pixel, const ZcGray32Pixel& color) { pixel.grey = Divided(pixel.grey, color.grey); }
inline void XorInto(ZcGrayA64Pixel& pixel, const ZcGrayA64Pixel& color) {
  pixel.grey = Divided(pixel.grey, color.grey);
  pixel.alpha = Divided(pixel.alpha, color.alpha);
}
// The 16-bit grey with alpha flips its grey word only; the alpha stays.
inline void XorInto(ZcGrayA32Pixel& pixel, const ZcGrayA32Pixel& color) {
  pixel.grey = static_cast<uint16_t>(pixel.grey ^ color.grey);
}

// p mixed toward q by the type's Lerp rule at a weight t that may be
// negative. The integer types compute floor((q w + p (steps - w) + round) /
// steps) on every channel, limited to the channel's range, with w =
// trunc(256 t), or trunc(65535 t + 1) of 65536 steps for the 16-bit colour
// types; floats and single bits take their own Lerp.
template <typename P>
P Mix(const P& p, const P& q, float t) {
  if constexpr (kOwnLerp<P>) {
    P out = p;
    zc_typed::Lerp(out, q, t);
    return out;
  } else {
    using Traits = ZcPixelTraits<P>;
    using Channel = std::conditional_t<(Traits::kBitsPerChannel > 8), uint16_t, uint8_t>;
    constexpr int64_t kMax = Traits::kBitsPerChannel > 8 ? 65535 : 255;
    constexpr size_t kCount = sizeof(P) / sizeof(Channel);
    constexpr int64_t kSteps = kLerp65536<P> ? 65536 : 256;
    const int64_t w = kLerp65536<P> ? TruncToInt32(65535.0 * static_cast<double>(t) + 1.0)
                                    : TruncToInt32(256.0 * static_cast<double>(t));
    Channel a[kCount];
    Channel b[kCount];
    std::memcpy(a, &p, sizeof(P));
    std::memcpy(b, &q, sizeof(P));
    for (size_t i = 0; i < kCount; ++i) {
      const int64_t sum = static_cast<int64_t>(b[i]) * w + static_cast<int64_t>(a[i]) * (kSteps - w) + kLerpRound<P>;
      const int64_t value = sum >= 0 ? sum / kSteps : -((-sum + kSteps - 1) / kSteps);
      a[i] = static_cast<Channel>(std::clamp<int64_t>(value, 0, kMax));
    }
    P out;
    std::memcpy(&out, a, sizeof(P));
    return out;
  }
}

// a + b * c / d with the product in 64 bits, or 128 when both factors are
// that large (coordinates near the 32-bit limits); d is not 0.
inline int64_t AlongLine(int64_t a, int64_t b, int64_t c, int64_t d) {
  constexpr int64_t kSmall = int64_t{1} << 31;
  if ((b > -kSmall && b < kSmall) || (c > -kSmall && c < kSmall)) return a + b * c / d;
  return a + static_cast<int64_t>(static_cast<__int128>(b) * c / d);
}

enum class Paint { kSet, kXor, kComposite, kCompositeOpacity };

// Paints single pixels of one call into the image behind an access: the
// operation, the drawing colour and the painted-once mask. The image counts
// the change once after the call.
template <typename Access>
class Painter {
 public:
  using P = typename Access::Pixel;

  Painter(const Access& image, const P& color, Paint paint, ZcImage* mask, float opacity = 1.0f)
      : m_Image(image), m_Color(color), m_Paint(paint), m_Mask(mask), m_Opacity(opacity) {
    if (m_Mask != nullptr) m_Mask->GetSize(m_MaskWidth, m_MaskHeight);
    // The translucent fill composites the colour at full alpha once, at the
    // colour's alpha as opacity.
    if (paint == Paint::kCompositeOpacity) m_Color = Opaque(color);
  }

  // With a mask, a pixel is painted only where the mask is 0 (and inside
  // it); the mask is then marked with 255.
  bool Claim(int32_t x, int32_t y) {
    if (m_Mask == nullptr) return true;
    if (x < 0 || y < 0 || x >= m_MaskWidth || y >= m_MaskHeight) return false;
    if (m_Mask->GetPixelAlpha8(x, y) != 0) return false;
    m_Mask->PutPixelAlpha8(255, x, y);
    return true;
  }

  void Apply(int32_t x, int32_t y) {
    if (m_Paint == Paint::kSet) {
      m_Image.Store(x, y, m_Color);
      return;
    }
    P pixel = m_Image.Load(x, y);
    switch (m_Paint) {
      case Paint::kXor:
        XorInto(pixel, m_Color);
        break;
      case Paint::kComposite:
        if constexpr (HasCompositeOver<P>::value) {
          zc_typed::CompositeOver(pixel, m_Color);
        } else {
          pixel = m_Color;
        }
        break;
      case Paint::kCompositeOpacity:
        if constexpr (HasCompositeOverOpacity<P>::value) {
          zc_typed::CompositeOverOpacity(pixel, m_Color, m_Opacity);
        } else {
          pixel = m_Color;
        }
        break;
      case Paint::kSet:
        break;
    }
    m_Image.Store(x, y, pixel);
  }

  void PaintAt(int32_t x, int32_t y) {
    if (Claim(x, y)) Apply(x, y);
  }

  // The pixels of row y from x0 to x1 (both inside the image).
  void PaintRun(int32_t y, int32_t x0, int32_t x1) {
    if (m_Mask == nullptr && m_Paint == Paint::kSet) {
      const auto row = m_Image.RowAt(y);
      for (int32_t x = x0; x <= x1; ++x) row.Store(x, m_Color);
      return;
    }
    for (int32_t x = x0; x <= x1; ++x) PaintAt(x, y);
  }

 private:
  Access m_Image;
  P m_Color;
  Paint m_Paint;
  ZcImage* m_Mask;
  float m_Opacity;
  int32_t m_MaskWidth = 0;
  int32_t m_MaskHeight = 0;
};


template <typename Access>
void FillRegion(const Access& self, const ZcRgbaFloats& color) {
  using P = typename Access::Pixel;
  const ZcRect region = self.Region();
  const int32_t left = std::max(region.left, 0);
  const int32_t top = std::max(region.top, 0);
  const int32_t right = std::min(region.right, self.Width() - 1);
  const int32_t bottom = std::min(region.bottom, self.Height() - 1);
  const bool zero = color.red == 0.0f && color.green == 0.0f && color.blue == 0.0f && color.alpha == 0.0f;
  if (zero && left == 0 && top == 0 && right == self.Width() - 1 && bottom == self.Height() - 1) {
    self.Image().Clear();
    return;
  }
  if (!self.HasPixels() || left > right || top > bottom) return;
  Painter<Access> painter(self, NativeColor<P>(self.Image(), color), zc_aliased::Paint::kSet, nullptr);
  for (int32_t y = top; y <= bottom; ++y) painter.PaintRun(y, left, right);
  self.Changed();
}

template <typename Access>
void FillRectAliased(const Access& self, const ZcRect& rect, const ZcRgbaFloats& color, int32_t filled, uint8_t mode,
                     ZcImage* mask) {
  using P = typename Access::Pixel;
  const ZcRect region = self.Region();
  if (!self.HasPixels()) return;
  const int32_t left = std::max({rect.left, region.left, 0});
  const int32_t top = std::max({rect.top, region.top, 0});
  const int32_t right = std::min({rect.right, region.right, self.Width() - 1});
  const int32_t bottom = std::min({rect.bottom, region.bottom, self.Height() - 1});
  Paint paint = mode == 1 ? Paint::kXor : (mode == 2 ? Paint::kComposite : Paint::kSet);
  // A translucent colour filled into an image without alpha is blended at
  // the colour's alpha; CompositeOver would copy it or ignore the image.
  if (filled != 0 && paint == Paint::kComposite && !self.Image().HasAlphaChannel() &&
      (color.alpha < 0.99999f || color.alpha > 1.00001f)) {
    paint = Paint::kCompositeOpacity;
  }
  Painter<Access> painter(self, NativeColor<P>(self.Image(), color), paint, mask, color.alpha);
  if (filled != 0) {
    for (int32_t y = top; y <= bottom; ++y) painter.PaintRun(y, left, right);
  } else {
    if (top <= rect.top && rect.top <= bottom) painter.PaintRun(rect.top, left, right);
    if (top <= rect.bottom && rect.bottom <= bottom) painter.PaintRun(rect.bottom, left, right);
    if (left <= rect.left && rect.left <= right) {
      for (int32_t y = top; y <= bottom; ++y) painter.PaintAt(rect.left, y);
    }
    if (left <= rect.right && rect.right <= right) {
      for (int32_t y = top; y <= bottom; ++y) painter.PaintAt(rect.right, y);
    }
  }
  self.Changed();
}

template <typename Access>
void DrawLineAliased(const Access& self, const ZcPoint& from, const ZcPoint& to, const ZcRgbaFloats& color,
                     bool exclusiveOr, ZcImage* mask, int32_t dashLength) {
  using P = typename Access::Pixel;
  const ZcRect region = self.Region();
  if (!self.HasPixels()) return;
  const int32_t left = std::max({std::min(from.x, to.x), region.left, 0});
  const int32_t top = std::max({std::min(from.y, to.y), region.top, 0});
  const int32_t right = std::min({std::max(from.x, to.x), region.right, self.Width() - 1});
  const int32_t bottom = std::min({std::max(from.y, to.y), region.bottom, self.Height() - 1});
  const int64_t dx = static_cast<int64_t>(to.x) - from.x;
  const int64_t dy = static_cast<int64_t>(to.y) - from.y;
  Painter<Access> painter(self, NativeColor<P>(self.Image(), color),
                                 exclusiveOr ? Paint::kXor : Paint::kSet, mask);
  // The dash counter and length are 16-bit signed numbers; the counter wraps.
  const int32_t dash = static_cast<int16_t>(dashLength);
  int16_t counter = 0;
  auto candidate = [&](int32_t x, int32_t y) {
    if (dash != 0) {
      const int32_t count = counter;
      counter = static_cast<int16_t>(counter + 1);
      if ((count / dash) % 2 == 0) return;
    }
    painter.PaintAt(x, y);
  };
  if (std::abs(dx) >= std::abs(dy)) {
    const int64_t divisor = dx == 0 ? 1 : dx;
    for (int32_t x = left; x <= right; ++x) {
      const int64_t y = AlongLine(from.y, x - static_cast<int64_t>(from.x), dy, divisor);
      if (y >= top && y <= bottom) candidate(x, static_cast<int32_t>(y));
    }
  } else {
    for (int32_t y = top; y <= bottom; ++y) {
      const int64_t x = AlongLine(from.x, y - static_cast<int64_t>(from.y), dx, dy);
      if (x >= left && x <= right) candidate(static_cast<int32_t>(x), y);
    }
  }
  self.Changed();
}

template <typename Access>
void DrawEllipseAliased(const Access& self, const ZcRect& rect, const ZcRgbaFloats& color, int32_t filled,
                        int32_t exclusiveOr, ZcImage* mask) {
  using P = typename Access::Pixel;
  const ZcRect region = self.Region();
  if (!self.HasPixels()) return;
  // Limited to the image as well as to the region: the region is kept
  // inside the image, but a pixel outside it must never be reached.
  const int32_t left = std::max({rect.left, region.left, 0});
  const int32_t top = std::max({rect.top, region.top, 0});
  const int32_t right = std::min({rect.right, region.right, self.Width() - 1});
  const int32_t bottom = std::min({rect.bottom, region.bottom, self.Height() - 1});
  if (left > right || top > bottom) return;
  const double cx = (static_cast<double>(rect.left) + rect.right) * 0.5;
  const double cy = (static_cast<double>(rect.top) + rect.bottom) * 0.5;
  const double rx = std::max((static_cast<double>(rect.right) - rect.left) * 0.5, 1.0);
  const double ry = std::max((static_cast<double>(rect.bottom) - rect.top) * 0.5, 1.0);
  auto halfWidth = [&](double v) {
    const double t = (v - cy) / ry;
    return rx * std::sqrt(std::max(0.0, 1.0 - t * t));
  };
  const int64_t sum = static_cast<int64_t>(rect.left) + rect.right;
  auto mirror = [&](int64_t v) { return std::min(sum - v, v - 1); };
  Painter<Access> painter(self, NativeColor<P>(self.Image(), color),
                                 exclusiveOr != 0 ? Paint::kXor : Paint::kSet, mask);
  // A run from a to b, in that direction, over the columns inside the area.
  auto run = [&](int32_t y, int64_t a, int64_t b) {
    const int64_t step = a <= b ? 1 : -1;
    const int64_t first = step > 0 ? std::max<int64_t>(a, left) : std::min<int64_t>(a, right);
    const int64_t last = step > 0 ? std::min<int64_t>(b, right) : std::max<int64_t>(b, left);
    if ((last - first) * step < 0) return;
    for (int64_t v = first;; v += step) {
      painter.PaintAt(static_cast<int32_t>(v), y);
      if (v == last) break;
    }
  };
  int64_t previous = top == rect.top ? static_cast<int64_t>(cx) : static_cast<int64_t>(cx + halfWidth(top - 1.0));
  for (int32_t y = top; y <= bottom; ++y) {
    const int64_t end =
        y == rect.bottom ? static_cast<int64_t>(cx) : static_cast<int64_t>(cx + halfWidth(y + 0.5) + 0.5);
    if (filled != 0) {
      run(y, mirror(end), end);
    } else {
      run(y, previous, end);
      run(y, mirror(previous), mirror(end));
    }
    previous = end;
  }
  self.Changed();
}

template <typename Access>
void MatteRect(const Access& self, const ZcRgbaFloats& color, const ZcRect* rect) {
  using P = typename Access::Pixel;
  if constexpr (HasCompositeOver<P>::value) {
    if (!self.HasPixels()) return;
    // A given rectangle is limited to the image: pixels outside it do not exist.
    ZcRect area(0, 0, self.Width() - 1, self.Height() - 1);
    if (rect != nullptr) area.IntersectWith(*rect);
    if (area.IsEmpty()) return;
    const P background = NativeColor<P>(self.Image(), color);
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      for (int32_t x = area.left; x <= area.right; ++x) {
        P out = background;
        zc_typed::CompositeOver(out, self.Load(x, y));
        self.Store(x, y, out);
      }
    }
    self.Changed();
  } else {
    // A pixel without alpha covers any colour: nothing changes.
    (void)color;
    (void)rect;
  }
}

template <typename Access>
void Deinterlace(const Access& self, bool field, uint8_t mode) {
  using P = typename Access::Pixel;
  using Traits = typename Access::Traits;
  if (self.Height() < 2 || !self.HasPixels()) return;
  // The smooth weight 1/6 from a smooth kernel's values at 1.5 and 0.5, and
  // the cubic weight k(1.5) / (k(1.5) + k(0.5)) = -1/8.
  const float smooth = static_cast<float>(0.1250019073486328 / (0.1250019073486328 + 0.6250095367431641));
  const float cubic = static_cast<float>(CubicKernel(1.5) / (CubicKernel(1.5) + CubicKernel(0.5)));
  const int32_t last = self.Height() - 1;
  for (int32_t y = field ? 1 : 0; y <= last; y += 2) {
    const int32_t above = y > 0 ? y - 1 : y + 1;
    const int32_t below = y < last ? y + 1 : y - 1;
    const int32_t farAbove = above - 2 >= 0 ? above - 2 : above;
    const int32_t farBelow = below + 2 <= last ? below + 2 : below;
    for (int32_t x = 0; x < self.Width(); ++x) {
      const P a = self.Load(x, above);
      P out = a;
      switch (mode) {
        case 1:
          out = Mix(a, self.Load(x, below), 0.5f);
          break;
        case 2:
        case 3: {
          const float w = mode == 2 ? smooth : cubic;
          out = Mix(Mix(a, self.Load(x, farAbove), w), Mix(self.Load(x, below), self.Load(x, farBelow), w), 0.5f);
          break;
        }
        case 4: {
          // An index is no colour to mix: the row above stays.
          if constexpr (Traits::kPixelType == ZcFourCC("IndC")) break;
          const zc_typed::ColourSteps<P> steps(self.Image());
          const ZcRgba32Pixel four[4] = {steps.ToRgba32(self.Load(x, farAbove)), steps.ToRgba32(a),
                                         steps.ToRgba32(self.Load(x, below)), steps.ToRgba32(self.Load(x, farBelow))};
          ZcRgba32Pixel mixed;
          KernelInterpolate4Rgba32(mixed, four, 0.5);
          steps.FromRgba32(out, mixed);
          break;
        }
        default:
          break;
      }
      self.Store(x, y, out);
    }
  }
  self.Changed();
}

template <typename Access>
void MergeFieldRows(const Access& self, ZcImage* source, bool field) {
  using P = typename Access::Pixel;
  if (source == nullptr || !self.HasPixels()) return;
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source->GetSize(sourceWidth, sourceHeight);
  const int32_t columns = std::min(self.Width(), sourceWidth);
  const int32_t rows = std::min(self.Height(), sourceHeight);
  bool readable = true;
  const Access same = Access::Derived(source, readable);
  if (!readable) return;
  // A typed image of this pixel type gives its stored pixels to an image
  // that keeps them elsewhere (tiles) too: deep words do not survive the
  // float exchange form.
  const ZcTypedImage<P>* const typed = same ? nullptr : dynamic_cast<const ZcTypedImage<P>*>(source);
  if (typed != nullptr && typed->pixels == nullptr) return;
  const zc_typed::ColourSteps<P> steps(self.Image());
  for (int32_t y = field ? 1 : 0; y < rows; y += 2) {
    if (same) {
      self.RowAt(y).MoveFrom(same.RowAt(y), 0, 0, columns);
    } else if (typed != nullptr) {
      const auto row = self.RowAt(y);
      for (int32_t x = 0; x < columns; ++x) row.Store(x, typed->Load(x, y));
    } else {
      const auto row = self.RowAt(y);
      for (int32_t x = 0; x < columns; ++x) {
        P pixel{};
        steps.FromRgbaFloats(pixel, source->GetPixelRgbaFloats(x, y));
        row.Store(x, pixel);
      }
    }
  }
  self.Changed();
}

}  // namespace zc_aliased

template <typename P>
void ZcTypedImage<P>::MatteRect(const ZcRgbaFloats& color, const ZcRect* rect) {
  zc_aliased::MatteRect(zc_typed::BlockAccess<P>(this), color, rect);
}

template <typename P>
void ZcTypedImage<P>::Deinterlace(bool field, uint8_t mode) {
  zc_aliased::Deinterlace(zc_typed::BlockAccess<P>(this), field, mode);
}

template <typename P>
void ZcTypedImage<P>::MergeFieldRows(ZcImage* source, bool field) {
  zc_aliased::MergeFieldRows(zc_typed::BlockAccess<P>(this), source, field);
}

template <typename P>
void ZcTypedImage<P>::FillRegion(const ZcRgbaFloats& color) {
  zc_aliased::FillRegion(zc_typed::BlockAccess<P>(this), color);
}

template <typename P>
void ZcTypedImage<P>::FillRectAliased(const ZcRect& rect, const ZcRgbaFloats& color, int32_t filled, uint8_t mode,
                                      ZcImage* mask) {
  zc_aliased::FillRectAliased(zc_typed::BlockAccess<P>(this), rect, color, filled, mode, mask);
}

template <typename P>
void ZcTypedImage<P>::DrawLineAliased(const ZcPoint& from, const ZcPoint& to, const ZcRgbaFloats& color,
                                      int32_t /*reserved*/, bool exclusiveOr, ZcImage* mask, int32_t dashLength) {
  zc_aliased::DrawLineAliased(zc_typed::BlockAccess<P>(this), from, to, color, exclusiveOr, mask, dashLength);
}

template <typename P>
void ZcTypedImage<P>::DrawEllipseAliased(const ZcRect& rect, const ZcRgbaFloats& color, int32_t filled,
                                         int32_t exclusiveOr, ZcImage* mask) {
  zc_aliased::DrawEllipseAliased(zc_typed::BlockAccess<P>(this), rect, color, filled, exclusiveOr, mask);
}
