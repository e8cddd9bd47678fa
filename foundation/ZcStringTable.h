#pragma once
// ZcStringTable: a serialisable list of pairs of a 32-bit key and a text,
// with one further text. It registers no fields: written, it is its class
// name and an empty block; read, it takes nothing from its block. Only
// Duplicate carries its contents over.

#include <cstdint>

#include "foundation/ZcGrowArray.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcString.h"

struct ZcStringTablePair {
  int32_t key = 0;
  ZcString text;
};

class ZcStringTable : public ZcInlineSerialization {
 public:
  // Marks a constructed pair list.
  static constexpr int32_t kMarker = 12345;

  ZcStringTable() = default;
  ZcStringTable(const ZcStringTable&) = delete;
  ZcStringTable& operator=(const ZcStringTable&) = delete;
  ~ZcStringTable() override = default;

  ZcString ClassName() const override { return ZcString("ZcStringTable"); }
  // A new table (count 1) with copies of the pairs (an array of exactly their
  // count, none for no pairs), the marker and the text.
  virtual ZcStringTable* Duplicate() const;

  const ZcGrowArray<ZcStringTablePair>& Pairs() const { return m_Pairs; }
  ZcGrowArray<ZcStringTablePair>& Pairs() { return m_Pairs; }
  int32_t Marker() const { return m_Marker; }
  const ZcString& Text() const { return m_Text; }
  void SetText(const ZcString& text) { m_Text = text; }

  // The creator registered under "ZcStringTable": a new empty table, or null.
  static ZcStreamable* Create();
  static bool RegisterClass(bool starting);

 private:
  ZcGrowArray<ZcStringTablePair> m_Pairs;
  int32_t m_Marker = kMarker;
  ZcString m_Text;
};

// The unit's start-up step: appends ZcStringTable::RegisterClass to hook list 2.
void ZcStringTableUnitStartup();
