#pragma once
// The polygon fill of the index images, one-block and tiled alike. An index
// cannot be partly painted: the soft fill paints every inside pixel whole,
// and the outline and hard fill are the shared polygon code's. The paint
// index is the colour's by the image's colour steps (its palette's nearest
// entry, or the plain image's unsupported step).

#include <cstdint>

#include "image/core/ZcPolygonFill.h"
#include "image/tiled/ZcIndexed8Pixel.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageAliased.h"

namespace zc_index_polygon {

// Writes the paint index, or its exclusive-or with the old index, through
// the access.
template <typename Access>
class IndexPainter {
 public:
  static constexpr bool kBlends = false;

  IndexPainter(const Access& image, ZcIndexed8Pixel paint, bool xorMode)
      : m_Image(image), m_Paint(paint), m_Xor(xorMode) {}

  void Paint(int32_t x, int32_t y) {
    ZcIndexed8Pixel pixel = m_Paint;
    if (m_Xor) pixel.index = static_cast<uint8_t>(m_Image.Load(x, y).index ^ m_Paint.index);
    m_Image.Store(x, y, pixel);
  }
  void Set(int32_t x, int32_t y) { m_Image.Store(x, y, m_Paint); }

 private:
  Access m_Image;
  ZcIndexed8Pixel m_Paint;
  bool m_Xor;
};

template <typename Access>
void FillPolygon(const Access& image, uint32_t count, const ZcPoint* points, const ZcRgbaFloats& colour, bool fill,
                 bool xorMode, bool continueLine, bool clampToImage, bool closed, int16_t dashLength,
                 float softness, ZcImage* mask, const ZcRect* clip) {
  if (count == 0 || points == nullptr || !image.HasPixels()) return;
  IndexPainter<Access> painter(image, zc_aliased::NativeColor<ZcIndexed8Pixel>(image.Image(), colour), xorMode);
  const zc_polygon::OutlineOptions options{continueLine, clampToImage, closed, dashLength};
  auto makeCounts = [](int32_t width, int32_t height) -> ZcImage* {
    return new ZcTypedImage<ZcAlpha8Pixel>(width, height);
  };
  zc_polygon::DrawPolygon(zc_polygon::IntegerPoints{points, count},
                          zc_polygon::DrawingWindow(image.Image(), clip), image.Width(), image.Height(), fill,
                          options, softness, mask, makeCounts, painter);
  image.Changed();
}

}  // namespace zc_index_polygon
