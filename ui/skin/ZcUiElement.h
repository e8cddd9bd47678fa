#pragma once
// ZcUiElement: one named picture of the skin. The skin map lists the
// elements under "Elements"; composites, tile sets and the message display
// find one by its four-character "ID".
//
// An element says where its picture comes from ("Img", the image resource's
// file name; for a layered image the layers of "Layers", counted from 1, and
// whether "Trim" cuts the picture to the first of them), how the picture is
// placed in a skin part's cell along each axis ("Tiling": horizontal letter,
// vertical letter), which colour fills the part ("Color"; an alpha of 0
// fills nothing) and carries the number "Bmp" along.
//
// The picture is decoded on its first request and kept for the element's
// whole life; changing the fields afterwards does not replace it, and
// duplicates share it.

#include <cstdint>
#include <vector>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcSerialVector.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcTiling.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/core/ZcRgba32Pixel.h"

class ZcUiElement : public ZcInlineSerialization {
 public:
  // Placement when the layout gives no "Tiling": one copy at the start of
  // each axis.
  static constexpr ZcTiling kDefaultTiling{'L', 'P'};

  ZcUiElement() = default;
  ZcUiElement(const ZcUiElement&) = delete;
  ZcUiElement& operator=(const ZcUiElement&) = delete;
  ~ZcUiElement() override = default;

  ZcString ClassName() const override { return ZcString("ZcUiElement"); }
  // Always false: a written map keeps every element in its place, even one
  // whose fields are all at their defaults.
  bool IsAllDefault() const override { return false; }
  // A new element with the same field values, sharing this one's picture.
  ZcUiElement* Duplicate() const;

  // The picture: decoded from the "Img" resource on the first request that
  // yields one and kept; null when nothing could be decoded (the next
  // request tries again). Copies share it.
  ZcPtr<ZcImage> GetImage();
  // "Color" as a 32-bit pixel, each channel x 255 truncated, not clamped.
  ZcRgba32Pixel GetColor() const;
  // An element that only gives a colour: no image name and no layers. It
  // has no picture to decode, and missing one is no fault.
  bool IsColorOnly() const;

  const ZcString& GetImageName() const { return Img.Value(); }
  // Changes the name only: a picture already decoded stays.
  void SetImageName(const ZcString& name) { Img = name; }

  static ZcStreamable* Factory();
  // Enters "ZcUiElement" in the class registry when starting; never vetoes.
  static bool RegisterClass(bool starting);

  // The decoded picture; null until the first request decodes it.
  ZcPtr<ZcImage> image;

  // The fields, in the order they are written.
  ZcSerialMember<bool> Trim{false, "Trim", this};
  ZcSerialRGBA Color{"Color", ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.0f), this};
  ZcSerialVector<std::vector<int16_t>, int16_t> Layers{"Layers", this};
  ZcSerialString Img{"Img", this};
  ZcSerialID ID{kNilID, "ID", this};
  ZcSerialArray<ZcTiling> Tiling{"Tiling", kDefaultTiling, this};
  ZcSerialInt32 Bmp{0, "Bmp", this};

 private:
  // A list whose first number is 0 reads flat, as an empty one does.
  bool ReadsFlat() const;
  void ReadFlat(ZcStream& stream);
  void ReadLayers(ZcStream& stream);
  // Picks and composes the listed layers of `document`.
  void ComposeLayers(const ZcImageList& document);
  // A picture of 24-bit colour becomes a 32-bit one with opaque alpha.
  void ConvertToRgba();
};

// The application's skin element `id` (the first with that id); null without
// one or without a skin map. Nothing is shown.
ZcUiElement* FindUiElement(ZcID id);
// The picture of the application's skin element `id`; without the element,
// the Stop message "UI element missing" naming the id, and null.
ZcPtr<ZcImage> GetUiElementImage(ZcID id);
