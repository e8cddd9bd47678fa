#include "foundation/ZcSerialVector.h"

#include "foundation/ZcCharClass.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcStream.h"

namespace {

// The writer and converter of one element of each kind.
void WriteElement(ZcStream& stream, int32_t value) { stream.WriteInt32(value, nullptr, false); }
void WriteElement(ZcStream& stream, int16_t value) { stream.WriteInt16(value, nullptr, false); }
void WriteElement(ZcStream& stream, ZcID value) { stream.WriteFourCC(value, nullptr, false); }
// A string element passes two readers: the tokenizer resolves the escapes
// inside quotes, then Read's item splitter takes its quotes and '\' escapes
// from what is left. So in the text form '"' and '\' are escaped once for the
// splitter before the writer escapes (and quotes) the element for the
// tokenizer.
void WriteElement(ZcStream& stream, const ZcString& value) {
  ZcParser* parser = stream.GetParser();
  const ZcClearedText& chars = value.Std();
  if (!parser || !parser->IsTextForm() || chars.find_first_of("\"\\") == std::string::npos) {
    stream.WriteString(value, nullptr, false);
    return;
  }
  ZcString escaped;
  for (char c : chars) {
    if (c == '"' || c == '\\') escaped.AppendChar('\\');
    escaped.AppendChar(c);
  }
  stream.WriteString(escaped, nullptr, false);
}

// The binary reader of one element of each kind, and the bytes it takes
// (0: a counted text).
void ReadElement(ZcStream& stream, int32_t& value) { value = stream.ReadInt32(); }
void ReadElement(ZcStream& stream, int16_t& value) { value = stream.ReadInt16(); }
void ReadElement(ZcStream& stream, ZcID& value) { value = stream.ReadFourCC(); }
void ReadElement(ZcStream& stream, ZcString& value) { stream.ReadString(value); }
template <typename E>
constexpr uint32_t kElementBytes = sizeof(E);
template <>
constexpr uint32_t kElementBytes<ZcString> = 0;

void ParseElement(ZcParser& parser, int32_t& value, const ZcString& item) { parser.ParseInt32(value, item); }
void ParseElement(ZcParser& parser, int16_t& value, const ZcString& item) { parser.ParseInt16(value, item); }
void ParseElement(ZcParser& parser, ZcID& value, const ZcString& item) { parser.ParseFourCC(value, item); }
void ParseElement(ZcParser& parser, ZcString& value, const ZcString& item) { parser.ParseString(value, item); }

// Whether the text writer may put a string element in quotes: it leaves only
// non-empty words of letters and digits bare.
bool MayBeQuoted(const ZcString& text) {
  if (text.IsEmpty()) return true;
  for (char c : text.Std()) {
    if (!IsAlphanumeric(c)) return true;
  }
  return false;
}
bool MayBeQuoted(int32_t) { return false; }
bool MayBeQuoted(int16_t) { return false; }
bool MayBeQuoted(ZcID) { return false; }

// The tokenizer takes the outer quotes off a value that begins and ends with
// one, which would join a list's first and last strings with everything
// between them, or hand a single quoted string to Read without its quotes
// (its commas, quotes and escapes then read as the list's own). A TAB in
// front keeps such a value whole; Read drops it.
template <typename V>
void GuardQuotedEnds(ZcStream& stream, const V& value) {
  if (value.empty() || !MayBeQuoted(value.front()) || !MayBeQuoted(value.back())) return;
  ZcParser* parser = stream.GetParser();
  if (!parser || !parser->IsTextForm()) return;
  const char tab = '\t';
  stream.WriteRaw(&tab, 1);
}

// Outside quotes Read keeps only these characters.
bool IsKeptOutsideQuotes(char c) {
  const auto code = static_cast<uint8_t>(c);
  return code >= 21 && code <= 126;
}

}  // namespace

template <typename V, typename E>
bool ZcSerialVector<V, E>::ValueEquals(const V& other) const {
  const V& value = Value();
  if (value.size() != other.size()) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    if (!(value[i] == other[i])) return false;
  }
  return true;
}

