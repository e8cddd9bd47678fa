#include "ui/extra/view/ZcExtraWindowClasses.h"

#include "foundation/ZcHookList.h"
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

bool ZcExtraWindowClasses::RegisterFullScreenClass(HINSTANCE instance) { return ::RegisterFullScreenClass(instance); }

void ZcExtraWindowClassesUnitStartup() { AddInstallHook(&InstallExtraWindowClasses); }
