#pragma once
// ZcIDString and ZcIDStringList: texts found by a four-character id. The
// layout's message table (user messages, file-type names, interface words) is
// such a list: the main window's "Strings" field, a ZcSerialIDStringList,
// reads it from the layout, and the message lookup answers from it.
//
// A three-letter id written bare in the layout (ID(BMP)) packs its letters
// into the low three bytes; code names it with a trailing space ('BMP ') or a
// zero byte. FindString therefore drops one trailing space or zero byte of
// the code it is asked for before it compares.

#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcSerialObjects.h"
#include "foundation/ZcString.h"

class ZcIDString : public ZcInlineSerialization {
 public:
  // Fields, in this order: "ID" (code, default 0) and "Str" (text, default empty).
  ZcIDString() = default;
  ZcIDString(ZcID id, const ZcString& text) {
    m_ID = id;
    m_Str = text;
  }

  ZcString ClassName() const override { return ZcString("ZcIDString"); }
  // Never: every entry is written, even by a list that leaves out default elements.
  bool IsAllDefault() const override { return false; }
  // A new entry (count 1) with this one's id and text; nothing else is copied.
  virtual ZcIDString* Duplicate() const;

  ZcID ID() const { return m_ID.Value(); }
  const ZcString& Str() const { return m_Str.Value(); }
  void SetID(ZcID id) { m_ID = id; }
  void SetStr(const ZcString& text) { m_Str = text; }

  static bool RegisterClass(bool starting);

 private:
  ZcSerialID m_ID{kNilID, "ID", this};
  ZcSerialString m_Str{"Str", this};
};

// The entries in list order. Written or read as an object of its own it has
// no fields; the entries reach a stream through a ZcSerialIDStringList.
class ZcIDStringList : public std::vector<ZcPtr<ZcIDString>>, public ZcInlineSerialization {
 public:
  ZcIDStringList() = default;

  ZcString ClassName() const override { return ZcString("ZcIDStringList"); }
  // A new list (count 1) holding the same entry objects, each with one more
  // reference; no entry is copied.
  virtual ZcIDStringList* Duplicate() const;

  // Appends a new entry.
  void Add(ZcID id, const ZcString& text);
  // The text of the first entry whose id is `id` (after dropping one trailing
  // space or zero byte), or EmptyIDString when none is. Linear, no index.
  const ZcString& FindString(ZcID id) const;

  static bool RegisterClass(bool starting);
};

// The one empty text that every failed lookup returns; valid for the whole run.
const ZcString& EmptyIDString();

// The list field whose value is a whole ZcIDStringList (the main window's
// "Strings"). The list's own stream operations answer for the field.
class ZcSerialIDStringList : public ZcSerialObjects<ZcIDStringList, ZcIDString> {
 public:
  explicit ZcSerialIDStringList(const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialObjects<ZcIDStringList, ZcIDString>(name, owner) {}

  ZcString ClassName() const override { return ZcString("ZcSerialIDStringList"); }
  void Read(ZcParser& parser, const ZcString& token) override { ZcSerialField::Read(parser, token); }
  void Read(ZcStream& stream) override { ReadBlock(stream); }
  bool IsAllDefault() const override { return IsDefault(); }
};

// The unit's start-up step: builds EmptyIDString and appends the two
// class-registration hooks to hook list 2.
void ZcIDStringUnitStartup();
