#pragma once
// ZcCodecIraw: the codec of Iraw files (".irw", ".i8", ".i24"), a raw raster
// of 1, 8 or 24 bits per pixel after a 12-byte little-endian header
// (signature, width, height) and, at 8 bits, a 768-byte RGB palette. Opened
// only: a 1-bit file reads as 8-bit grey of black and white, an 8-bit file as
// grey when its palette is the plain ramp and as a palette image otherwise,
// a 24-bit file as 24-bit colour.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecIraw : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("IRW ");  // also its message id
  static constexpr uint32_t kFormatCode = ZcFourCC("IRAW");

  ZcString ClassName() const override { return ZcString("ZcCodecIraw"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecIraw(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "Iraw" as "irw", "i8" and "i24" for opening; nothing for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // A stream that begins with "I8  ", "I24 " or "I1  ", reported as 'IRAW'.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the whole image in `result`; false with the rows the file held
  // when it ends early, and false with `result` untouched when the header
  // gives no image.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Iraw files are never written: false, nothing touched.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecIraw(); }
};

void ZcCodecIrawUnitStartup();
