#include "image/tiled/ZcTypedIndexedImage.h"

#include "image/core/ZcPolygonFill.h"
#include "image/typed/ZcTypedImageDefinitions.h"

namespace {

// Writes the paint index, or its exclusive-or with the old index, straight
// into the rows.
class IndexPainter {
 public:
  static constexpr bool kBlends = false;

  IndexPainter(ZcTypedIndexedImage& image, ZcIndexed8Pixel paint, bool xorMode)
      : m_Image(image), m_Paint(paint), m_Xor(xorMode) {}

  void Paint(int32_t x, int32_t y) {
    ZcIndexed8Pixel pixel = m_Paint;
    if (m_Xor) pixel.index = static_cast<uint8_t>(m_Image.Load(x, y).index ^ m_Paint.index);
    m_Image.Store(x, y, pixel);
  }
  void Set(int32_t x, int32_t y) { m_Image.Store(x, y, m_Paint); }

 private:
  ZcTypedIndexedImage& m_Image;
  ZcIndexed8Pixel m_Paint;
  bool m_Xor;
};

}  // namespace

template <>
ZcTypedImage<ZcIndexed8Pixel>* ZcTypedImage<ZcIndexed8Pixel>::SameType(ZcImage& source) {
  return zc_typed::Readable<ZcIndexed8Pixel>(&source);
}

template <>
void ZcTypedImage<ZcIndexed8Pixel>::FillPolygonAATyped(uint32_t count, const ZcPoint* points,
                                                       const ZcRgbaFloats& colour, bool fill, bool xorMode,
                                                       bool continueLine, bool clampToImage, bool closed,
                                                       int16_t dashLength, float softness, ZcImage* mask,
                                                       const ZcRect* clip) {
  if (count == 0 || points == nullptr || pixels == nullptr) return;
  IndexPainter painter(*this, zc_aliased::NativeColor<ZcIndexed8Pixel>(*this, colour), xorMode);
  const zc_polygon::OutlineOptions options{continueLine, clampToImage, closed, dashLength};
  auto makeCounts = [](int32_t width, int32_t height) -> ZcImage* {
    return new ZcTypedImage<ZcAlpha8Pixel>(width, height);
  };
  zc_polygon::DrawPolygon(zc_polygon::IntegerPoints{points, count}, zc_polygon::DrawingWindow(*this, clip), m_Width,
                          m_Height, fill, options, softness, mask, makeCounts, painter);
  MarkPixelsChanged();
}

template class ZcTypedImage<ZcIndexed8Pixel>;
