#include "foundation/ZcIDString.h"

const ZcString& ZcIDString::ClassName() {
  static const ZcString name("ZcIDString");
  return name;
}

const ZcString& ZcIDStringList::ClassName() {
  static const ZcString name("ZcIDStringList");
  return name;
}

void ZcIDStringList::Add(ZcID id, const ZcString& text) {
  push_back(ZcPtr<ZcIDString>::Adopt(new ZcIDString(id, text)));
}

const ZcString& ZcIDStringList::FindString(ZcID id) const {
  const uint32_t lowest = id & 0xFF;
  if (lowest == ' ' || lowest == 0) id >>= 8;
  for (const ZcPtr<ZcIDString>& entry : *this) {
    if (entry && entry->ID() == id) return entry->Str();
  }
  return ZcString::Empty();
}
