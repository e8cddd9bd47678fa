#include "foundation/ZcSerialInt32.h"

#include "foundation/ZcParser.h"
#include "foundation/ZcStream.h"

void ZcSerialInt32::Write(ZcStream& stream) {
  if (m_Value == m_Default && !AlwaysWrite()) return;
  stream.WriteInt32(m_Value, GetName().Text(), true);
}

void ZcSerialInt32::Read(ZcParser& parser, const ZcString& token) { parser.ParseInt32(m_Value, token); }

void ZcSerialInt32::ReadBinary(ZcStream& stream) { m_Value = stream.ReadInt32(); }

ZcSerialInt32& ZcSerialInt32::Assign(const ZcSerialInt32& other) {
  ZcSerialField::Assign(other);
  m_Value = other.m_Value;
  m_Default = other.m_Default;
  return *this;
}

void ZcSerialID::Write(ZcStream& stream) {
  if (m_Value == m_Default && !AlwaysWrite()) return;
  stream.WriteFourCC(m_Value, GetName().Text(), true);
}

void ZcSerialID::Read(ZcParser& parser, const ZcString& token) { parser.ParseFourCC(m_Value, token); }

void ZcSerialID::ReadBinary(ZcStream& stream) { m_Value = stream.ReadFourCC(); }

ZcSerialID& ZcSerialID::Assign(const ZcSerialID& other) {
  m_Value = other.m_Value;
  return *this;
}
