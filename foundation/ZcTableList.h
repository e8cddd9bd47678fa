#pragma once
// ZcTableList: the rows of a results table, each a counted object held by
// one reference. The list writes no fields of its own; the table windows
// that show one give it its stream form.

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

 private:
  std::vector<ZcPtr<ZcReferenceCounted>> m_Items;
};
