#include "codecs/common/ZcCodecWriting.h"

#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcRgbaFloats.h"
#include "image/core/ZcImage.h"

ZcPtr<ZcImage> CopyOverWhite(ZcImage& image) {
  ZcPtr<ZcImage> copy = ZcPtr<ZcImage>::Adopt(image.CloneImage(false, 0, 0));
  if (!copy || copy->GetPixelBase() == nullptr) return nullptr;
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  copy->FillRegion(ZcRgbaFloats{1.0f, 1.0f, 1.0f, 1.0f});
  copy->CompositeImage(&image, ZcRect(0, 0, width - 1, height - 1), ZcPoint(0, 0), 1.0f, nullptr);
  return copy;
}
