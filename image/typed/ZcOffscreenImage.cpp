/*
 * Makes a bitmap section with its device context and wraps both in a typed image, the depth
 * choosing the pixel type.
 */
#include "image/typed/ZcOffscreenImage.h"

#include "foundation/ZcDebug.h"
#include "image/core/ZcOffscreen.h"
#include "image/typed/ZcTypedImage.h"

namespace {

template <typename P>
ZcPtr<ZcImage> WrapSection(int32_t width, int32_t height, int32_t rowBytes, void* bits, HBITMAP bitmap, HDC dc) {
  auto* image = new ZcTypedImage<P>(width, height, bits != nullptr ? rowBytes : 0, bits);
  // The image takes both handles, null ones included; nothing here deletes them afterwards.
  image->AdoptOffscreen(bitmap, dc);
  return ZcPtr<ZcImage>::Adopt(image);
}

}  // namespace

ZcPtr<ZcImage> CreateOffscreenImage(int32_t width, int32_t height, int32_t depth) {
  ZcCheck(depth == 24 || depth == 32);
  if (depth != 24 && depth != 32) return ZcPtr<ZcImage>();
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  void* bits = CreateOffscreenBitmap(width, height, depth, bitmap, dc, nullptr);
  const int64_t rowBytes = OffscreenRowBytes(width, depth);
  // A missing handle is only reported: the call goes on and still returns an image.
  if (dc == nullptr) ZcDebugReport("CreateOffscreen failed on deviceContext", 0);
  if (bitmap == nullptr) ZcDebugReport("CreateOffscreen failed on bitmap", 0);
  // The 64-bit row size is narrowed only when there are bits to walk.
  const int32_t stride = bits != nullptr ? static_cast<int32_t>(rowBytes) : 0;
  if (depth == 32) return WrapSection<ZcRgba32Pixel>(width, height, stride, bits, bitmap, dc);
  return WrapSection<ZcRgb24Pixel>(width, height, stride, bits, bitmap, dc);
}
