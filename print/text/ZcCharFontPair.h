#pragma once
// ZcCharFontPair: one character of a rich text: its code, the font that
// takes effect with it (null: the font in force goes on) and the rectangle in
// which the per-character layout placed it. Held by value in the rich text's
// list; copies share the font.

#include <cstdint>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialPtr.h"
#include "print/text/ZcLogFont.h"

class ZcCharFontPair : public ZcInlineSerialization {
 public:
  ZcCharFontPair() = default;
  ZcCharFontPair(int32_t code, ZcLogFont* font);
  ZcCharFontPair(const ZcCharFontPair& other) : ZcInlineSerialization() { Assign(other); }
  ZcCharFontPair& operator=(const ZcCharFontPair& other) { return Assign(other); }
  ~ZcCharFontPair() override = default;

  ZcString ClassName() const override { return ZcString("ZcCharFontPair"); }

  // Code, font (shared) and rectangle; the own field list stays.
  ZcCharFontPair& Assign(const ZcCharFontPair& other);

  // The code: a byte of the text, bytes 128..255 held as -128..-1; 10 breaks
  // the line.
  ZcSerialInt32 Char{0, ZcString("Char"), this};
  ZcSerialPtr<ZcLogFont> Font{ZcString("Font"), this};
  ZcSerialArray<ZcRect> Pos{ZcString("Pos"), kEmptyRect, this};
};
