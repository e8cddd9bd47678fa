#pragma once
// ZcCodecPsd: the codec of Photoshop documents (".psd"), offered for opening
// only; reading gives the composite and its layers as an image list.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecPsd : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("PSD ");  // also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("PSD ");

  ZcString ClassName() const override { return ZcString("ZcCodecPsd"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecPsd(); }
  uint32_t GetType() const override { return kTypeCode; }
  // ("Photoshop Document", "psd") for opening; no row for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // True when the stream begins with "8BPS" (case counts).
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Reads the document into a new ZcImageList (its layers as entries, the
  // composite as its current image, or as its source image when there are
  // no layers) and answers true; false with `result` untouched when no
  // composite image could be made. Leaves the stream big-endian.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Not built yet: answers false and leaves the stream alone.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecPsd(); }
};

void ZcCodecPsdUnitStartup();
