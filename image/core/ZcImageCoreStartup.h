#pragma once
// The image core's start-up step: installs the image services that the
// foundation's codecs use (telling images apart, recording a codec tag) and
// appends the class registration of ZcImageList. It runs after the typed
// images' start-up, so that "ZcImageList" follows their serial names.

#include "foundation/ZcImageServices.h"

// The services the image core installs.
class ZcImageCoreServices : public ZcImageServices {
 public:
  ZcStreamable* AsImage(ZcStreamable* object) override;
  // Records the code as the image's codec tag; a non-image is left alone.
  void SetCodecTag(ZcStreamable* image, const uint32_t& code) override;
};

void ZcImageCoreUnitStartup();
