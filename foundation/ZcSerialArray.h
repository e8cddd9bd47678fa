#pragma once
// ZcSerialArray<T>: a serial field whose value is a small fixed-size value T
// of numbers or letters; the field object is itself the value (it derives
// from T), so its owner uses and assigns it as a T. Instances: ZcPoint,
// ZcRect, ZcDPoint2d, ZcDRect, ZcTiling and ZcRgbaFloats (the base of the
// colour field ZcSerialRGBA).
//
// Text form Name(e1,e2,...), no spaces: integers in decimal, doubles and
// floats with up to six decimals (colours three), tiling letters as letters.
// The value is at its default when every element equals the default's:
// exactly, except double points (within 1e-7) and colours (within 1e-5).
//
// Reading takes the comma-separated items in order, each after symbol
// substitution; an empty item leaves its element alone, and items past the
// last element all go into the type's spill element (the last one, the
// colour's red), so the last surplus item wins. Elements without an item keep
// their value; the default never changes.
//
// Copy construction, assignment and Assign take the whole field (name,
// flags, value, default); assigning a T changes the value only.

#include <cstdint>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcDRect.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcSerialField.h"
#include "foundation/ZcTiling.h"

template <typename T>
class ZcSerialArray : public ZcSerialField, public T {
 public:
  ZcSerialArray(const ZcString& name, const T& value = T(), ZcInlineSerialization* owner = nullptr)
      : ZcSerialField(name, owner), T(value), m_Default(value) {}

  ZcSerialArray& operator=(const T& value) {
    Value() = value;
    return *this;
  }

  // The entry when the value is off its default or always-write is set.
  void Write(ZcStream& stream) override;
  void Read(ZcParser& parser, const ZcString& token) override;
  // Reads the next entry of the stream and proceeds as Read.
  void ReadBlock(ZcStream& stream) override;
  bool IsDefault() const override { return !AlwaysWrite() && ValueIsDefault(); }
  // The elements between parentheses, separated by commas.
  ZcBinaryEntry BinaryEntry() const override;
  void ReadBinary(ZcStream& stream) override;

  T& Value() { return *this; }
  const T& Value() const { return *this; }
  const T& Default() const { return m_Default; }
  void SetDefault(const T& value) { m_Default = value; }

  ZcSerialArray& Assign(const ZcSerialArray& other);
  ZcSerialArray& CopyFrom(const ZcSerialArray& other) { return Assign(other); }

 protected:
  // The member's default test between value and default.
  bool ValueIsDefault() const;
  void WriteEntry(ZcStream& stream, int32_t floatDecimals);
  void ReadItems(ZcParser& parser, const ZcString& token, bool substituteSymbols);

 private:
  T m_Default;
};

extern template class ZcSerialArray<ZcPoint>;
extern template class ZcSerialArray<ZcRect>;
extern template class ZcSerialArray<ZcDPoint2d>;
extern template class ZcSerialArray<ZcDRect>;
extern template class ZcSerialArray<ZcTiling>;
extern template class ZcSerialArray<ZcRgbaFloats>;

// The colour field every owner declares: four float channels, written with
// up to three decimals ("Color(0.83,0.83,0.83,1)"). Its Read takes the items
// without symbol substitution; ReadBlock, inherited, substitutes.
class ZcSerialRGBA : public ZcSerialArray<ZcRgbaFloats> {
 public:
  ZcSerialRGBA(const ZcString& name, const ZcRgbaFloats& value = ZcRgbaFloats(), ZcInlineSerialization* owner = nullptr)
      : ZcSerialArray<ZcRgbaFloats>(name, value, owner) {}
  ~ZcSerialRGBA() override = default;

  ZcSerialRGBA& operator=(const ZcRgbaFloats& value) {
    Value() = value;
    return *this;
  }

  void Write(ZcStream& stream) override;
  void Read(ZcParser& parser, const ZcString& token) override;

  // Name and flags, then value and default channel by channel.
  ZcSerialRGBA& Assign(const ZcSerialRGBA& other);
};
