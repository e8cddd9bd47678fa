#pragma once
// The program's modules started once per test program: every module's
// start-up entry and the class registrations of hook list 2, as the program
// runs them before its host starts.

#include "foundation/ZcHookList.h"
#include "program/ModuleStartups.h"

inline void StartModulesOnce() {
  static const bool started = [] {
    RunModuleStartups();
    RunClassRegistrationHooks();
    return true;
  }();
  (void)started;
}
