/*
 * Runs the registration hook of each entry in the preference module's table, on the first call
 * only.
 */
#include "app/testing/ZcPrefClassesTesting.h"

#include <cstdint>

#include "app/ZcPrefsModule.h"

void RegisterPrefClassesOnce() {
  static const bool done = [] {
    uint32_t count = 0;
    const ZcPrefClassRegistration* table = PrefClassRegistrations(count);
    for (uint32_t i = 0; i < count; ++i) table[i].hook(true);
    return true;
  }();
  (void)done;
}
