// ZcImage::FloodSelect: a soft selection grown from a seed through
// neighbouring pixels of similar colour, recorded in a separate mask.

#include <deque>

#include "image/core/ZcImage.h"

namespace {

// The mask value of a selected pixel: 255 for an exact match, falling to 1
// at the tolerance.
uint8_t Closeness(int32_t distance, int32_t tolerance) {
  const int64_t v = static_cast<int64_t>(tolerance - distance) * 255 / tolerance;
  return static_cast<uint8_t>(v < 1 ? 1 : v);
}

}  // namespace

void ZcImage::FloodSelect(const ZcPoint& seed, ZcImage* mask, ZcRgba32Pixel reference, int32_t tolerance) {
  if (mask == nullptr || tolerance <= 0) return;
  if (seed.x < 0 || seed.y < 0 || seed.x >= m_Width || seed.y >= m_Height) return;
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  mask->GetSize(maskWidth, maskHeight);

  // Each pixel enters the list at most once: it is marked before it is
  // appended, and marked pixels are never entered again.
  std::deque<ZcPoint> work;
  work.push_back(seed);
  const auto visit = [&](int32_t x, int32_t y) {
    // Positions the mask does not cover count as marked.
    if (x >= maskWidth || y >= maskHeight) return;
    const int32_t distance = GetPixelRgba32(x, y).ColorDistance(reference);
    if (distance >= tolerance || mask->GetPixelRgba32(x, y).red != 0) return;
    const uint8_t v = Closeness(distance, tolerance);
    ZcRgba32Pixel marked;
    marked.blue = marked.green = marked.red = v;
    marked.alpha = 255;
    mask->PutPixelRgba32(marked, x, y);
    work.push_back(ZcPoint(x, y));
  };
  while (!work.empty()) {
    const ZcPoint p = work.front();
    work.pop_front();
    if (p.x > 0) visit(p.x - 1, p.y);
    if (p.y > 0) visit(p.x, p.y - 1);
    if (p.x < m_Width - 1) visit(p.x + 1, p.y);
    if (p.y < m_Height - 1) visit(p.x, p.y + 1);
  }
}
