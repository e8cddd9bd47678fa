#pragma once
// ZcImageList: the unit in which layered pictures travel between the file
// formats and the rest of the program. A layered document is one list whose
// layers are lists of their own, each with its image, name, position,
// opacity and visibility; the document's current image is the flattened
// picture. A single image read by a codec travels as a list of one.
//
// The list holds its images and layers by reference; copies share them.
// Write and Read store nothing: in a stream a list is its class name alone.

#include <vector>

#include "foundation/ZcPoint.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"

class ZcImageList : public ZcStreamable {
 public:
  // An empty list: opacity 1, visible, at (0, 0).
  ZcImageList() = default;
  // A list whose source image is a full copy of `image` (its clone with
  // pixels). A null image gives an empty list.
  explicit ZcImageList(ZcImage* image);

  // The current image when it is set, else the source image; no reference
  // is added.
  ZcImage* GetCurrentImage() const;
  // The layers, each with a reference of its own.
  std::vector<ZcPtr<ZcImageList>> GetImages() const;
  // A new list sharing this one's images and layers.
  ZcImageList* Duplicate() const;
  ZcString GetClassName() const override;

  // The creator of the class registry: a new empty list.
  static ZcStreamable* Create();
  // The class-registration hook: enters "ZcImageList" when starting.
  static bool Register(bool starting);

  // Filled directly by the readers of layered formats.
  ZcPtr<ZcImage> currentImage;
  ZcPtr<ZcImage> sourceImage;
  ZcString name;
  float opacity = 1.0f;
  bool visible = true;
  ZcPoint position;
  std::vector<ZcPtr<ZcImageList>> layers;
};

// The object as an image when its class derives from ZcImage, else null
// (null for null); no reference is added.
ZcImage* AsImage(ZcStreamable* object);
