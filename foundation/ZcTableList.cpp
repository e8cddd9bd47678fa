#include "foundation/ZcTableList.h"

#include <new>

#include "foundation/ZcHookList.h"
#include "foundation/ZcTreeList.h"

ZcTableList::~ZcTableList() { Clear(); }

ZcString ZcTableList::ClassName() const { return ZcString("ZcTableList"); }

void ZcTableList::Clear() {
  while (!m_Items.empty()) m_Items.pop_back();
}

ZcPtr<ZcTableList> ZcTableList::Duplicate() const {
  ZcPtr<ZcTableList> copy = ZcMake<ZcTableList>();
  copy->m_Items = m_Items;
  return copy;
}

bool RegisterZcTableList(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcTableList"), &CreateZcTableList);
  return false;
}

ZcStreamable* CreateZcTableList() { return new (std::nothrow) ZcTableList(); }

void ZcTableListUnitStartup() {
  AddClassRegistrationHook(&RegisterZcTreeList);
  AddClassRegistrationHook(&RegisterZcTableList);
}
