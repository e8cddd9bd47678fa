#pragma once
// ZcSerialVector<V, E>: a serial field whose value is a list of plain values
// (V, a vector of E); the field object is the list itself. Instances: 32-bit
// and 16-bit integers, four-character codes, and strings (as a vector of
// ZcString or as a ZcStringList, whose flag is neither compared, written nor
// read).
//
// Text form Name(v1,v2,...) with no spaces: the first line holds at most 15
// values, each further line 16, one indentation level deeper. A list equal
// to its default is never written, not even with always-write set; an empty
// list off its default is written as Name().
//
// Two reads, on purpose different:
//  - Read (the entry's text between the parentheses): a leading '#' empties
//    the list; quotes (" or ') protect commas and keep every character, '\'
//    inside quotes takes the next character literally; outside quotes only
//    the characters 21 to 126 are kept (a space after a comma stays); an
//    empty item between commas converts to 0 or an empty string. The list is
//    sized to the count of the commas outside quotes plus one, so an element
//    after a last comma keeps its value, and a quoted comma adds none.
//  - ReadBlock (the next entry of the stream): items split at every comma,
//    leading blanks dropped, each item symbol-substituted, an empty item
//    leaving its element alone; no '#' rule.
// Items are counted with 32 bits in both.
//
// A string list whose value would begin and end with a quote is written with
// a TAB after the '(' (which Read drops): the tokenizer would otherwise take
// off the outer quotes and join the first and last strings.

#include <cstdint>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcSerialField.h"
#include "foundation/ZcString.h"

template <typename V, typename E>
class ZcSerialVector : public ZcSerialField, public V {
 public:
  // Values on the entry's first line; each further line holds one more.
  static constexpr int32_t kValuesOnFirstLine = 15;
  // From this many values on the entry takes a line of its own.
  static constexpr int32_t kMaxInlineCount = 8;

  explicit ZcSerialVector(const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialField(name, owner) {}

  ZcSerialVector& operator=(const V& value) {
    Value() = value;
    return *this;
  }

  void Write(ZcStream& stream) override;
  void Read(ZcParser& parser, const ZcString& token) override;
  void ReadBlock(ZcStream& stream) override;
  bool IsDefault() const override { return ValueEquals(m_Default) && !AlwaysWrite(); }
  // Fewer than 8 values share their object's line.
  bool IsInline() const override { return Value().size() < static_cast<size_t>(kMaxInlineCount); }
  // The values between parentheses, separated by commas; a read replaces
  // the list.
  ZcBinaryEntry BinaryEntry() const override;
  void ReadBinary(ZcStream& stream) override;

  // As many elements as `other`, each equal (strings exactly, case counting).
  bool ValueEquals(const V& other) const;
  bool Differs(const V& other) const { return !ValueEquals(other); }

  V& Value() { return *this; }
  const V& Value() const { return *this; }
  const V& Default() const { return m_Default; }
  void SetDefault(const V& value) { m_Default = value; }

  // Name, flags, value and default; nothing changes when `other` is this field.
  ZcSerialVector& Assign(const ZcSerialVector& other);

 private:
  V m_Default;
};

extern template class ZcSerialVector<std::vector<int32_t>, int32_t>;
extern template class ZcSerialVector<std::vector<int16_t>, int16_t>;
extern template class ZcSerialVector<std::vector<ZcString>, ZcString>;
extern template class ZcSerialVector<ZcStringList, ZcString>;
extern template class ZcSerialVector<std::vector<ZcID>, ZcID>;

using ZcSerialInt32Vector = ZcSerialVector<std::vector<int32_t>, int32_t>;
using ZcSerialInt16Vector = ZcSerialVector<std::vector<int16_t>, int16_t>;
using ZcSerialStringVector = ZcSerialVector<std::vector<ZcString>, ZcString>;
using ZcSerialStringList = ZcSerialVector<ZcStringList, ZcString>;
using ZcSerialIDVector = ZcSerialVector<std::vector<ZcID>, ZcID>;
