#pragma once
// ZcTableList: the rows of a results table, each a counted object held by
// one reference; several lists may hold the same record. The list travels
// as a framework object but has no fields: its body in a stream is always
// empty and reading one leaves the rows as they are.

#include <cstdint>
#include <vector>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcReferenceCounted.h"

class ZcTableList : public ZcInlineSerialization {
 public:
  ZcTableList() = default;
  ZcTableList(const ZcTableList&) = delete;
  ZcTableList& operator=(const ZcTableList&) = delete;
  ~ZcTableList() override;

  ZcString ClassName() const override;

  // Appends the item (may be null: an empty row) and holds a reference on it.
  void Add(const ZcPtr<ZcReferenceCounted>& item) { m_Items.push_back(item); }
  int32_t Count() const { return static_cast<int32_t>(m_Items.size()); }
  // The item at `index` (0 <= index < Count()); null for an empty row.
  const ZcPtr<ZcReferenceCounted>& Item(int32_t index) const { return m_Items[static_cast<size_t>(index)]; }
  // Releases every item, the last first.
  void Clear();
  // A new list holding the same items in the same order, held only by the
  // result: the rows are shared, not copied.
  ZcPtr<ZcTableList> Duplicate() const;

 private:
  std::vector<ZcPtr<ZcReferenceCounted>> m_Items;
};

// The class-registration hook of "ZcTableList" (registers at start-up, never
// vetoes a quit) and the creator it registers.
bool RegisterZcTableList(bool starting);
ZcStreamable* CreateZcTableList();

// The unit's start-up step: appends the registration hooks of the two list
// classes, "ZcTreeList" and "ZcTableList", to hook list 2.
void ZcTableListUnitStartup();
