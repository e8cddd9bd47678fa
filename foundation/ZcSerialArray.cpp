/*
 * Reads and writes fields whose value is a short fixed list of numbers, as a named block of
 * comma-separated elements in parentheses. ArrayTraits supplies what depends on the value type,
 * and the template methods loop over Component with it. Read and ReadBlock both end in ReadItems,
 * which splits a text token, while ReadBinary takes the elements straight from the stream.
 * ZcSerialRGBA reuses WriteEntry and ReadItems with its own precision and without symbol
 * substitution.
 */
#include "foundation/ZcSerialArray.h"

#include <vector>

#include "foundation/ZcParser.h"
#include "foundation/ZcStream.h"

namespace {

constexpr double kDPointTolerance = 1e-7;  // the double point's own test
constexpr float kColourTolerance = 1e-5f;

// What differs between the value types: the number of elements, how one is
// written and converted, and the default test.
template <typename T>
struct ArrayTraits;

template <>
struct ArrayTraits<ZcPoint> {
  static constexpr int32_t kCount = 2;
  using Element = int32_t;
  static void ReadElement(ZcStream& stream, int32_t& e) { e = stream.ReadInt32(); }
  // The unnamed last parameter is the number of decimals, which only the colour traits use; the
  // others accept it so that WriteEntry can call them all alike.
  static void WriteElement(ZcStream& stream, int32_t e, int32_t) { stream.WriteInt32(e, nullptr, false); }
  static void ParseElement(ZcParser& parser, int32_t& e, const ZcString& item) { parser.ParseInt32(e, item); }
  static bool Same(const ZcPoint& a, const ZcPoint& b) { return a == b; }
};

template <>
struct ArrayTraits<ZcRect> {
  static constexpr int32_t kCount = 4;
  using Element = int32_t;
  static void ReadElement(ZcStream& stream, int32_t& e) { e = stream.ReadInt32(); }
  static void WriteElement(ZcStream& stream, int32_t e, int32_t) { stream.WriteInt32(e, nullptr, false); }
  static void ParseElement(ZcParser& parser, int32_t& e, const ZcString& item) { parser.ParseInt32(e, item); }
  static bool Same(const ZcRect& a, const ZcRect& b) { return a == b; }
};

template <>
struct ArrayTraits<ZcDPoint2d> {
  static constexpr int32_t kCount = 2;
  using Element = double;
  static void ReadElement(ZcStream& stream, double& e) { e = stream.ReadDouble(); }
  static void WriteElement(ZcStream& stream, double e, int32_t) { stream.WriteDouble(e, nullptr, false); }
  static void ParseElement(ZcParser& parser, double& e, const ZcString& item) { parser.ParseDouble(e, item); }
  static bool Same(const ZcDPoint2d& a, const ZcDPoint2d& b) {
    // Changing the constant stops the build here, because the comparison is done inside Equals and
    // does not read it.
    static_assert(kDPointTolerance == 1e-7, "ZcDPoint2d::Equals uses the same tolerance");
    return a.Equals(b);
  }
};

template <>
struct ArrayTraits<ZcDRect> {
  static constexpr int32_t kCount = 4;
  using Element = double;
  static void ReadElement(ZcStream& stream, double& e) { e = stream.ReadDouble(); }
  static void WriteElement(ZcStream& stream, double e, int32_t) { stream.WriteDouble(e, nullptr, false); }
  static void ParseElement(ZcParser& parser, double& e, const ZcString& item) { parser.ParseDouble(e, item); }
  static bool Same(const ZcDRect& a, const ZcDRect& b) { return a == b; }
};

template <>
struct ArrayTraits<ZcTiling> {
  static constexpr int32_t kCount = 2;
  using Element = char;
  static void ReadElement(ZcStream& stream, char& e) { e = stream.ReadChar(); }
  static void WriteElement(ZcStream& stream, char e, int32_t) { stream.WriteChar(e, nullptr, false); }
  static void ParseElement(ZcParser& parser, char& e, const ZcString& item) { parser.ParseChar(e, item); }
  static bool Same(const ZcTiling& a, const ZcTiling& b) { return a == b; }
};

template <>
struct ArrayTraits<ZcRgbaFloats> {
  static constexpr int32_t kCount = 4;
  using Element = float;
  static void ReadElement(ZcStream& stream, float& e) { e = stream.ReadFloat(); }
  static void WriteElement(ZcStream& stream, float e, int32_t decimals) {
    stream.WriteFloat(e, nullptr, false, decimals);
  }
  static void ParseElement(ZcParser& parser, float& e, const ZcString& item) { parser.ParseFloat(e, item); }
  static bool Same(const ZcRgbaFloats& a, const ZcRgbaFloats& b) { return a.IsNear(b, kColourTolerance); }
};

// Both reach WriteElement through WriteEntry: the general Write passes 6, ZcSerialRGBA::Write
// passes 3.
constexpr int32_t kDefaultDecimals = 6;
constexpr int32_t kColourDecimals = 3;

}  // namespace

template <typename T>
bool ZcSerialArray<T>::ValueIsDefault() const {
  return ArrayTraits<T>::Same(Value(), m_Default);
}

