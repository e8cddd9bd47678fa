#pragma once
// The 32-bit serial fields: ZcSerialInt32 (a signed number, written in
// decimal and read as decimal or "0x" hexadecimal) and ZcSerialID (a
// four-character code, written as its letters where it can be).
//
// Both are at their default when the value equals the default and the
// always-write flag is clear. Copying differs on purpose: ZcSerialInt32::Assign
// takes the whole field (name, flags, value, default), ZcSerialID::Assign
// only the value.

#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcSerialField.h"

class ZcSerialInt32 : public ZcSerialField {
 public:
  // A field without name or owner, 0 and default 0 (to be assigned a whole
  // field, for instance in an array of fields).
  ZcSerialInt32() : ZcSerialField(ZcString()) {}
  ZcSerialInt32(int32_t defaultValue, const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialField(name, owner), m_Value(defaultValue), m_Default(defaultValue) {}

  // Name(value) when the value differs from the default or always-write is set.
  void Write(ZcStream& stream) override;
  void Read(ZcParser& parser, const ZcString& token) override;
  bool IsDefault() const override { return m_Value == m_Default && !AlwaysWrite(); }
  ZcBinaryEntry BinaryEntry() const override { return ZcBinaryEntry{ZcBinaryEntry::kTagged}; }
  void ReadBinary(ZcStream& stream) override;
  // Answers true: this field holds an integer (for callers that handle the
  // integer kinds alike).
  virtual bool IsInteger() const { return true; }

  int32_t Value() const { return m_Value; }
  void SetValue(int32_t value) { m_Value = value; }
  int32_t Default() const { return m_Default; }
  void SetDefault(int32_t value) { m_Default = value; }
  ZcSerialInt32& operator=(int32_t value) {
    m_Value = value;
    return *this;
  }

  // Name, flags, value and default.
  ZcSerialInt32& Assign(const ZcSerialInt32& other);

 private:
  int32_t m_Value = 0;
  int32_t m_Default = 0;
};

class ZcSerialID : public ZcSerialField {
 public:
  ZcSerialID(ZcID code, const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialField(name, owner), m_Value(code), m_Default(code) {}

  // Name(code) when the code differs from the default or always-write is set.
  void Write(ZcStream& stream) override;
  void Read(ZcParser& parser, const ZcString& token) override;
  bool IsDefault() const override { return m_Value == m_Default && !AlwaysWrite(); }
  ZcBinaryEntry BinaryEntry() const override { return ZcBinaryEntry{ZcBinaryEntry::kTagged}; }
  void ReadBinary(ZcStream& stream) override;

  ZcID Value() const { return m_Value; }
  void SetValue(ZcID code) { m_Value = code; }
  ZcID Default() const { return m_Default; }
  void SetDefault(ZcID code) { m_Default = code; }
  ZcSerialID& operator=(ZcID code) {
    m_Value = code;
    return *this;
  }

  // The value only: name, flags and default stay.
  ZcSerialID& Assign(const ZcSerialID& other);

 private:
  ZcID m_Value;
  ZcID m_Default;
};
