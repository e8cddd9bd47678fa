#pragma once
// ZcIDString and ZcIDStringList: texts found by a four-character id. The
// layout's message table (user messages, file-type names, interface words) is
// such a list.
//
// Only what the message lookup needs is here: entries and FindString. Reading
// and writing the two classes in object files comes with the serialization
// fields.

#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"

class ZcIDString : public ZcStreamable {
 public:
  ZcIDString() = default;
  ZcIDString(ZcID id, const ZcString& text) : m_ID(id), m_Str(text) {}

  static const ZcString& ClassName();
  ZcString GetClassName() const override { return ClassName(); }

  ZcID ID() const { return m_ID; }
  const ZcString& Str() const { return m_Str; }
  void SetID(ZcID id) { m_ID = id; }
  void SetStr(const ZcString& text) { m_Str = text; }

 private:
  ZcID m_ID = 0;
  ZcString m_Str;
};

class ZcIDStringList : public std::vector<ZcPtr<ZcIDString>>, public ZcStreamable {
 public:
  static const ZcString& ClassName();
  ZcString GetClassName() const override { return ClassName(); }

  // Appends a new entry.
  void Add(ZcID id, const ZcString& text);

  // The text of the first entry whose id is `id`, or a shared empty text
  // (valid for the whole run) when none is. An id whose lowest byte is a
  // space or NUL is looked up shifted right by one character: the layout
  // writes a three-letter id such as FLC as a three-character code, while
  // code names it 'FLC '.
  const ZcString& FindString(ZcID id) const;
};
