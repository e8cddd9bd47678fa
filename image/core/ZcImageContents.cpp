// The whole-image copies and the paired resampling, written once over the
// per-type CopyRect, CompositeImage and ResampleRect.

#include "foundation/ZcDebug.h"
#include "image/core/ZcImage.h"

// This image takes sourceA and secondTarget takes sourceB, with the same rectangles, mode and
// clip, so the two results cover the same area.
void ZcImage::ResamplePair(ZcImage& sourceA, ZcImage& secondTarget, ZcImage& sourceB, const ZcRect& sourceRect,
                           const ZcRect& targetRect, uint8_t mode, const ZcRect* clip) {
  ResampleRect(sourceA, sourceRect, targetRect, mode, clip);
  secondTarget.ResampleRect(sourceB, sourceRect, targetRect, mode, clip);
}

void ZcImage::CopyContentsFrom(ZcImage& from) {
  // Limits the copy to the area both images have. Rectangle edges are inclusive, so widths of 100
  // and 80 give a right edge of 79.
  const int32_t width = m_Width < from.m_Width ? m_Width : from.m_Width;
  const int32_t height = m_Height < from.m_Height ? m_Height : from.m_Height;
  CopyRect(from, ZcRect(0, 0, width - 1, height - 1), ZcPoint(0, 0), nullptr);
  CopyAttributes(from);
}

void ZcImage::CopyImage(ZcImage* from) {
  ZcCheck(from != nullptr);
  if (from == nullptr) return;
  CompositeImage(from, ZcRect(0, 0, from->m_Width - 1, from->m_Height - 1), ZcPoint(0, 0), 1.0f, nullptr);
}
