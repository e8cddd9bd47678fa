#include "foundation/ZcSerialVector.h"

#include "foundation/ZcParser.h"
#include "foundation/ZcStream.h"

namespace {

// The writer and converter of one element of each kind.
void WriteElement(ZcStream& stream, int32_t value) { stream.WriteInt32(value, nullptr, false); }
void WriteElement(ZcStream& stream, int16_t value) { stream.WriteInt16(value, nullptr, false); }
void WriteElement(ZcStream& stream, ZcID value) { stream.WriteFourCC(value, nullptr, false); }
void WriteElement(ZcStream& stream, const ZcString& value) { stream.WriteString(value, nullptr, false); }

void ParseElement(ZcParser& parser, int32_t& value, const ZcString& item) { parser.ParseInt32(value, item); }
void ParseElement(ZcParser& parser, int16_t& value, const ZcString& item) { parser.ParseInt16(value, item); }
void ParseElement(ZcParser& parser, ZcID& value, const ZcString& item) { parser.ParseFourCC(value, item); }
void ParseElement(ZcParser& parser, ZcString& value, const ZcString& item) { parser.ParseString(value, item); }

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

template <typename V, typename E>
void ZcSerialVector<V, E>::Read(ZcParser& parser, const ZcString& token) {
  V& value = Value();
  if (!token.IsEmpty() && token.At(0) == '#') {
    value.clear();
    return;
  }
  value.resize(static_cast<size_t>(parser.CountListItems(token)));

  ZcString item;
  bool inQuote = false;
  char quote = 0;
  bool escaped = false;
  size_t k = 0;
  const auto store = [&]() {
    if (k >= value.size()) value.resize(k + 1);
    ParseElement(parser, value[k], item);
  };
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
      store();
      item.Clear();
      ++k;
    } else if (IsKeptOutsideQuotes(c)) {
      item.AppendChar(c);
    }
  }
  if (!item.IsEmpty()) store();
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
