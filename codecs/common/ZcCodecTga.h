#pragma once
// ZcCodecTga: the codec of Targa files (".tga"), offered for opening only.
// Reading gives a grey, colour or colour-with-alpha image; writing gives a
// run-length file at 24 or 32 bits (TgaImageFile.h).

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecTga : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("TGA ");  // also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("TARG");

  ZcString ClassName() const override { return ZcString("ZcCodecTga"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecTga(); }
  uint32_t GetType() const override { return kTypeCode; }
  // ("Targa", "tga") for opening; no row for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // Judges the header alone: ID length 0 or 41, no colour map, image type 1,
  // 2, 9 or 10, first colour-map index with low byte 0 or 59, depth 8, 16, 24
  // or 32. Reports the type code 'TGA '.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the new image in `result`; false with `result` untouched when
  // the header gives no image.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // True for a whole file written without a cancel.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecTga(); }
};

void ZcCodecTgaUnitStartup();
