#pragma once
// ZcDepthMap: the image of depth-map files, a depth image under a class name
// of its own. Code that compares type names so never takes a depth map and
// a plain depth image for one type: between them depths travel as floats.
// No creator is registered under its name; the depth-map codec makes it.

#include <cstdint>

#include "foundation/ZcString.h"
#include "image/typed/ZcTypedImage.h"

class ZcDepthMap : public ZcTypedImage<ZcDepthFloat> {
 public:
  // Pixels of its own, zero-filled.
  ZcDepthMap(int32_t width, int32_t height) : ZcTypedImage<ZcDepthFloat>(width, height, 0, nullptr) {}

  // "ZcDepthMap", which the codec names as the class it makes. (GetClassName,
  // the stream's virtual, answers the same through the type name.)
  static ZcString ClassName() { return ZcString("ZcDepthMap"); }

  // A depth map of the size asked (0 keeps this one's), holding this one's
  // contents and attributes when `withPixels` is set; a new one keeps the
  // attributes of a new image. Null after the alert when it cannot have its
  // pixels.
  ZcImage* CloneImage(bool withPixels, int32_t width, int32_t height) override;
  // The clone with the pixels, at this size.
  ZcImage* DuplicateOffscreen() override { return CloneImage(true, 0, 0); }

 protected:
  ZcString RuntimeClassName() const override { return ClassName(); }
};
