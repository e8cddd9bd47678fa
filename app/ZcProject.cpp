/*
 * Copies a project into a fresh object and makes the class creatable by name through a start-up
 * hook.
 */
#include "app/ZcProject.h"

#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"

ZcPtr<ZcProject> ZcProject::Duplicate() const {
  ZcPtr<ZcProject> copy = ZcMake<ZcProject>();
  copy->Assign(*this);
  copy->m_ProjectName.CopyFrom(m_ProjectName);
  copy->m_Flag = m_Flag;
  return copy;
}

bool ZcProject::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcProject>("ZcProject");
  // False on both calls, since true would veto a quit.
  return false;
}

void ZcProjectUnitStartup() { AddClassRegistrationHook(&ZcProject::RegisterClass); }
