#pragma once
// ZcRawSpec: what a headerless raw pixel file does not say about itself,
// kept per file path: the channels of a pixel and their arrangement, the bits
// a sample takes, the bytes to skip, the image size and the file length seen
// when the record was made. It also holds the image last decoded from the
// file (the preview), which copies share and streams never carry.
//
// The eight fields follow their event codes while the record is connected,
// so a settings window edits the selected record through the codes alone.
// Nothing is validated: the decoder deals with whatever a field holds.

#include <cstdint>

#include "foundation/ZcEventEnum.h"
#include "foundation/ZcEventInt.h"
#include "foundation/ZcEventString.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcReferenceCounted.h"

class ZcImage;

// The channels of a pixel; stored as numbers.
enum ZcRgbType : uint8_t {
  RawRgb = 0,   // red, green, blue
  RawRgba = 1,  // red, green, blue, alpha
  RawGray = 2,  // grey
};

// How the samples stand in the file; stored as numbers.
enum ZcRgbOrder : uint8_t {
  RawInterleaved = 0,      // pixel by pixel
  RawLineInterleaved = 1,  // each row as one run per channel
  RawPlanar = 2,           // one whole plane per channel
};

class ZcRawSpec : public ZcInlineSerialization {
 public:
  ZcRawSpec();
  ~ZcRawSpec() override;
  ZcRawSpec(const ZcRawSpec&) = delete;
  ZcRawSpec& operator=(const ZcRawSpec&) = delete;

  ZcString ClassName() const override { return ZcString("ZcRawSpec"); }

  // A new record with the eight values (and event codes) of this one, sharing
  // its preview image; disconnected.
  ZcRawSpec* Duplicate() const;
  // Decodes the file at Path as the record says, through a codec and a file
  // stream of its own, and keeps the result as the preview: a new image
  // every time (a clear one when the file cannot be read, after the file
  // stream's 'FInf'); none when the size makes no image.
  void LoadPreview();

  const ZcPtr<ZcImage>& Preview() const { return m_Preview; }
  void SetPreview(const ZcPtr<ZcImage>& image);

  static ZcStreamable* Create() { return new ZcRawSpec(); }
  static bool RegisterClass(bool starting);

  ZcEventString Path{ZcString("Path"), ZcString(), ZcFourCC("FPth"), this};
  ZcEventEnum<ZcRgbType> Type{RawRgb, ZcString("Type"), ZcFourCC("RFco"), this};
  ZcEventEnum<ZcRgbOrder> Order{RawInterleaved, ZcString("Order"), ZcFourCC("RFor"), this};
  ZcEventInt Depth{8, ZcString("Depth"), ZcFourCC("RFde"), this};
  ZcEventInt Offset{0, ZcString("Offset"), ZcFourCC("RFof"), this};
  ZcEventInt Wid{640, ZcString("Wid"), ZcFourCC("RFsX"), this};
  ZcEventInt Hgt{480, ZcString("Hgt"), ZcFourCC("RFsY"), this};
  ZcEventInt Sz{0, ZcString("Sz"), ZcFourCC("FSiz"), this};

 private:
  ZcPtr<ZcImage> m_Preview;
};
