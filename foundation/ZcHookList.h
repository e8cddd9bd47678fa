#pragma once
// Start-up and quit hook lists.
//
// A module does not set itself up from its static initialiser: it appends
// hooks to four global lists that the host runs at fixed points of start-up
// and asks, in reverse order, whether the program may quit. A hook called
// with true does its start-up work (its result is ignored); called with
// false it returns true to veto the quit.
//
//   list 1, early:              RunEarlyHooks first;              QuitEarlyHooks last
//   list 2, class registration: RunClassRegistrationHooks second;  QuitClassRegistrationHooks third
//   list 3, start-up:           RunStartupHooks after the preferences are read; QuitStartupHooks second
//   list 4, late start-up:      RunLateStartupHooks after the main interface loaded;
//                               QuitLateStartupHooksOnce first, and only once

#include <cstdint>

#include "foundation/ZcGrowArray.h"

using ZcHook = bool (*)(bool starting);

class ZcHookList {
 public:
  ZcHook Add(ZcHook hook) { return m_Hooks.Append(hook); }
  // Calls every hook with true, in insertion order. A hook appended while the
  // list runs is called in the same pass, after those ahead of it.
  void Run();
  // Asks the hooks with false, in insertion order, until one vetoes.
  bool Ask();
  void Reserve(uint32_t n) { m_Hooks.Reserve(n); }
  uint32_t Capacity() const { return m_Hooks.Capacity(); }
  uint32_t Count() const { return m_Hooks.Count(); }
  // The hook at `index` (from 0, in insertion order), for checking an order.
  ZcHook At(uint32_t index) const { return m_Hooks[index]; }
  void Free() { m_Hooks.Free(); }

 private:
  ZcGrowArray<ZcHook> m_Hooks;
};

// The four lists with the flags that go with them. The program has one
// instance (ZcHookLists::Global); tests make their own.
class ZcHookLists {
 public:
  static ZcHookLists& Global();

  ZcHookList early;              // list 1: nothing is added to it in this system
  ZcHookList classRegistration;  // list 2
  ZcHookList startup;            // list 3
  ZcHookList lateStartup;        // list 4

  void RunEarly() { early.Run(); }
  void RunClassRegistration();
  void RunStartup();
  void RunLateStartup();
  bool QuitEarly() { return early.Ask(); }
  bool QuitClassRegistration() { return classRegistration.Ask(); }
  bool QuitStartup() { return startup.Ask(); }
  bool QuitLateStartupOnce();
  bool HaveRun() const { return m_HaveRun; }

 private:
  bool m_HaveRun = false;
  bool m_LateStartupAsked = false;
};

ZcHook AddClassRegistrationHook(ZcHook hook);
ZcHook AddStartupHook(ZcHook hook);
ZcHook AddLateStartupHook(ZcHook hook);
// For a module's install hook: appends it to list 2 and, when the lists have
// already run, calls it at once with true.
ZcHook AddInstallHook(ZcHook hook);

void RunEarlyHooks();
void RunClassRegistrationHooks();
void RunStartupHooks();
void RunLateStartupHooks();
bool QuitEarlyHooks();
bool QuitClassRegistrationHooks();
bool QuitStartupHooks();
bool QuitLateStartupHooksOnce();
bool HooksHaveRun();
