#pragma once
// ZcTable: a table of text, its rows records of strings. Registered as
// "ZcTable" so that object streams and Clone can create one by name (the
// comma-separated-values codec names it as the class its files hold), but
// its contents never reach a stream: written, a table is its class name
// alone, and one read back is empty.

#include <cstdint>
#include <vector>

#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"

// One row: its fields as strings, and one further string kept with it.
struct ZcFields {
  ZcStringList fields;
  ZcString extra;
};

// The rows, in insertion order.
class ZcStringListList : public std::vector<ZcFields> {};

class ZcTable : public ZcStringListList, public ZcStreamable {
 public:
  ZcTable() = default;

  static ZcString ClassName() { return ZcString("ZcTable"); }
  ZcString GetClassName() const override { return ClassName(); }

  // A new table (count 1) with copies of the rows, the string list, the flag
  // and the value; the instance name is not copied.
  virtual ZcTable* Duplicate() const;

  ZcStringList& Strings() { return m_Strings; }
  const ZcStringList& Strings() const { return m_Strings; }
  uint8_t Flag() const { return m_Flag; }
  void SetFlag(uint8_t flag) { m_Flag = flag; }
  int32_t Value() const { return m_Value; }
  void SetValue(int32_t value) { m_Value = value; }

  // The creator registered under "ZcTable": a new empty table, or null.
  static ZcStreamable* Create();
  static bool RegisterClass(bool starting);

 private:
  ZcStringList m_Strings;
  uint8_t m_Flag = 0;
  int32_t m_Value = 0;
};

// The unit's start-up step: appends ZcTable::RegisterClass to hook list 2.
void ZcTableUnitStartup();
