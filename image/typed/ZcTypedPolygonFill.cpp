// FillPolygonAATyped of the typed images: the shared polygon drawing over
// the native pixels. What differs between the pixel types is the rule
// below: the native colour, its XOR and the soft fill's pixel.

#include <algorithm>

#include "image/core/ZcPolygonFill.h"
#include "image/typed/ZcTypedImage.h"

namespace {

// trunc(scale * value) limited to 0..maximum.
int32_t TruncLimited(double value, int32_t maximum) { return std::clamp(TruncToInt32(value), 0, maximum); }

// The grey of a colour: the sum of its channels times a third of the range.
int32_t GreyOf(const ZcRgbaFloats& colour, double third, int32_t maximum) {
  const float sum = colour.red + colour.green + colour.blue;
  return TruncLimited(static_cast<double>(sum) * third, maximum);
}

// kBuilt false: the type has no polygon drawing of its own yet.
template <typename P>
struct PolygonRule {
  static constexpr bool kBuilt = false;
  static constexpr bool kBlends = false;
  static P Native(const ZcRgbaFloats&) { return P(); }
  static void Xor(P&, const P&) {}
  static void Blend(P&, const P&, float) {}
};

template <>
struct PolygonRule<ZcRgba32Pixel> {
  static constexpr bool kBuilt = true;
  static constexpr bool kBlends = true;
  static ZcRgba32Pixel Native(const ZcRgbaFloats& colour) {
    ZcRgba32Pixel pixel;
    pixel.FromRgbaFloats(colour);
    return pixel;
  }
  static void Xor(ZcRgba32Pixel& pixel, const ZcRgba32Pixel& colour) {
    pixel.blue ^= colour.blue;
    pixel.green ^= colour.green;
    pixel.red ^= colour.red;
  }
  static void Blend(ZcRgba32Pixel& pixel, const ZcRgba32Pixel& colour, float opacity) {
    pixel.CompositeOverOpacity(colour, opacity);
  }
};

// Truncated without a rounding term: (1.0, 0.5, 0.0) gives green 127.
template <>
struct PolygonRule<ZcRgb24Pixel> {
  static constexpr bool kBuilt = true;
  static constexpr bool kBlends = true;
  static ZcRgb24Pixel Native(const ZcRgbaFloats& colour) {
    ZcRgb24Pixel pixel;
    pixel.red = static_cast<uint8_t>(TruncLimited(255.0 * colour.red, 255));
    pixel.green = static_cast<uint8_t>(TruncLimited(255.0 * colour.green, 255));
    pixel.blue = static_cast<uint8_t>(TruncLimited(255.0 * colour.blue, 255));
    return pixel;
  }
  static void Xor(ZcRgb24Pixel& pixel, const ZcRgb24Pixel& colour) {
    pixel.blue ^= colour.blue;
    pixel.green ^= colour.green;
    pixel.red ^= colour.red;
  }
  static void Blend(ZcRgb24Pixel& pixel, const ZcRgb24Pixel& colour, float opacity) {
    pixel.CompositeOverOpacity(colour, opacity);
  }
};

template <>
struct PolygonRule<ZcGrayA16Pixel> {
  static constexpr bool kBuilt = true;
  static constexpr bool kBlends = true;
  static ZcGrayA16Pixel Native(const ZcRgbaFloats& colour) {
    ZcGrayA16Pixel pixel;
    pixel.grey = static_cast<uint8_t>(GreyOf(colour, 85.0, 255));
    pixel.alpha = static_cast<uint8_t>(TruncLimited(255.0 * colour.alpha, 255));
    return pixel;
  }
  static void Xor(ZcGrayA16Pixel& pixel, const ZcGrayA16Pixel& colour) {
    pixel.grey ^= colour.grey;
    pixel.alpha ^= colour.alpha;
  }
  static void Blend(ZcGrayA16Pixel& pixel, const ZcGrayA16Pixel& colour, float opacity) {
    pixel.CompositeOverOpacity(colour, opacity);
  }
};

// The grey types without alpha take the colour whole: a soft fill is flat.
template <>
struct PolygonRule<ZcGray8Pixel> {
  static constexpr bool kBuilt = true;
  static constexpr bool kBlends = false;
  static ZcGray8Pixel Native(const ZcRgbaFloats& colour) {
    ZcGray8Pixel pixel;
    pixel.grey = static_cast<uint8_t>(GreyOf(colour, 85.0, 255));
    return pixel;
  }
  static void Xor(ZcGray8Pixel& pixel, const ZcGray8Pixel& colour) { pixel.grey ^= colour.grey; }
  static void Blend(ZcGray8Pixel& pixel, const ZcGray8Pixel& colour, float) { pixel = colour; }
};

template <>
struct PolygonRule<ZcGray16Pixel> {
  static constexpr bool kBuilt = true;
  static constexpr bool kBlends = false;
  static ZcGray16Pixel Native(const ZcRgbaFloats& colour) {
    ZcGray16Pixel pixel;
    pixel.grey = static_cast<uint16_t>(GreyOf(colour, 21845.0, 65535));
    return pixel;
  }
  static void Xor(ZcGray16Pixel& pixel, const ZcGray16Pixel& colour) { pixel.grey ^= colour.grey; }
  static void Blend(ZcGray16Pixel& pixel, const ZcGray16Pixel& colour, float) { pixel = colour; }
};

// Writes the native pixels of the image straight into its rows.
template <typename P>
class NativePainter {
 public:
  using Rule = PolygonRule<P>;
  static constexpr bool kBlends = Rule::kBlends;

