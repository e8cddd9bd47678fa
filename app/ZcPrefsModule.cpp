/*
 * Pairs each typed preference class, and the store itself, with the hook that registers it, and
 * queues those hooks at start-up. The table is constant data, so it is usable before any static
 * initialiser runs. Start-up reads it through the same accessor that callers outside use, so both
 * see the same rows in the same order.
 */
#include "app/ZcPrefsModule.h"

#include "app/ZcDefaultPrefs.h"
#include "app/ZcGeometryPrefs.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefs.h"
#include "app/ZcTextPrefs.h"

namespace {

// The base class ZcPreferenceObj is never created by name.
constexpr ZcPrefClassRegistration kPrefClassRegistrations[] = {
    {"ZcPrefs", &ZcPrefs::RegisterClass},
    {"ZcBoolPref", &ZcBoolPref::RegisterClass},
    {"ZcIntPref", &ZcIntPref::RegisterClass},
    {"ZcIDPref", &ZcIDPref::RegisterClass},
    {"ZcIntVectorPref", &ZcIntVectorPref::RegisterClass},
    {"ZcFloatPref", &ZcFloatPref::RegisterClass},
    {"ZcPointPref", &ZcPointPref::RegisterClass},
    {"ZcColorPref", &ZcColorPref::RegisterClass},
    {"ZcStringPref", &ZcStringPref::RegisterClass},
    {"ZcStringListPref", &ZcStringListPref::RegisterClass},
    {"ZcObjectPref", &ZcObjectPref::RegisterClass},
    {"ZcWindowPref", &ZcWindowPref::RegisterClass},
};

}  // namespace

// The count comes from the array's size, so an added row needs no second edit; the present twelve
// rows give 12.
const ZcPrefClassRegistration* PrefClassRegistrations(uint32_t& count) {
  count = static_cast<uint32_t>(sizeof(kPrefClassRegistrations) / sizeof(kPrefClassRegistrations[0]));
  return kPrefClassRegistrations;
}

void ZcPrefsUnitStartup() {
  AddStartupHook(&RegisterDefaultPrefs);
  uint32_t count = 0;
  const ZcPrefClassRegistration* table = PrefClassRegistrations(count);
  for (uint32_t i = 0; i < count; ++i) AddClassRegistrationHook(table[i].hook);
}
