#include "foundation/ZcStringTable.h"

#include <new>

#include "foundation/ZcHookList.h"

ZcStringTable* ZcStringTable::Duplicate() const {
  auto* copy = new ZcStringTable();
  copy->Assign(*this);
  copy->m_Pairs.Reserve(m_Pairs.Count());
  for (const ZcStringTablePair& pair : m_Pairs) copy->m_Pairs.Append(pair);
  copy->m_Marker = m_Marker;
  copy->m_Text.Assign(m_Text);
  return copy;
}

ZcStreamable* ZcStringTable::Create() { return new (std::nothrow) ZcStringTable(); }

bool ZcStringTable::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcStringTable"), &ZcStringTable::Create);
  return false;
}

void ZcStringTableUnitStartup() { AddClassRegistrationHook(&ZcStringTable::RegisterClass); }
