#pragma once
// Payloads that carry images: one image to show or print, and a list of
// images (read by printing, sent by nobody in this program).

#include "foundation/ZcEventData.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"

// The message panel's kind icon, the viewed image, the image to print, raw
// previews. The payload keeps its image alive while it lives.
class ZcImageEventData : public ZcEventData {
 public:
  // The image may be null; the name starts empty and fit true.
  explicit ZcImageEventData(const ZcPtr<ZcImage>& i = ZcPtr<ZcImage>(), bool finalValue = true)
      : ZcEventData(finalValue), image(i) {}
  ZcString GetClassName() const override;

  ZcPtr<ZcImage> image;
  ZcString name;
  // Whether a window that follows its image's size fits the image.
  bool fit = true;
};

class ZcImageListEventData : public ZcEventData {
 public:
  explicit ZcImageListEventData(const ZcPtr<ZcImageList>& l = ZcPtr<ZcImageList>(), bool finalValue = true)
      : ZcEventData(finalValue), list(l) {}
  ZcString GetClassName() const override;

  ZcPtr<ZcImageList> list;
};
