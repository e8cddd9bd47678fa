#pragma once
// ZcSerialMember<T>: a serial field holding one plain value and its default,
// for T = bool, float, double and ZcString; ZcSerialString is the string
// field owners declare.
//
// Text form Name(value): a bool as true or false, a float with up to six
// decimals, a double with up to six decimals, a string quoted where it has to
// be. The value differs from the default by exact comparison (a string by
// length and bytes, case counting; a NaN always differs).
//
// The suppress flag (clear at construction) makes the field count as default
// whatever its value, so its owner leaves it out; a direct Write still writes.
//
// Copies: Assign and CopyValue take the value only; the name, flags and
// default stay as they were.

#include "foundation/ZcSerialField.h"
#include "foundation/ZcString.h"

template <typename T>
class ZcSerialMember : public ZcSerialField {
 public:
  ZcSerialMember(const T& defaultValue, const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialField(name, owner), m_Value(defaultValue), m_Default(defaultValue) {}

  // Name(value) when the value differs from the default or always-write is set.
  void Write(ZcStream& stream) override;
  void Read(ZcParser& parser, const ZcString& token) override;
  // A string is also read in the block form: its value is the next token of
  // the stream. The other kinds keep the base's refusal.
  void ReadBlock(ZcStream& stream) override;
  bool IsDefault() const override { return m_Suppress || (!ValueDiffers(m_Default) && !AlwaysWrite()); }
  ZcBinaryEntry BinaryEntry() const override { return ZcBinaryEntry{ZcBinaryEntry::kTagged}; }
  void ReadBinary(ZcStream& stream) override;

  // Reads the next value token of the stream and converts it as Read does.
  void ReadToken(ZcStream& stream);

  const T& Value() const { return m_Value; }
  // For a value changed in place, such as a secret overwritten before it is
  // released.
  T& EditValue() { return m_Value; }
  void SetValue(const T& value) { m_Value = value; }
  const T& Default() const { return m_Default; }
  void SetDefault(const T& value) { m_Default = value; }
  ZcSerialMember& operator=(const T& value) {
    m_Value = value;
    return *this;
  }
  bool ValueDiffers(const T& other) const { return !(m_Value == other); }

  bool Suppressed() const { return m_Suppress; }
  void SetSuppress(bool on) { m_Suppress = on; }

  ZcSerialMember& Assign(const ZcSerialMember& other) {
    m_Value = other.m_Value;
    return *this;
  }
  ZcSerialMember& CopyValue(const ZcSerialMember& other) { return Assign(other); }

 private:
  T m_Value;
  T m_Default;
  bool m_Suppress = false;
};

template <>
void ZcSerialMember<ZcString>::ReadBlock(ZcStream& stream);

extern template class ZcSerialMember<bool>;
extern template class ZcSerialMember<float>;
extern template class ZcSerialMember<double>;
extern template class ZcSerialMember<ZcString>;

// The string field: empty default unless a kind built on it gives one.
class ZcSerialString : public ZcSerialMember<ZcString> {
 public:
  explicit ZcSerialString(const char* name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialMember<ZcString>(ZcString(), ZcString(name), owner) {}
  ZcSerialString(const ZcString& defaultValue, const ZcString& name, ZcInlineSerialization* owner)
      : ZcSerialMember<ZcString>(defaultValue, name, owner) {}

  ZcSerialString& operator=(const ZcString& value) {
    SetValue(value);
    return *this;
  }
  // The value only.
  ZcSerialString& Assign(const ZcSerialString& other) {
    ZcSerialMember<ZcString>::Assign(other);
    return *this;
  }
};
