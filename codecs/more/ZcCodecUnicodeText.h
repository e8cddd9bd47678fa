#pragma once
// ZcCodecUnicodeText: the codec of ".txt" files that begin with the UTF-16
// little-endian byte-order mark FF FE. It stands in the codec list right
// after the plain text codec and is that codec but for what it recognises,
// reports and is called: the same file type and type code, the same classes
// and directions, and the same reading (nothing) and writing (the text
// object's 8-bit characters one byte each, without the mark and without
// conversion). Offered for opening text objects only, so its writer is
// reached through the codec interface alone.

#include <cstdint>

#include "codecs/more/ZcCodecText.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecUnicodeText : public ZcCodecText {
 public:
  // What Identify reports and the message id of "Unicode Text File".
  static constexpr uint32_t kReportedCode = ZcFourCC("TXTU");

  ZcString ClassName() const override { return ZcString("ZcCodecUnicodeText"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecUnicodeText(); }
  // A ".txt" path (any letter case) and FF FE first; nothing else is looked at.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kReportedCode); }

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecUnicodeText(); }
};

// Registers the Unicode text codec, then the classes stored by name that
// belong with the text unit: the text object, the track and video settings
// and the time code.
void ZcCodecUnicodeTextUnitStartup();
