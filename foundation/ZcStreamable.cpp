#include "foundation/ZcStreamable.h"

#include "foundation/ZcShellServices.h"

void ZcReportRegistryMiss(const ZcString& key) {
  ZcAssert(false, "Entry not found in ZcPairRegistry");
  LogMessage(key, true, true);
}

ZcClassRegistry& GetClassRegistry() {
  static ZcClassRegistry registry;
  return registry;
}

ZcStreamable* CreateObjectByClassName(const ZcString& className) {
  const ZcClassCreator creator = GetClassRegistry().Find(className);
  return creator ? creator() : nullptr;
}

ZcStreamable* ZcStreamable::Clone() const { return CreateObjectByClassName(GetClassName()); }

void ZcStreamable::Write(ZcStream& /*stream*/) {}
void ZcStreamable::Read(ZcStream& /*stream*/) {}

const ZcString& ZcStreamable::BaseClassName() {
  static const ZcString kName("ZcStreamable");
  return kName;
}
