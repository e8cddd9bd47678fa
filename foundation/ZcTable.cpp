#include "foundation/ZcTable.h"

#include <new>

#include "foundation/ZcHookList.h"

ZcTable* ZcTable::Duplicate() const {
  auto* copy = new ZcTable();
  copy->assign(begin(), end());
  copy->CopyBase(*this);
  copy->m_Strings = m_Strings;
  copy->m_Flag = m_Flag;
  copy->m_Value = m_Value;
  return copy;
}

ZcStreamable* ZcTable::Create() { return new (std::nothrow) ZcTable(); }

bool ZcTable::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ClassName(), &ZcTable::Create);
  return false;
}

void ZcTableUnitStartup() { AddClassRegistrationHook(&ZcTable::RegisterClass); }
