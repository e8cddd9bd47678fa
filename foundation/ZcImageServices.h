#pragma once
// What the foundation needs of the image model above it: telling whether an
// object a codec read is an image, and recording in such an image the file
// code of the format it came from (its codec tag).
//
// The image model installs its implementation at start-up, so the dependency
// still points down. Until then nothing counts as an image.

#include <cstdint>

#include "foundation/ZcStreamable.h"

class ZcImageServices {
 public:
  virtual ~ZcImageServices() = default;
  // The object when it is an image (its class is the image class or derives
  // from it), else null; null gives null.
  virtual ZcStreamable* AsImage(ZcStreamable* object) = 0;
  // Stores the code in the image's codec-tag field; nothing else changes.
  virtual void SetCodecTag(ZcStreamable* image, const uint32_t& code) = 0;
};

// The services used while the image model has installed none.
class ZcDefaultImageServices : public ZcImageServices {
 public:
  ZcStreamable* AsImage(ZcStreamable* /*object*/) override { return nullptr; }
  void SetCodecTag(ZcStreamable* /*image*/, const uint32_t& /*code*/) override {}
};

ZcImageServices& GetImageServices();
// Installs `services` (null restores the defaults); returns the previous ones.
ZcImageServices* InstallImageServices(ZcImageServices* services);

// The class name image codecs report and callers ask for: "ZcImage".
const ZcString& ImageClassName();
