/*
 * Makes palette images: by size or over a given buffer, for the class registry, and as copies of
 * an existing one. Both copying methods build their result through NewChecked, so they stop with
 * null before touching an image that got no memory. They then copy the whole palette along with
 * the indices, because an index means a colour only through the palette it came with.
 */
#include "image/tiled/ZcIndexedImage.h"

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "image/tiled/ZcPaletteOperations.h"

// The one instantiation that the header's extern template declaration relies on.
template class ZcPaletteImageOn<ZcTypedIndexedImage, zc_typed::BlockAccess<ZcIndexed8Pixel>>;

namespace {

// A new palette image that has its memory, or null after the alert that
// says why not.
ZcPaletteImage* NewChecked(int32_t width, int32_t height) {
  ZcPtr<ZcPaletteImage> image = ZcPtr<ZcPaletteImage>::Adopt(new ZcPaletteImage(width, height));
  ZcString message;
  if (!image->CheckValid(message)) {
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kImage), message, 1);
    return nullptr;
  }
  ZcPaletteImage* result = image.Get();
  // The smart pointer gives up its reference on return; this added one keeps the image alive and
  // belongs to the caller.
  result->AddRef();
  return result;
}

}  // namespace

ZcIndexedImage<ZcIndexed8Pixel>::ZcIndexedImage(int32_t width, int32_t height, int32_t rowBytesArg, void* buffer)
    : ZcPaletteImageOn(width, height, rowBytesArg, buffer) {}

ZcStreamable* ZcIndexedImage<ZcIndexed8Pixel>::CreateDefault() { return new ZcPaletteImage(1, 1); }

ZcImage* ZcIndexedImage<ZcIndexed8Pixel>::Make(int32_t width, int32_t height, int32_t rowBytesArg, void* buffer) {
  return new ZcPaletteImage(width, height, rowBytesArg, buffer);
}

bool ZcIndexedImage<ZcIndexed8Pixel>::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcImageIndexedColor"), &CreateDefault);
  return false;
}

ZcImage* ZcIndexedImage<ZcIndexed8Pixel>::CloneImage(bool withPixels, int32_t width, int32_t height) {
  // Each side falls back by itself: 0 x 50 asked of a 200 x 100 image gives 200 x 50.
  ZcPaletteImage* clone = NewChecked(width == 0 ? m_Width : width, height == 0 ? m_Height : height);
  if (clone == nullptr) return nullptr;
  clone->m_Palette.CopyAll(m_Palette);
  if (withPixels) clone->CopyContentsFrom(*this);
  return clone;
}

ZcImage* ZcIndexedImage<ZcIndexed8Pixel>::DuplicateOffscreen() {
  ZcPaletteImage* copy = NewChecked(m_Width, m_Height);
  if (copy == nullptr) return nullptr;
  copy->m_Palette.CopyAll(m_Palette);
  copy->CopyContentsFrom(*this);
  copy->TakeResolutionOf(*this);
  copy->SetRegion(GetRegion());
  copy->SetDescription(m_Description);
  copy->SetAuthor(m_Author);
  copy->alphaInUse = alphaInUse;
  return copy;
}
