/*
 * Keeps the program's hooks in one shared set of lists, calling them with true to start up and
 * with false to ask about quitting. The free functions forward to the instance from
 * ZcHookLists::Global. Running any list but the early one marks the set as run, and AddInstallHook
 * reads that mark to decide whether a new hook must also be called at once.
 */
#include "foundation/ZcHookList.h"

void ZcHookList::Run() {
  // The count is re-read before every step; the index is 16-bit signed, so a
  // list holds at most 32767 hooks.
  for (int16_t i = 0; i < static_cast<int16_t>(m_Hooks.Count()); ++i) {
    m_Hooks[static_cast<uint32_t>(i)](true);
  }
}

bool ZcHookList::Ask() {
  bool veto = false;
  // The first true ends the loop: if the second of three hooks vetoes, the third is not asked. An
  // empty list gives false.
  for (int16_t i = 0; i < static_cast<int16_t>(m_Hooks.Count()) && !veto; ++i) {
    veto = m_Hooks[static_cast<uint32_t>(i)](false);
  }
  return veto;
}

ZcHookLists& ZcHookLists::Global() {
  // A function-local static: ready before any module's first use, whatever
  // the order of static initialisers across files.
  static ZcHookLists lists;
  return lists;
}

void ZcHookLists::RunClassRegistration() {
  m_HaveRun = true;
  classRegistration.Run();
}

void ZcHookLists::RunStartup() {
  m_HaveRun = true;
  startup.Run();
}

void ZcHookLists::RunLateStartup() {
  m_HaveRun = true;
  lateStartup.Run();
}

bool ZcHookLists::QuitLateStartupOnce() {
  if (m_LateStartupAsked) return false;
  // Set before asking, so even a vetoed quit uses up the one round; later calls return false
  // without calling a hook.
  m_LateStartupAsked = true;
  return lateStartup.Ask();
}

ZcHook AddClassRegistrationHook(ZcHook hook) { return ZcHookLists::Global().classRegistration.Add(hook); }
ZcHook AddStartupHook(ZcHook hook) { return ZcHookLists::Global().startup.Add(hook); }
ZcHook AddLateStartupHook(ZcHook hook) { return ZcHookLists::Global().lateStartup.Add(hook); }

ZcHook AddInstallHook(ZcHook hook) {
  const bool late = HooksHaveRun();
  AddClassRegistrationHook(hook);
  if (late) hook(true);
  return hook;
}

void RunEarlyHooks() { ZcHookLists::Global().RunEarly(); }
void RunClassRegistrationHooks() { ZcHookLists::Global().RunClassRegistration(); }
void RunStartupHooks() { ZcHookLists::Global().RunStartup(); }
void RunLateStartupHooks() { ZcHookLists::Global().RunLateStartup(); }
bool QuitEarlyHooks() { return ZcHookLists::Global().QuitEarly(); }
bool QuitClassRegistrationHooks() { return ZcHookLists::Global().QuitClassRegistration(); }
bool QuitStartupHooks() { return ZcHookLists::Global().QuitStartup(); }
bool QuitLateStartupHooksOnce() { return ZcHookLists::Global().QuitLateStartupOnce(); }
bool HooksHaveRun() { return ZcHookLists::Global().HaveRun(); }
