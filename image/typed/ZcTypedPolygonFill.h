#pragma once
// The polygon drawing over the native pixels, for every storage behind the
// operations' seam (ZcPixelAccess.h): the native colour and its XOR are
// those of the aliased drawing; what differs between the pixel types here is
// the soft fill's pixel rule below.

#include "image/core/ZcPolygonFill.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageAliased.h"

namespace zc_polyfill {


// The soft fill's pixel: the types with alpha, the colours without it and
// the float grey composite the native colour at the opacity (the alpha-only
// image by its union; 48 bits trunc(t c + (1 - t) p), the float grey by
// mixing); Gray8, Gray16 and the 1-bit image take it whole, so their soft
// fill is flat. Every pixel type names its rule: drawing a polygon on a type
// without one does not compile.
template <typename P>
struct PolygonRule;
template <typename P>
struct BlendingRule {
  static constexpr bool kBlends = true;
  static void Blend(P& pixel, const P& colour, float opacity) {
    zc_typed::CompositeOverOpacity(pixel, colour, opacity);
  }
};
template <typename P>
struct SettingRule {
  static constexpr bool kBlends = false;
};
template <>
struct PolygonRule<ZcRgba32Pixel> : BlendingRule<ZcRgba32Pixel> {};
template <>
struct PolygonRule<ZcRgb24Pixel> : BlendingRule<ZcRgb24Pixel> {};
template <>
struct PolygonRule<ZcGrayA16Pixel> : BlendingRule<ZcGrayA16Pixel> {};
// Coverage adds up by the alpha-only union at the opacity.
template <>
struct PolygonRule<ZcAlpha8Pixel> : BlendingRule<ZcAlpha8Pixel> {};
template <>
struct PolygonRule<ZcRgb48Pixel> : BlendingRule<ZcRgb48Pixel> {};
template <>
struct PolygonRule<ZcRgba64Pixel> : BlendingRule<ZcRgba64Pixel> {};
template <>
struct PolygonRule<ZcRgbaFloats> : BlendingRule<ZcRgbaFloats> {};
template <>
struct PolygonRule<ZcGray32Pixel> : BlendingRule<ZcGray32Pixel> {};
template <>
struct PolygonRule<ZcGrayA64Pixel> : BlendingRule<ZcGrayA64Pixel> {};
template <>
struct PolygonRule<ZcGrayA32Pixel> : BlendingRule<ZcGrayA32Pixel> {};
// The inks composite at the opacity by the CMYK types' own rules; their
// exclusive-or flips every byte, alpha included.
template <>
struct PolygonRule<ZcCmyk32Pixel> : BlendingRule<ZcCmyk32Pixel> {};
template <>
struct PolygonRule<ZcCmykaBytes> : BlendingRule<ZcCmykaBytes> {};
template <>
struct PolygonRule<ZcCmyk64> : BlendingRule<ZcCmyk64> {};
// Vectors add the colour's vector times the opacity; a depth keeps the
// nearer of the two at any opacity. The fixed pair's exclusive-or works
// on its four bytes, the floats' subtracts and the depth's divides.
template <>
struct PolygonRule<ZcXyFixed> : BlendingRule<ZcXyFixed> {};
template <>
struct PolygonRule<ZcXyFloats> : BlendingRule<ZcXyFloats> {};
template <>
struct PolygonRule<ZcDepthFloat> : BlendingRule<ZcDepthFloat> {};
// A bit cannot be partly painted: every inside pixel takes the colour's bit.
template <>
struct PolygonRule<ZcGray1Pixel> : SettingRule<ZcGray1Pixel> {};
template <>
struct PolygonRule<ZcGray8Pixel> : SettingRule<ZcGray8Pixel> {};
template <>
struct PolygonRule<ZcGray16Pixel> : SettingRule<ZcGray16Pixel> {};

// Writes the native pixels of the image behind an access.
template <typename Access>
class NativePainter {
 public:
  using P = typename Access::Pixel;
  using Rule = PolygonRule<P>;
  static constexpr bool kBlends = Rule::kBlends;

  NativePainter(const Access& image, const P& colour, bool xorMode)
      : m_Image(image), m_Colour(colour), m_Xor(xorMode) {}

  void Paint(int32_t x, int32_t y) {
    if (!m_Xor) {
      Set(x, y);
      return;
    }
    P pixel = m_Image.Load(x, y);
    zc_aliased::XorInto(pixel, m_Colour);
    m_Image.Store(x, y, pixel);
  }
  void Set(int32_t x, int32_t y) { m_Image.Store(x, y, m_Colour); }
  void Blend(int32_t x, int32_t y, float opacity) {
    P pixel = m_Image.Load(x, y);
    Rule::Blend(pixel, m_Colour, opacity);
    m_Image.Store(x, y, pixel);
  }

 private:
  Access m_Image;
  P m_Colour;
  bool m_Xor;
};


// FillPolygonAATyped of the image behind `self`.
template <typename Access>
void FillPolygon(const Access& self, uint32_t count, const ZcPoint* points, const ZcRgbaFloats& colour, bool fill,
                 bool xorMode, bool continueLine, bool clampToImage, bool closed, int16_t dashLength, float softness,
                 ZcImage* mask, const ZcRect* clip) {
  using P = typename Access::Pixel;
  if (count == 0 || points == nullptr || !self.HasPixels()) return;
  // The native colour is the type's own conversion: Rgba32 rounds, Rgb24
  // truncates ((1.0, 0.5, 0.0) gives green 127), the greys take the sum
  // of the channels times a third of their range.
  NativePainter<Access> painter(self, zc_aliased::NativeColor<P>(self.Image(), colour), xorMode);
  const zc_polygon::OutlineOptions options{continueLine, clampToImage, closed, dashLength};
  auto makeCounts = [](int32_t width, int32_t height) -> ZcImage* {
    return new ZcTypedImage<ZcAlpha8Pixel>(width, height);
  };
  zc_polygon::DrawPolygon(zc_polygon::IntegerPoints{points, count}, zc_polygon::DrawingWindow(self.Image(), clip),
                          self.Width(), self.Height(), fill, options, softness, mask, makeCounts, painter);
  self.Changed();
}

}  // namespace zc_polyfill
