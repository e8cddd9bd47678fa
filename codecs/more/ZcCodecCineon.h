#pragma once
// ZcCodecCineon: the codec of Kodak Cineon (".cin") and DPX (".dpx")
// motion-picture frames, either byte order. Reading converts the 10-bit
// codes through tables built for each file (printing density, or a DPX
// element's codes in proportion, as its transfer characteristic says:
// CineonCodeScaleOf) into an image of the pixel type the caller's info asks
// for ('RgaF' without one); writing gives a Cineon file.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecCineon : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("CINN");  // also its message id
  static constexpr uint32_t kCineonFileCode = ZcFourCC("CIN ");
  static constexpr uint32_t kDpxFileCode = ZcFourCC("DPX ");

  ZcString ClassName() const override { return ZcString("ZcCodecCineon"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecCineon(); }
  uint32_t GetType() const override { return kTypeCode; }
  // ("Kodak Cineon", "cin") in both directions, then ("DPX", "dpx") for
  // opening only.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // "SDPX", "XPDS", or the Cineon magic number in either byte order at byte
  // 0. Reports the type code 'CINN'.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the new image in `result` when every row was read whole;
  // false with the image stored when rows were cut, missing or out of reach;
  // false with `result` untouched when the header ends early, it describes
  // a form the reader does not decode (CineonUndecodedReason: the alert
  // names what is not taken, e.g. "DPX with 16 bits a sample is not
  // supported"), or the image would be too large. A file that begins "SDPX"
  // leaves the info's detected code 'DPX\0'.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Writes an image as a Cineon file (CineonWriter.h), whatever the
  // stream's name; the info and the progress are not used. True when the
  // whole file was written; false for an object that is not an image, a
  // refused size, or a stream error.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info, ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecCineon(); }
};

void ZcCodecCineonUnitStartup();
