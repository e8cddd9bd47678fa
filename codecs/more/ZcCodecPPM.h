#pragma once
// ZcCodecPPM: the reader of binary PPM files ("P6"): a text header of width,
// height and maxval, with whitespace and "#" comments between them, the
// maxval ended by exactly one delimiter, then rows of red,
// green and blue samples (one byte each, two big-endian bytes above a maxval
// of 255), read into a 24-bit colour image. Opened only.

#include <cstdint>
#include <string>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecPPM : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("PPM ");  // also its file code and message id
  // The longest header token; a longer run of token characters is split.
  static constexpr int32_t kTokenLimit = 20;

  ZcString ClassName() const override { return ZcString("ZcCodecPPM"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecPPM(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "PPM" as "ppm" for opening; nothing for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // "P6" followed by a blank or a line feed.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the whole image in `result`; false with the image too when
  // the data ended early (the rows not reached stay black) or the user
  // cancelled; false with `result` untouched, after the alert "Problem
  // reading file", for a width or height below 1, and after the size
  // check's alert for sizes the program or the file cannot hold.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // PPM files are not written: false, nothing touched.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  // One header token: delimiters (any byte but codes 33 to 127) and
  // comments ("#" to the end of the line) skipped first, then up to
  // kTokenLimit token characters, ended by one delimiter (consumed: the
  // samples follow the maxval's), a comment or the end of the data.
  static std::string ReadToken(ZcStream& stream);

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecPPM(); }
};

void ZcCodecPPMUnitStartup();