template <typename V, typename E>
void ZcSerialVector<V, E>::Write(ZcStream& stream) {
  if (ValueEquals(m_Default)) return;
  stream.OpenBlock(GetName().Text(), '(');
  stream.Indent(1);
  const V& value = Value();
  GuardQuotedEnds(stream, value);
  for (size_t i = 0; i < value.size(); ++i) {
    if (i > 0) stream.Comma();
    if (i % 16 == static_cast<size_t>(kValuesOnFirstLine)) {
      stream.NewLine();
      if (ZcParser* parser = stream.GetParser()) parser->WriteIndent();
    }
    WriteElement(stream, value[i]);
  }
  stream.Indent(-1);
  stream.CloseBlock(')');
}

namespace {

// Read's items: split at the commas outside quotes (" or '), quotes taken
// off, '\' inside quotes taking the next character literally, and outside
// quotes only the characters 21 to 126 kept. A last item that is empty is
// not an item. `commas` counts the commas that split.
std::vector<ZcString> QuotedListItems(const ZcString& token, size_t& commas) {
  std::vector<ZcString> items;
  ZcString item;
  bool inQuote = false;
  char quote = 0;
  bool escaped = false;
  commas = 0;
  for (char c : token.Std()) {
    if (escaped) {
      item.AppendChar(c);
      escaped = false;
    } else if (inQuote) {
      if (c == quote) {
        inQuote = false;
      } else if (c == '\\') {
        escaped = true;
      } else {
        item.AppendChar(c);
      }
    } else if (c == '"' || c == '\'') {
      inQuote = true;
      quote = c;
    } else if (c == ',') {
      items.push_back(item);
      item.Clear();
      ++commas;
    } else if (IsKeptOutsideQuotes(c)) {
      item.AppendChar(c);
    }
  }
  if (!item.IsEmpty()) items.push_back(item);
  return items;
}

}  // namespace

template <typename V, typename E>
void ZcSerialVector<V, E>::Read(ZcParser& parser, const ZcString& token) {
  V& value = Value();
  if (!token.IsEmpty() && token.At(0) == '#') {
    value.clear();
    return;
  }
  size_t commas = 0;
  const std::vector<ZcString> items = QuotedListItems(token, commas);
  // Sized by the commas that split, so a quoted comma adds no element; an
  // element after a last comma keeps the value it had.
  value.resize(token.IsEmpty() ? 0 : commas + 1);
  for (size_t k = 0; k < items.size(); ++k) ParseElement(parser, value[k], items[k]);
}

template <typename V, typename E>
void ZcSerialVector<V, E>::ReadBlock(ZcStream& stream) {
  ZcString token;
  stream.ReadNamedValue(token, nullptr);
  ZcParser* parser = stream.GetParser();
  if (!parser) return;
  std::vector<ZcString> items;
  SplitListItems(items, token, ',');
  V& value = Value();
  value.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    ZcString& item = items[i];
    parser->SubstituteSymbol(item);
    if (!item.IsEmpty()) ParseElement(*parser, value[i], item);
  }
}

template <typename V, typename E>
ZcBinaryEntry ZcSerialVector<V, E>::BinaryEntry() const {
  return ZcBinaryEntry{ZcBinaryEntry::kList, kElementBytes<E>, -1};
}

template <typename V, typename E>
void ZcSerialVector<V, E>::ReadBinary(ZcStream& stream) {
  ZcParser* parser = stream.GetParser();
  if (!parser || !parser->ReadMarker('(')) return;
  V& value = Value();
  value.clear();
  char next = 0;
  if (parser->PeekRaw(&next, 1) && next == ')') {
    parser->ReadMarker(')');
    return;
  }
  // Each element is taken from the bytes the input holds, so the list grows
  // no faster than the input is read.
  do {
    E element{};
    ReadElement(stream, element);
    value.push_back(element);
  } while (parser->ReadListSeparator());
}

template <typename V, typename E>
ZcSerialVector<V, E>& ZcSerialVector<V, E>::Assign(const ZcSerialVector& other) {
  if (&other == this) return *this;
  ZcSerialField::Assign(other);
  Value() = other.Value();
  m_Default = other.m_Default;
  return *this;
}

template class ZcSerialVector<std::vector<int32_t>, int32_t>;
template class ZcSerialVector<std::vector<int16_t>, int16_t>;
template class ZcSerialVector<std::vector<ZcString>, ZcString>;
template class ZcSerialVector<ZcStringList, ZcString>;
template class ZcSerialVector<std::vector<ZcID>, ZcID>;
