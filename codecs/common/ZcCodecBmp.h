#pragma once
// ZcCodecBmp: the codec of Windows bitmap files (".bmp"), offered for opening
// and saving. It keeps no state, so the one prototype in the codec list
// serves every read and write.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecBmp : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = 0x424D5000;  // "BMP" and a zero byte; also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("BMP ");

  ZcString ClassName() const override { return ZcString("ZcCodecBmp"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecBmp(); }
  uint32_t GetType() const override { return kTypeCode; }
  // The one row ("Windows Bitmap", "bmp") for both sides.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // True when the stream begins with "BM", whatever follows.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Not built yet: both answer false and leave the stream and the object alone.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  // Hooks of list 2: the class name with CreateDefault, and the prototype in
  // the codec list. Both do nothing at quit and never veto.
  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecBmp(); }
};

void ZcCodecBmpUnitStartup();
