#pragma once
// ZcCodecUnicodeText: the codec of ".txt" files that begin with the UTF-16
// little-endian byte-order mark FF FE. It stands in the codec list right
// after the plain text codec and shares its file type, type code and
// writer: it writes a text object's 8-bit characters one byte each, without
// the mark and without conversion, and reads nothing. Offered for opening
// text objects only, so its writer is reached through the codec interface
// alone.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecUnicodeText : public ZcCodec {
 public:
  // What Identify reports and the message id of "Unicode Text File"; the
  // type code is the plain text codec's.
  static constexpr uint32_t kReportedCode = ZcFourCC("TXTU");

  ZcString ClassName() const override { return ZcString("ZcCodecUnicodeText"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecUnicodeText(); }
  uint32_t GetType() const override;
  // "Text file" as "txt", for either use.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // A ".txt" path (any letter case) and FF FE first; nothing else is looked at.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kReportedCode); }

  // Sets the stream's byte order to little-endian and reads nothing: false,
  // no object.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecUnicodeText(); }
};

// Registers the Unicode text codec, then the classes stored by name that
// belong with the text unit: the text object, the track and video settings
// and the time code.
void ZcCodecUnicodeTextUnitStartup();
