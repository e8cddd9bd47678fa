/*
 * Implements the layered picture list over counted references, so lists can share images and
 * layers; only construction from an image clones pixels.
 */
#include "image/core/ZcImageList.h"

#include "foundation/ZcDebug.h"

ZcImageList::ZcImageList(ZcImage* image) {
  ZcCheck(image != nullptr);
  // Adopt takes over the clone's own count, so the list is its owner.
  if (image != nullptr) sourceImage = ZcPtr<ZcImage>::Adopt(image->CloneImage(true, 0, 0));
}

ZcImage* ZcImageList::GetCurrentImage() const {
  return currentImage.Get() != nullptr ? currentImage.Get() : sourceImage.Get();
}

std::vector<ZcPtr<ZcImageList>> ZcImageList::GetImages() const { return layers; }

ZcImageList* ZcImageList::Duplicate() const {
  auto* copy = new ZcImageList();
  copy->currentImage = currentImage;
  copy->sourceImage = sourceImage;
  copy->name = name;
  copy->opacity = opacity;
  copy->visible = visible;
  copy->position = position;
  // Copies the references only: adding a layer to one list leaves the other alone, but changing a
  // layer's opacity shows in both.
  copy->layers = layers;
  return copy;
}

ZcString ZcImageList::GetClassName() const { return ZcString("ZcImageList"); }

ZcStreamable* ZcImageList::Create() { return new ZcImageList(); }

bool ZcImageList::Register(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcImageList"), &ZcImageList::Create);
  return false;
}

ZcImage* AsImage(ZcStreamable* object) { return dynamic_cast<ZcImage*>(object); }
