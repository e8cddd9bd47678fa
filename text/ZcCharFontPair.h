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
#include "text/ZcLogFont.h"

class ZcCharFontPair : public ZcInlineSerialization {
 public:
  ZcCharFontPair() = default;
  // The code, and `font` shared (one more reference) when not null.
  ZcCharFontPair(int32_t code, ZcLogFont* font);
  ZcCharFontPair(const ZcCharFontPair& other) : ZcInlineSerialization() { Assign(other); }
  ZcCharFontPair& operator=(const ZcCharFontPair& other) { return Assign(other); }
  ~ZcCharFontPair() override = default;

  ZcString ClassName() const override { return ZcString("ZcCharFontPair"); }

  // Code, font (shared: the new reference is taken before the old one is
  // given up) and rectangle; the own field list stays.
  ZcCharFontPair& Assign(const ZcCharFontPair& other);
  // A new pair equal to this one, sharing its font, held only by the result.
  ZcPtr<ZcCharFontPair> Duplicate() const;

  // The code: a byte of the text, bytes 128..255 held as -128..-1; 10 breaks
  // the line.
  ZcSerialInt32 Char{0, ZcString("Char"), this};
  ZcSerialPtr<ZcLogFont> Font{ZcString("Font"), this};
  ZcSerialArray<ZcRect> Pos{ZcString("Pos"), kEmptyRect, this};
};

// The class-registration hook of "ZcCharFontPair" (registers at start-up,
// never vetoes a quit) and the creator it registers.
bool RegisterZcCharFontPair(bool starting);
ZcStreamable* CreateZcCharFontPair();
