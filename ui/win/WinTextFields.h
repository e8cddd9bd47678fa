#pragma once
// The array fields of the window's text keywords, TextColor and TextInset,
// read at most as many items as the field has elements: an entry with more,
// TextColor(1,0,0,1,0.5) or TextInset(4,3,9), sets the field from its first
// items and skips the rest, where the generic array field would put the
// surplus into its spill element (red, or y).

#include <cstdint>

#include "foundation/ZcParser.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcStream.h"

// The token up to (not including) its `count`-th comma.
inline ZcString FirstListItems(const ZcString& token, int32_t count) {
  int32_t commas = 0;
  for (int32_t i = 0; i < token.Length(); ++i) {
    if (token.At(i) == ',' && ++commas == count) return ZcString(token.Text(), static_cast<size_t>(i));
  }
  return token;
}

template <typename Field, int32_t kItems>
class ZcSerialItemsCapped : public Field {
 public:
  using Field::Field;

  void Read(ZcParser& parser, const ZcString& token) override { Field::Read(parser, FirstListItems(token, kItems)); }
  void ReadBlock(ZcStream& stream) override {
    ZcString token;
    stream.ReadNamedValue(token, nullptr);
    if (ZcParser* parser = stream.GetParser()) this->ReadItems(*parser, FirstListItems(token, kItems), true);
  }
};

using ZcSerialTextColor = ZcSerialItemsCapped<ZcSerialRGBA, 4>;
using ZcSerialTextInset = ZcSerialItemsCapped<ZcSerialArray<ZcPoint>, 2>;
