#pragma once
// ZcSerialEnum<T>: a serial field holding a one-letter setting, an
// enumeration T whose values are character codes (one byte each), and its
// default.
//
// Text form Name(letter): a value that is an ASCII letter is written as the
// letter, any other as a signed decimal number (200 as -56). Reading takes the
// first character of a token that begins with a letter ("left" gives 'l'),
// otherwise the low byte of its number ("0x41" gives 65, "-1" gives 255).
// Every byte is accepted and written back unchanged: a code the enumeration
// does not name acts as its owner's fallback.
//
// Copies (Assign) take the whole field: name, flags, value and default.

#include <cstdint>
#include <type_traits>

#include "foundation/ZcParser.h"
#include "foundation/ZcSerialField.h"
#include "foundation/ZcStream.h"

template <typename T>
class ZcSerialEnum : public ZcSerialField {
  static_assert(sizeof(T) == 1, "an enumeration of one-byte character codes");

 public:
  ZcSerialEnum(T defaultValue, const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialField(name, owner), m_Value(defaultValue), m_Default(defaultValue) {}

  // Name(value) when the value differs from the default or always-write is set.
  void Write(ZcStream& stream) override {
    if (m_Value == m_Default && !AlwaysWrite()) return;
    stream.WriteChar(static_cast<char>(m_Value), GetName().Text(), true);
  }
  void Read(ZcParser& parser, const ZcString& token) override {
    char code = 0;
    parser.ParseChar(code, token);
    m_Value = static_cast<T>(static_cast<uint8_t>(code));
  }
  bool IsDefault() const override { return m_Value == m_Default && !AlwaysWrite(); }
  ZcBinaryEntry BinaryEntry() const override { return ZcBinaryEntry{ZcBinaryEntry::kTagged}; }
  void ReadBinary(ZcStream& stream) override { m_Value = static_cast<T>(static_cast<uint8_t>(stream.ReadChar())); }

  T Value() const { return m_Value; }
  void SetValue(T value) { m_Value = value; }
  T Default() const { return m_Default; }
  // For a class that changes an inherited keyword's default.
  void SetDefault(T value) { m_Default = value; }
  ZcSerialEnum& operator=(T value) {
    m_Value = value;
    return *this;
  }

  ZcSerialEnum& Assign(const ZcSerialEnum& other) {
    ZcSerialField::Assign(other);
    m_Value = other.m_Value;
    m_Default = other.m_Default;
    return *this;
  }

 private:
  T m_Value;
  T m_Default;
};
