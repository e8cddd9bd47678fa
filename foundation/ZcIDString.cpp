/*
 * Implements the id-and-text entries and their list: duplication, appending, lookup and class
 * registration. ZcIDStringUnitStartup only queues the two RegisterClass hooks; the classes are
 * registered when hook list 2 runs.
 */
#include "foundation/ZcIDString.h"

#include "foundation/ZcHookList.h"

ZcIDString* ZcIDString::Duplicate() const { return new ZcIDString(ID(), Str()); }

bool ZcIDString::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcIDString>("ZcIDString");
  return false;
}

ZcIDStringList* ZcIDStringList::Duplicate() const {
  auto* copy = new ZcIDStringList();
  copy->assign(begin(), end());
  return copy;
}

void ZcIDStringList::Add(ZcID id, const ZcString& text) {
  push_back(ZcPtr<ZcIDString>::Adopt(new ZcIDString(id, text)));
}

const ZcString& ZcIDStringList::FindString(ZcID id) const {
  const uint32_t lowest = id & 0xFF;
  // 'BMP ' is 0x424D5020 and becomes 0x00424D50, the value of a bare BMP; 'SFiA' ends in 'A' and
  // is compared unchanged.
  if (lowest == ' ' || lowest == 0) id >>= 8;
  for (const ZcPtr<ZcIDString>& entry : *this) {
    if (entry && entry->ID() == id) return entry->Str();
  }
  return EmptyIDString();
}

bool ZcIDStringList::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcIDStringList>("ZcIDStringList");
  return false;
}

const ZcString& EmptyIDString() {
  static const ZcString kEmpty;
  return kEmpty;
}

void ZcIDStringUnitStartup() {
  EmptyIDString();
  AddClassRegistrationHook(&ZcIDString::RegisterClass);
  AddClassRegistrationHook(&ZcIDStringList::RegisterClass);
}