template <typename T>
void ZcSerialArray<T>::Write(ZcStream& stream) {
  WriteEntry(stream, kDefaultDecimals);
}

template <typename T>
void ZcSerialArray<T>::WriteEntry(ZcStream& stream, int32_t floatDecimals) {
  // A value that matches its default leaves no trace in the output, not even its name, unless
  // AlwaysWrite asks for it.
  if (ValueIsDefault() && !AlwaysWrite()) return;
  stream.OpenBlock(GetName().Text(), '(');
  for (int32_t i = 0; i < ArrayTraits<T>::kCount; ++i) {
    // Commas stand between elements only, the same layout that ReadBinary checks marker by marker.
    if (i > 0) stream.Comma();
    ArrayTraits<T>::WriteElement(stream, Value().Component(i), floatDecimals);
  }
  stream.CloseBlock(')');
}

template <typename T>
void ZcSerialArray<T>::Read(ZcParser& parser, const ZcString& token) {
  ReadItems(parser, token, true);
}

template <typename T>
void ZcSerialArray<T>::ReadBlock(ZcStream& stream) {
  ZcString token;
  // The value is read before the parser is looked for; with no parser the token is dropped and the
  // field keeps its value.
  stream.ReadNamedValue(token, nullptr);
  if (ZcParser* parser = stream.GetParser()) ReadItems(*parser, token, true);
}

template <typename T>
ZcBinaryEntry ZcSerialArray<T>::BinaryEntry() const {
  // Gives the size of one element and their number, not the size of the whole value: 4 bytes and 4
  // elements for a rectangle, 1 byte and 2 elements for a tiling.
  return ZcBinaryEntry{ZcBinaryEntry::kList, sizeof(typename ArrayTraits<T>::Element), ArrayTraits<T>::kCount};
}

template <typename T>
void ZcSerialArray<T>::ReadBinary(ZcStream& stream) {
  ZcParser* parser = stream.GetParser();
  if (!parser || !parser->ReadMarker('(')) return;
  for (int32_t i = 0; i < ArrayTraits<T>::kCount; ++i) {
    // A missing marker ends the read without a report, and the elements already read stay changed:
    // a rectangle that breaks off after its second element keeps its old third and fourth.
    if (i > 0 && !parser->ReadMarker(',')) return;
    ArrayTraits<T>::ReadElement(stream, Value().Component(i));
  }
  parser->ReadMarker(')');
}

template <typename T>
void ZcSerialArray<T>::ReadItems(ZcParser& parser, const ZcString& token, bool substituteSymbols) {
  // One pass over the token, items counted in 32 bits: a long list costs
  // linear time, and every surplus item still lands in the spill element.
  std::vector<ZcString> items;
  SplitListItems(items, token, ',');
  for (size_t i = 0; i < items.size(); ++i) {
    ZcString& item = items[i];
    // Symbols are replaced before the empty test, so an item that becomes empty is skipped too.
    if (substituteSymbols) parser.SubstituteSymbol(item);
    // An empty item leaves its element as it was but still uses up its position: the items 10,
    // empty and 30 set elements 0 and 2. Elements beyond the end of a short list also keep their
    // values.
    if (item.IsEmpty()) continue;
    // Surplus items share the index kCount instead of running on: the fifth and sixth items of a
    // rectangle both go to Component(4).
    const int32_t index = i < static_cast<size_t>(ArrayTraits<T>::kCount) ? static_cast<int32_t>(i)
                                                                          : ArrayTraits<T>::kCount;
    ArrayTraits<T>::ParseElement(parser, Value().Component(index), item);
  }
}

template <typename T>
ZcSerialArray<T>& ZcSerialArray<T>::Assign(const ZcSerialArray& other) {
  // The base part is assigned first, then value and default together, so that ValueIsDefault gives
  // the same answer for the copy as for the source.
  ZcSerialField::Assign(other);
  Value() = other.Value();
  m_Default = other.m_Default;
  return *this;
}

// The template's methods are defined in this source file, so other files can link only against the
// types instantiated here. A new value type needs its own ArrayTraits and a line in this list.
template class ZcSerialArray<ZcPoint>;
template class ZcSerialArray<ZcRect>;
template class ZcSerialArray<ZcDPoint2d>;
template class ZcSerialArray<ZcDRect>;
template class ZcSerialArray<ZcTiling>;
template class ZcSerialArray<ZcRgbaFloats>;

// --- The colour field ---------------------------------------------------------

void ZcSerialRGBA::Write(ZcStream& stream) { WriteEntry(stream, kColourDecimals); }

// With substitution off, the items reach ParseFloat just as they were split from the token.
void ZcSerialRGBA::Read(ZcParser& parser, const ZcString& token) { ReadItems(parser, token, false); }

ZcSerialRGBA& ZcSerialRGBA::Assign(const ZcSerialRGBA& other) {
  // Calls the base field's Assign directly and copies value and default itself, rather than going
  // through the array's Assign.
  ZcSerialField::Assign(other);
  Value().Assign(other.Value());
  SetDefault(other.Default());
  return *this;
}
