#pragma once
// ZcCodecPng: the codec of PNG files (".png"), offered for opening and
// saving.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecPng : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = 0x504E4700;  // "PNG" and a zero byte; also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("PNG ");

  ZcString ClassName() const override { return ZcString("ZcCodecPng"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecPng(); }
  uint32_t GetType() const override { return kTypeCode; }
  // The one row ("Portable Network Graphics", "png") for both sides.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // True when the first four bytes are those of the PNG signature (89 "PNG");
  // the other four signature bytes are not looked at.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Read: true with the image for a whole file; false with the image read so
  // far for a damaged one; false and `result` untouched when the stream gives
  // no image (the codec choice then tries other codecs). The stream is left
  // big-endian.
  // Write: true for a whole file, false for a failure or a cancel.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecPng(); }
};

void ZcCodecPngUnitStartup();
