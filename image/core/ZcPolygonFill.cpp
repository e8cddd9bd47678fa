#include "image/core/ZcPolygonFill.h"

#include "image/core/ZcImageMakers.h"

namespace {

// Paints through the 8-bit exchange interface: XOR flips blue, green and red
// and keeps the pixel's alpha; the soft fill composites at the opacity.
class InterfacePainter {
 public:
  static constexpr bool kBlends = true;

  InterfacePainter(ZcImage& image, const ZcRgba32Pixel& colour, bool xorMode)
      : m_Image(image), m_Colour(colour), m_Xor(xorMode) {}

  void Paint(int32_t x, int32_t y) {
    if (!m_Xor) {
      Set(x, y);
      return;
    }
    ZcRgba32Pixel pixel = m_Image.GetPixelRgba32(x, y);
    pixel.blue ^= m_Colour.blue;
    pixel.green ^= m_Colour.green;
    pixel.red ^= m_Colour.red;
    m_Image.PutPixelRgba32(pixel, x, y);
  }
  void Set(int32_t x, int32_t y) { m_Image.PutPixelRgba32(m_Colour, x, y); }
  void Blend(int32_t x, int32_t y, float opacity) {
    ZcRgba32Pixel pixel = m_Image.GetPixelRgba32(x, y);
    pixel.CompositeOverOpacity(m_Colour, opacity);
    m_Image.PutPixelRgba32(pixel, x, y);
  }

 private:
  ZcImage& m_Image;
  ZcRgba32Pixel m_Colour;
  bool m_Xor;
};

}  // namespace

void ZcImage::FillPolygonAA(const std::vector<ZcDPoint2d>& points, const ZcRgbaFloats& colour, bool fill,
                            bool xorMode, bool continueLine, bool clampToImage, bool closed, int16_t dashLength,
                            float softness, ZcImage* mask, const ZcRect* clip) {
  if (points.empty()) return;
  ZcRgba32Pixel native;
  native.FromRgbaFloats(colour);
  InterfacePainter painter(*this, native, xorMode);
  const zc_polygon::OutlineOptions options{continueLine, clampToImage, closed, dashLength};
  // The crossing counts live in an alpha-only image, made through the maker
  // table because the typed images sit above this library.
  auto makeCounts = [](int32_t width, int32_t height) {
    return MakeImage(ZcString("ZcImageAlphaByte"), width, height);
  };
  zc_polygon::DrawPolygon(zc_polygon::DoublePoints{points}, zc_polygon::DrawingWindow(*this, clip), m_Width,
                          m_Height, fill, options, softness, mask, makeCounts, painter);
}
