#include "foundation/ZcSerialMember.h"

#include "foundation/ZcParser.h"
#include "foundation/ZcStream.h"

namespace {

// The stream writer and token converter of each value kind.
void WriteValue(ZcStream& stream, bool value, const char* name) { stream.WriteBool(value, name, true); }
void WriteValue(ZcStream& stream, float value, const char* name) { stream.WriteFloat(value, name, true, 6); }
void WriteValue(ZcStream& stream, double value, const char* name) { stream.WriteDouble(value, name, true); }
void WriteValue(ZcStream& stream, const ZcString& value, const char* name) { stream.WriteString(value, name, true); }

void ParseValue(ZcParser& parser, bool& value, const ZcString& token) { parser.ParseBool(value, token); }
void ParseValue(ZcParser& parser, float& value, const ZcString& token) { parser.ParseFloat(value, token); }
void ParseValue(ZcParser& parser, double& value, const ZcString& token) { parser.ParseDouble(value, token); }
void ParseValue(ZcParser& parser, ZcString& value, const ZcString& token) { parser.ParseString(value, token); }

// The binary reader of each value kind, the counterpart of WriteValue.
void ReadValue(ZcStream& stream, bool& value) { value = stream.ReadBool(); }
void ReadValue(ZcStream& stream, float& value) { value = stream.ReadFloat(); }
void ReadValue(ZcStream& stream, double& value) { value = stream.ReadDouble(); }
void ReadValue(ZcStream& stream, ZcString& value) { stream.ReadString(value); }

}  // namespace

template <typename T>
void ZcSerialMember<T>::Write(ZcStream& stream) {
  if (!ValueDiffers(m_Default) && !AlwaysWrite()) return;
  WriteValue(stream, m_Value, GetName().Text());
}

template <typename T>
void ZcSerialMember<T>::Read(ZcParser& parser, const ZcString& token) {
  ParseValue(parser, m_Value, token);
}

template <typename T>
void ZcSerialMember<T>::ReadBinary(ZcStream& stream) {
  ReadValue(stream, m_Value);
}

template <typename T>
void ZcSerialMember<T>::ReadToken(ZcStream& stream) {
  ZcString token;
  stream.ReadNamedValue(token, nullptr);
  if (ZcParser* parser = stream.GetParser()) Read(*parser, token);
}

template <typename T>
void ZcSerialMember<T>::ReadBlock(ZcStream& stream) {
  ZcSerialField::ReadBlock(stream);
}

template <>
void ZcSerialMember<ZcString>::ReadBlock(ZcStream& stream) {
  ReadToken(stream);
}

template class ZcSerialMember<bool>;
template class ZcSerialMember<float>;
template class ZcSerialMember<double>;
template class ZcSerialMember<ZcString>;
