/*
 * Creates composites, empty for the class registry or filled from an existing one, and registers
 * the class by name.
 */
#include "ui/skin/ZcUiComposite.h"

ZcUiComposite* ZcUiComposite::Duplicate() const {
  auto* copy = new ZcUiComposite();
  copy->Assign(*this);
  return copy;
}

ZcStreamable* ZcUiComposite::Factory() { return new ZcUiComposite(); }

bool ZcUiComposite::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcUiComposite"), &ZcUiComposite::Factory);
  return false;
}
