#pragma once
// ZcCodecRGB: the reader of SGI image files ("rgb", "sgi"): a 512-byte
// big-endian header, then planes of one byte a sample stored verbatim or as
// run-length rows found through offset and length tables, bottom row first.
// Channels 0, 1 and 2 give red, green and blue of a 24-bit colour image (a
// file of fewer channels gives grey from channel 0). Opened only.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecRGB : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("RGB ");  // also a file code and its message id
  static constexpr uint32_t kFormatCode = ZcFourCC("SGI ");
  // The longest compressed row the reader takes.
  static constexpr uint32_t kLongestRow = 100000;

  ZcString ClassName() const override { return ZcString("ZcCodecRGB"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecRGB(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "SGI RGB" as "rgb" and "sgi" for opening; nothing for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // The bytes 0x01 0xDA, reported as 'SGI '.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the whole image in `result`; false with the image when a row
  // failed or the data ended early (the rows not read stay black), or a
  // run-length row's packets do not give the width exactly; false
  // with `result` untouched when the header is refused. Failures show
  // "Problem reading file" with the stream's path; a file of 16-bit
  // samples, "SGI with 16 bits a sample is not supported".
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // SGI files are not written: false, nothing touched.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecRGB(); }
};

void ZcCodecRGBUnitStartup();
