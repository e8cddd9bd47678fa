#include "foundation/ZcTableList.h"

ZcTableList::~ZcTableList() { Clear(); }

ZcString ZcTableList::ClassName() const { return ZcString("ZcTableList"); }

void ZcTableList::Clear() {
  while (!m_Items.empty()) m_Items.pop_back();
}
