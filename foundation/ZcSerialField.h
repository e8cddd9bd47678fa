#pragma once
// ZcSerialField: one named persistent value of a ZcInlineSerialization
// object, written in the object's body as Name(value) and read back by name.
//
// A field is a member object of its owner; the owner's field list holds a
// plain pointer to it. A field constructed with an owner registers itself at
// once (ZcInlineSerialization::AddField), so the list follows member order.
// A field built without an owner (a copy, a stand-alone value) is in no list
// and is never written or read by an inline serialization.
//
// Every kind keeps its value and, as a rule, a default after the base part;
// IsDefault answers false while the always-write flag is set.

#include <cstdint>

#include "foundation/ZcString.h"

class ZcInlineSerialization;
class ZcParser;
class ZcStream;

// How a field's entry stands in the binary form, which keeps no names: a
// single value after the tag of the field's name (HashTagName), a list of
// numbers or texts without any name, a block after the field's name as a
// counted text. A reader finds the field of an entry by these.
struct ZcBinaryEntry {
  enum Kind : uint8_t { kTagged, kList, kNamedBlock };
  Kind kind = kNamedBlock;
  // A list's items: the bytes of each (0: counted texts) and their number
  // (-1: any).
  uint32_t itemBytes = 0;
  int32_t itemCount = -1;
};

class ZcSerialField {
 public:
  // A field with this name, both flags clear; registered with `owner` when
  // one is given.
  explicit ZcSerialField(const ZcString& name, ZcInlineSerialization* owner = nullptr);
  // A copy has the name and flags but belongs to no owner.
  ZcSerialField(const ZcSerialField& other) = default;
  ZcSerialField& operator=(const ZcSerialField& other) = default;
  virtual ~ZcSerialField() = default;

  // Writes the entry (name and value) when the value differs from the
  // default or always-write is set.
  virtual void Write(ZcStream& stream) = 0;
  // Takes the value from the text between an entry's parentheses. The base
  // hands the stream to ReadBlock: the kinds whose value is a braced block
  // keep it, the single-value kinds convert the text instead.
  virtual void Read(ZcParser& parser, const ZcString& token);
  // Reads a value that follows the field's bare name in the stream. The base
  // reports "Trying to read a field as a list" and reads nothing.
  virtual void ReadBlock(ZcStream& stream);
  virtual bool IsDefault() const = 0;
  // The form of the entry in the binary form; the base's is a named block.
  virtual ZcBinaryEntry BinaryEntry() const { return ZcBinaryEntry{}; }
  // Reads the value of a binary entry whose tag or name was taken (a list
  // from its '('). The base reads a block (ReadBlock).
  virtual void ReadBinary(ZcStream& stream) { ReadBlock(stream); }
  // Whether the entry fits on its object's line.
  virtual bool IsInline() const { return true; }

  const ZcString& GetName() const { return m_Name; }
  bool AlwaysWrite() const { return m_AlwaysWrite; }
  void SetAlwaysWrite(bool on) { m_AlwaysWrite = on; }
  // Set by the event-connected kinds; the owner finds event fields by their
  // type, not by this flag.
  bool IsEventField() const { return m_EventField; }

  // The copy of the base part: the name and both flags.
  ZcSerialField& Assign(const ZcSerialField& other);

 protected:
  void MarkEventField() { m_EventField = true; }

 private:
  ZcString m_Name;
  bool m_AlwaysWrite = false;
  bool m_EventField = false;
};
