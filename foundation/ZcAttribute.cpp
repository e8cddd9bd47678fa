#include "foundation/ZcAttribute.h"

#include "foundation/ZcHookList.h"

ZcAttribute* ZcAttribute::Duplicate() const {
  auto* copy = new ZcAttribute();
  copy->Assign(*this);
  return copy;
}

bool ZcAttribute::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcAttribute>("ZcAttribute");
  return false;
}

ZcAtRect* ZcAtRect::Duplicate() const {
  auto* copy = new ZcAtRect();
  copy->ZcAttribute::Assign(*this);
  copy->m_Rect.Assign(m_Rect);
  copy->m_Rot.Assign(m_Rot);
  return copy;
}

bool ZcAtRect::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcAtRect>("ZcAtRect");
  return false;
}

void ZcAttributeUnitStartup() {
  AddClassRegistrationHook(&ZcAttribute::RegisterClass);
  AddClassRegistrationHook(&ZcAtRect::RegisterClass);
}
