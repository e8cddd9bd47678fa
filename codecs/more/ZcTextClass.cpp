/*
 * Copies, wipes and registers text objects.
 */
#include "codecs/more/ZcTextClass.h"

#include "foundation/ZcSecureZero.h"

const ZcString& TextClassName() {
  static const ZcString name("ZcTextClass");
  return name;
}

// Must run here, while the string base still owns its buffer; the base destructor runs only after
// this body.
ZcTextClass::~ZcTextClass() { Clear(); }

ZcTextClass* ZcTextClass::Duplicate() const {
  auto* copy = new ZcTextClass();
  copy->Assign(*this);
  return copy;
}

void ZcTextClass::Clear() { ZcClearSecretText(*this); }

bool ZcTextClass::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(TextClassName(), &ZcTextClass::Create);
  return false;
}
