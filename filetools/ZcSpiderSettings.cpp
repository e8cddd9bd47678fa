#include "filetools/ZcSpiderSettings.h"

#include <new>

#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"

namespace {

// Gives `target` the value of `source` when both are fields of kind F.
template <typename F>
bool CopyValueAs(ZcSerialField& target, const ZcSerialField& source) {
  auto* to = dynamic_cast<F*>(&target);
  const auto* from = dynamic_cast<const F*>(&source);
  if (!to || !from) return false;
  to->SetValue(from->Value());
  return true;
}

// The value of one setting into the same setting of another record; names,
// flags and defaults stay as that record's constructor made them.
void CopyValue(ZcSerialField& target, const ZcSerialField& source) {
  const bool copied = CopyValueAs<ZcSerialMember<bool>>(target, source) ||
                      CopyValueAs<ZcSerialMember<ZcString>>(target, source) ||
                      CopyValueAs<ZcSerialMember<float>>(target, source) ||
                      CopyValueAs<ZcSerialInt32>(target, source) ||
                      CopyValueAs<ZcSerialEnum<ZcRotations>>(target, source) ||
                      CopyValueAs<ZcSerialEnum<ZcInterpolationMethod>>(target, source) ||
                      CopyValueAs<ZcSerialEnum<ZcResizeTo>>(target, source);
  ZcCheck(copied);
}

}  // namespace

// The constructor allocates too (texts, the growing field list). A failure
// anywhere gives null, as the registry's creators answer; the new-expression
// has already destroyed what was built and freed the storage.
ZcSpiderSettings* ZcSpiderSettings::Create() {
  try {
    return new ZcSpiderSettings();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ZcStreamable* ZcSpiderSettings::NewInstance() { return Create(); }

ZcSpiderSettings* ZcSpiderSettings::Duplicate() const {
  ZcSpiderSettings* copy = Create();
  if (!copy) return nullptr;
  try {
    copy->CopyFrom(*this);
    // Both lists were built by the same constructor, so entry i is the same
    // setting in both; the settings follow the base's fields, which
    // CopyFrom took.
    uint32_t first = 0;
    while (FieldAt(first) != &m_Subfolders) ++first;
    for (uint32_t i = first; i < FieldCount(); ++i) CopyValue(*copy->FieldAt(i), *FieldAt(i));
    copy->m_ExtraText = m_ExtraText;
  } catch (const std::bad_alloc&) {
    copy->Release();
    return nullptr;
  }
  return copy;
}

bool ZcSpiderSettings::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(StaticClassName(), &NewInstance);
  return false;
}

void ZcSpiderSettingsUnitStartup() { AddClassRegistrationHook(&ZcSpiderSettings::RegisterClass); }
