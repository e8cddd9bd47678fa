#pragma once
// The preference module's start-up: the store class and every typed
// preference class enter the class registry through hook list 2, in one
// fixed order, so that the preferences file can be read before hook list 3
// registers the modules' settings, the framework's defaults first.

#include <cstdint>

#include "foundation/ZcHookList.h"

struct ZcPrefClassRegistration {
  const char* className;
  ZcHook hook;  // adds the class with its creator when called with true
};

// The class-registration hooks in the order they are appended to hook list 2.
const ZcPrefClassRegistration* PrefClassRegistrations(uint32_t& count);

// Appends the default registrations (RegisterDefaultPrefs) to hook list 3
// and the class-registration hooks to hook list 2, in table order.
void ZcPrefsUnitStartup();
