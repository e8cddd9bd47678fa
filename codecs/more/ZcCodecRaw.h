#pragma once
// ZcCodecRaw: headerless raw pixel files (".raw"), opened only. The file says
// nothing of itself: its layout is the ZcRawSpec kept for its path in the
// "RawFiles" list, made on its first read with a size estimated from the
// file's length (and announced under 'RFsw' so the settings can be shown).
// The decoded image is held by the codec and becomes the record's preview
// and the read's result.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcImage;
class ZcRawSpec;

class ZcCodecRaw : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = 0x52415700;  // 'RAW' and a zero byte; also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("RAW ");
  // The message shown for a file too long for its record's "Sz".
  static constexpr uint32_t kTooLargeId = ZcFourCC("RFbg");

  ZcCodecRaw() = default;
  ~ZcCodecRaw() override;
  ZcCodecRaw(const ZcCodecRaw&) = delete;
  ZcCodecRaw& operator=(const ZcCodecRaw&) = delete;

  ZcString ClassName() const override { return ZcString("ZcCodecRaw"); }
  // A codec holding the same image.
  ZcCodec* CreateInstance() const override;
  uint32_t GetType() const override { return kTypeCode; }
  // "RAW File" as "raw", whatever the flag.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // Any stream whose path ends in ".RAW" in any letter case; the content is
  // never looked at.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }
  bool NeedsFreshInstance() const override { return true; }

  // True with the whole image decoded; false with the image stored when the
  // data ran out (the rest clear) or no layout fits the record; false with
  // nothing stored when the record's size makes no image or the file is too
  // long to record.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Raw files are never written: false, nothing touched.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info, ZcProgressMgr* progress) override;

  // Decodes the stream's samples as `spec` lays them out into the held image
  // (the held image again when its type and size fit, else a new one),
  // starting at the record's offset when it is above 0, else where the
  // stream stands. True when every sample came from the data. No image is
  // held when the record's size is below 1 or too large.
  virtual bool ReadRaw(ZcStream& stream, ZcRawSpec& spec);
  // The record of `path` in the "RawFiles" list (compared exactly), or a new
  // one appended for it: the last record's values (256 x 256 RGB, 8 bits
  // without one), this path and length, and a size estimated from the
  // length. Owned by the list.
  ZcRawSpec* FindOrCreateSpec(const ZcString& path, int64_t length);

  const ZcPtr<ZcImage>& HeldImage() const;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecRaw(); }

 private:
  ZcPtr<ZcImage> m_Held;
};

// A new record's width and height from the file's length: as many pixels as
// the samples can fill, at the aspect of the size the record holds; at least
// 2 x 2.
void EstimateRawSize(ZcRawSpec& spec, int64_t length);

void ZcCodecRawUnitStartup();
