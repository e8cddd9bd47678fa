#include "codecs/common/ZcCodecWriting.h"

#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcRgbaFloats.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/typed/ZcTypedImage.h"

namespace {

// A new picture in bytes of the kind `image` is, `width` x `height`.
ZcPtr<ZcImage> NewTwinInBytes(const ZcImage& image, int32_t width, int32_t height) {
  const bool grey = image.GetPixelFamily() == ZcFourCC("GraB");
  const bool alpha = image.HasAlphaChannel();
  if (grey) {
    if (alpha) return ZcMake<ZcTypedImage<ZcGrayA16Pixel>>(width, height);
    return ZcMake<ZcTypedImage<ZcGray8Pixel>>(width, height);
  }
  if (alpha) return ZcMake<ZcTypedImage<ZcRgba32Pixel>>(width, height);
  return ZcMake<ZcTypedImage<ZcRgb24Pixel>>(width, height);
}

// `backdrop` filled with opaque white and `image` composited over it; null
// when the backdrop has no pixels (its class has shown the alert). A tiled
// backdrop has no block of pixels: its tiles are made as it is painted.
ZcPtr<ZcImage> OverWhite(ZcPtr<ZcImage> backdrop, ZcImage& image) {
  if (!backdrop || (!backdrop->IsTiled() && backdrop->GetPixelBase() == nullptr)) return nullptr;
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  backdrop->FillRegion(ZcRgbaFloats{1.0f, 1.0f, 1.0f, 1.0f});
  backdrop->CompositeImage(&image, ZcRect(0, 0, width - 1, height - 1), ZcPoint(0, 0), 1.0f, nullptr);
  return backdrop;
}

}  // namespace

ZcPtr<ZcImage> PictureInBytes(ZcImage& image) {
  const ZcPixelsInBytes bytes(image);
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  if (!bytes.Narrows() || width < 1 || height < 1) return ZcPtr<ZcImage>(&image);
  ZcPtr<ZcImage> twin = NewTwinInBytes(image, width, height);
  if (twin->GetPixelBase() == nullptr) return nullptr;
  bytes.CopyInto(*twin);
  twin->CopyAttributes(image);
  return twin;
}

ZcPtr<ZcImage> CopyOverWhite(ZcImage& image) {
  return OverWhite(ZcPtr<ZcImage>::Adopt(image.CloneImage(false, 0, 0)), image);
}

ZcPtr<ZcImage> PictureOverWhite(ZcImage& image) {
  if (!image.HasAlphaChannel() || !image.HasTransparency()) return ZcPtr<ZcImage>(&image);
  const uint32_t family = image.GetPixelFamily();
  // A colour or grey picture lays over a copy of its own class; inks over
  // inks replace them, and palette indices and an alpha mask are no
  // colours: those pictures are laid over white in colour.
  const bool ownClass =
      (family == ZcFourCC("Rgba") || family == ZcFourCC("GraB")) && image.GetPixelType() != ZcFourCC("Cmya");
  if (ownClass) return CopyOverWhite(image);
  const ZcPoint size = image.GetSizePoint();
  return OverWhite(ZcMake<ZcTypedImage<ZcRgb24Pixel>>(size.x, size.y), image);
}
