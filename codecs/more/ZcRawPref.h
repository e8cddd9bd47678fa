#pragma once
// ZcRawPref: the preference "RawFiles" that keeps the raw file records from
// one run to the next, in its list field "RawSpecs". GetRawSpecList finds it
// (creating it empty on first use) and hands out the list; the raw codec
// appends to it and the settings handler edits its records.

#include <vector>

#include "app/ZcPreferenceObj.h"
#include "codecs/more/ZcRawSpec.h"
#include "foundation/ZcSerialObjects.h"

// The records, written as a braced block of objects (nothing when empty);
// reading appends, keeping only ZcRawSpec objects.
class ZcSerialRawSpecList : public ZcSerialObjects<std::vector<ZcPtr<ZcRawSpec>>, ZcRawSpec> {
 public:
  ZcSerialRawSpecList(const ZcString& name, ZcInlineSerialization* owner)
      : ZcSerialObjects<std::vector<ZcPtr<ZcRawSpec>>, ZcRawSpec>(name, owner) {}
  // The records of `other` (the same objects), its flags and its name.
  ZcSerialRawSpecList& Assign(const ZcSerialRawSpecList& other);
};

class ZcRawPref : public ZcPreferenceObj {
 public:
  static constexpr const char* kKey = "RawFiles";

  ZcRawPref() = default;

  ZcString ClassName() const override { return ZcString("ZcRawPref"); }
  // The records take lines of their own.
  bool IsCompact() const override { return false; }
  // Left out of the preferences file while it holds no record.
  bool IsAllDefault() const override { return RawSpecs.empty(); }
  // Shares the records with the copy.
  ZcRawPref* Duplicate() const override;

  static ZcStreamable* Create() { return new ZcRawPref(); }
  static bool RegisterClass(bool starting);

  ZcSerialRawSpecList RawSpecs{ZcString("RawSpecs"), this};
};

// The records of the "RawFiles" preference of the global store, which is
// created, empty and without an event code, when the store has none. A
// preference of another class under that key is no list: the answer is then
// an empty list the store does not keep (and a failed check).
ZcSerialRawSpecList& GetRawSpecList();
