/*
 * Clones a depth map into its own class, copying contents only once the clone is known to exist.
 */
#include "image/typed/ZcDepthMap.h"

ZcImage* ZcDepthMap::CloneImage(bool withPixels, int32_t width, int32_t height) {
  ZcDepthMap* clone = WithPixelsOrNull(new ZcDepthMap(width == 0 ? m_Width : width, height == 0 ? m_Height : height));
  if (clone != nullptr && withPixels) clone->CopyContentsFrom(*this);
  return clone;
}
