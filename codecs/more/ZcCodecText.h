#pragma once
// ZcCodecText: the codec of plain 8-bit text files (".txt"). It writes a
// text object (ZcTextClass) byte for byte. It recognises ".txt" files that
// begin with two text characters and names the text object as their class,
// but reads nothing: its Read leaves the choice to go on to other codecs.
// Offered for opening text objects only.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecText : public ZcCodec {
 public:
  // 'TXT' and a zero byte: the type code, what Identify reports and the
  // message id of "Text File".
  static constexpr uint32_t kTypeCode = ZcFourCC("TXT\0");
  static constexpr uint32_t kFileCode = ZcFourCC("TEXT");

  ZcString ClassName() const override { return ZcString("ZcCodecText"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecText(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "Text file" as "txt", for either use.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // A ".txt" path (any letter case) and two text characters first.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  // True for "ZcTextClass" exactly; offered for opening, not for saving.
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Sets the stream's byte order to little-endian and reads nothing: false,
  // no object.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // The text object's characters exactly as it holds them: no byte-order
  // mark, no conversion, no terminating NUL. True when all were written.
  // Without a text object it writes nothing and shows "Could not get text
  // to save."; when the stream fails, "Write error saving text." (what was
  // written stays). Both are Stop messages.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecText(); }
};

void ZcCodecTextUnitStartup();
