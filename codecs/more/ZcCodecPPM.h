#pragma once
// ZcCodecPPM: the reader of binary PPM files ("P6"): a text header of width,
// height and maxval (1 to 65535), with whitespace and "#" comments between
// them, the maxval ended by exactly one delimiter, then rows of red, green
// and blue samples (one byte each, two big-endian bytes above a maxval of
// 255), read into a 24-bit colour image. It claims the other forms of the
// netpbm family too (P1 to P5, PAM's P7), to refuse them by name. Opened
// only.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecPPM : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("PPM ");  // also its file code and message id

  ZcString ClassName() const override { return ZcString("ZcCodecPPM"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecPPM(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "PPM" as "ppm" for opening; nothing for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // "P1" to "P7" followed by a blank, a TAB, a CR, a line feed or a comment.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the whole image in `result`; false with the image too when
  // the data ended early (the rows not reached stay black) or the user
  // cancelled; false with `result` untouched: after "<form> is not
  // supported" for the netpbm forms but P6 ("PGM (P5) is not supported"),
  // with no alert for a file that ends inside its header, after "Problem
  // reading file" for a header field without digits or a width or height
  // below 1, after "PPM with a maxval of <n> is not
  // supported" for a maxval outside 1 to 65535, and after the size check's
  // alert for sizes the program or the file cannot hold.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // PPM files are not written: false, nothing touched.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecPPM(); }
};

void ZcCodecPPMUnitStartup();
