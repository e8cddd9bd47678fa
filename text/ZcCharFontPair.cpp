/*
 * Builds, copies and registers the character records of a rich text. Construction, Assign and
 * Duplicate all share the font rather than copy it, so a style changed in place shows in every
 * record holding that font.
 */
#include "text/ZcCharFontPair.h"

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

ZcPtr<ZcCharFontPair> ZcCharFontPair::Duplicate() const {
  ZcPtr<ZcCharFontPair> copy = ZcMake<ZcCharFontPair>();
  copy->Assign(*this);
  return copy;
}

bool RegisterZcCharFontPair(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCharFontPair"), &CreateZcCharFontPair);
  return false;
}

ZcStreamable* CreateZcCharFontPair() { return new ZcCharFontPair(); }