  NativePainter(ZcTypedImage<P>& image, const P& colour, bool xorMode)
      : m_Image(image), m_Colour(colour), m_Xor(xorMode) {}

  void Paint(int32_t x, int32_t y) {
    if (!m_Xor) {
      Set(x, y);
      return;
    }
    P pixel = m_Image.Load(x, y);
    Rule::Xor(pixel, m_Colour);
    m_Image.Store(x, y, pixel);
  }
  void Set(int32_t x, int32_t y) { m_Image.Store(x, y, m_Colour); }
  void Blend(int32_t x, int32_t y, float opacity) {
    P pixel = m_Image.Load(x, y);
    Rule::Blend(pixel, m_Colour, opacity);
    m_Image.Store(x, y, pixel);
  }

 private:
  ZcTypedImage<P>& m_Image;
  P m_Colour;
  bool m_Xor;
};

}  // namespace

template <typename P>
void ZcTypedImage<P>::FillPolygonAATyped(uint32_t count, const ZcPoint* points, const ZcRgbaFloats& colour, bool fill,
                                         bool xorMode, bool continueLine, bool clampToImage, bool closed,
                                         int16_t dashLength, float softness, ZcImage* mask, const ZcRect* clip) {
  if constexpr (!PolygonRule<P>::kBuilt) {
    ZcNotImplemented();
  } else {
    if (count == 0 || points == nullptr || pixels == nullptr) return;
    NativePainter<P> painter(*this, PolygonRule<P>::Native(colour), xorMode);
    const zc_polygon::OutlineOptions options{continueLine, clampToImage, closed, dashLength};
    auto makeCounts = [](int32_t width, int32_t height) -> ZcImage* {
      return new ZcTypedImage<ZcAlpha8Pixel>(width, height);
    };
    zc_polygon::DrawPolygon(zc_polygon::IntegerPoints{points, count}, zc_polygon::DrawingWindow(*this, clip),
                            m_Width, m_Height, fill, options, softness, mask, makeCounts, painter);
    MarkPixelsChanged();
  }
}

template void ZcTypedImage<ZcRgba32Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                              bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                              const ZcRect*);
template void ZcTypedImage<ZcRgb24Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                             bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                             const ZcRect*);
template void ZcTypedImage<ZcGray8Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                             bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                             const ZcRect*);
template void ZcTypedImage<ZcGray16Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                              bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                              const ZcRect*);
template void ZcTypedImage<ZcGrayA16Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                               bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                               const ZcRect*);
template void ZcTypedImage<ZcAlpha8Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                              bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                              const ZcRect*);
