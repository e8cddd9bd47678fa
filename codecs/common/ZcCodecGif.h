#pragma once
// ZcCodecGif: the codec of GIF files (".gif"), offered for opening only. The
// GIF data may follow a header of another program: its signature is looked
// for at three places (GifFindSignature), and the reader starts there.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecGif : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = 0x47494600;  // "GIF" and a zero byte; also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("GIF ");

  ZcString ClassName() const override { return ZcString("ZcCodecGif"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecGif(); }
  uint32_t GetType() const override { return kTypeCode; }
  // ("GIF", "gif") for opening; no row for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // True when GifFindSignature finds the signature.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Not built yet: both answer false and leave the stream and the object alone.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecGif(); }
};

// The first of the offsets 0, 128 and 2780 at which the stream holds "GIF";
// `offset` is set only when one is found. Looks only through the stream's
// peek buffer, so the position stays.
bool GifFindSignature(ZcStream& stream, int32_t& offset);

void ZcCodecGifUnitStartup();
