#include "print/text/ZcCharFontPair.h"

ZcCharFontPair::ZcCharFontPair(int32_t code, ZcLogFont* font) {
  Char.SetValue(code);
  Font = ZcPtr<ZcLogFont>(font);
}

ZcCharFontPair& ZcCharFontPair::Assign(const ZcCharFontPair& other) {
  if (&other == this) return *this;
  Char.Assign(other.Char);
  Font = other.Font;
  Pos.Assign(other.Pos);
  return *this;
}
