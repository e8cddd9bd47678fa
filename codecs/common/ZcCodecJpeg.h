#pragma once
// ZcCodecJpeg: the codec of JPEG files (".jpg", ".jpeg", ".jfif"), offered
// for opening and saving. The JPEG data may follow a header of another
// program: JpegFindSignature looks for it at four places.
//
// The prototype in the codec list is shared by every read and write, so a
// quality set on it holds for every later write; CreateInstance carries it
// over, while an object made by class name starts at 100.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecJpeg : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("JPEG");  // also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("JPEG");
  static constexpr int32_t kDefaultQuality = 100;

  ZcString ClassName() const override { return ZcString("ZcCodecJpeg"); }
  // A new codec with this one's quality.
  ZcCodec* CreateInstance() const override;
  uint32_t GetType() const override { return kTypeCode; }
  // Four rows for opening: "jpg" (file code 'JPEG'), "jpeg" ('JPG '), "jfif"
  // ('JFIF') and "jpg" again ('JPG '); only the first for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // True when JpegFindSignature finds JPEG data; the file code is 'JPEG'.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Not built yet: both answer false and leave the stream and the object alone.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  // The compression quality of the writer, stored as given (no range check).
  virtual void SetQuality(int32_t value) { quality = value; }

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecJpeg(); }

  int32_t quality = kDefaultQuality;
};

// The first of the offsets 0, 128, 171 and 2780 at which the stream holds
// JPEG data; `offset` is set only when one is found. At an offset, with p the
// bytes from there, the data is JPEG when (tested in this order)
//   1. p[0..2] are FF D8 FF and p[6..9] are "JFIF",
//   2. p[4..7] are "JFIF", whatever comes before, or
//   3. p[0..2] are FF D8 FF and p[3] is E0 to FF.
// Looks only through the stream's peek buffer, so the position stays.
bool JpegFindSignature(ZcStream& stream, int32_t& offset);

void ZcCodecJpegUnitStartup();
