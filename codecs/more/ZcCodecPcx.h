#pragma once
// ZcCodecPcx: the codec of PCX ("Paint", ".pcx") images: a 128-byte
// little-endian header, run-length coded scan lines and, for 256 colours, a
// palette at the end. Two-colour files read as 32-bit colour, files of two
// to four bit planes (4, 8 and 16 colours) and 256-colour files as palette
// images, 24-bit files (three planes) as 24-bit colour and 32-bit files (a
// fourth plane of alpha) as 32-bit colour with alpha; other layouts,
// versions but 2 and 5, stored lines and lines shorter than the width are
// refused with their reason. Offered for opening only; its writer, reached through the codec
// interface, writes every image of more than 8 bits a pixel as 24-bit colour.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecPcx : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("PCX ");  // also its file code and message id

  ZcString ClassName() const override { return ZcString("ZcCodecPcx"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecPcx(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "Paint" as "pcx" for opening; nothing for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // Byte 0 is 10, the version 0 or 2 to 5, the encoding 0 or 1 and the bits
  // 1, 2, 4 or 8.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the whole image in `result`; false with the image too when
  // the data ended early or the user cancelled (every row is still read);
  // false with `result` untouched when the file is refused (a form not
  // unpacked with its reason: "PCX of 2 planes of 8 bits is not
  // supported").
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // True when the whole file was written; false for a refused object
  // (8, 4 and 1 bits a pixel, no image, sides the header cannot hold: nothing
  // written), a failed write ("File format error", what was written stays)
  // and a cancel (the file is still written whole).
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecPcx(); }
};

void ZcCodecPcxUnitStartup();
