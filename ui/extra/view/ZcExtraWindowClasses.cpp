/*
 * Makes one shared object the shell's window layer, through an install hook that acts only when
 * starting.
 */
#include "ui/extra/view/ZcExtraWindowClasses.h"

#include "foundation/ZcHookList.h"
#include "ui/extra/controls/ZcComboBox.h"
#include "ui/extra/view/ZcFullScreen.h"

namespace {

ZcExtraWindowClasses& Classes() {
  static ZcExtraWindowClasses classes;
  return classes;
}

bool InstallExtraWindowClasses(bool starting) {
  if (starting) InstallWindowLayerLink(&Classes());
  return false;
}

}  // namespace

// The leading :: reaches the free function; without it the name would find this member.
bool ZcExtraWindowClasses::RegisterFullScreenClass(HINSTANCE instance) { return ::RegisterFullScreenClass(instance); }

bool ZcExtraWindowClasses::RegisterComboBoxClass(HINSTANCE instance) { return ::RegisterComboBoxClass(instance); }

void ZcExtraWindowClassesUnitStartup() { AddInstallHook(&InstallExtraWindowClasses); }
