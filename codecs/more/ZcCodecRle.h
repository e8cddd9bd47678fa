#pragma once
// ZcCodecRle: the reader of Utah RLE files ("rle"): a 15-byte little-endian
// header, the background colour, a comment block (whose "display_gamma=1" switches a gamma table on), then
// scan-line instructions from the bottom line up: skip lines, set channel,
// skip pixels, byte data, run data and end of image, each in a short and a
// long form. Read into a 24-bit colour image, or a 32-bit one with alpha
// (from the start when the header declares alpha); the one channel of a
// grey file is red, green and blue alike. Files of other channel counts,
// of samples not of 8 bits, or with a colour map, are refused with their
// reason. Opened only.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecRle : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("RLE ");  // also its file code and message id

  // Header flags.
  static constexpr uint8_t kClearFirst = 0x01;
  static constexpr uint8_t kNoBackground = 0x02;
  static constexpr uint8_t kAlpha = 0x04;
  static constexpr uint8_t kComment = 0x08;

  ZcString ClassName() const override { return ZcString("ZcCodecRle"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecRle(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "Utah RLE" as "rle" for opening; nothing for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // The bytes 0x52 0xCC.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the whole image in `result` (its end-of-image instruction
  // reached); false with the image when the data end or an operation the
  // format does not define comes first (what was decoded kept), and when
  // samples fall outside the picture (past a line's end or the top line,
  // or of a channel the header does not declare: they are dropped); false
  // with `result` untouched when the header describes a form the reader
  // does not unpack (the alert says which: "Utah RLE with
  // a colour map is not supported"), and with no message but the size
  // check's when the header, background or comment is cut or cannot be used
  // (a side below 1, a negative comment length). A header without clear
  // first whose data could
  // not reach a quarter of its pixels even in the longest runs is refused
  // before its image is made, with the size check's alert.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Utah RLE files are not written: false, nothing touched.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecRle(); }
};

void ZcCodecRleUnitStartup();
