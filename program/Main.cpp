// The program: installs its built-in resources and hands over to the host
// application, which runs the start-up hook lists, the message loop and the
// quit sequence.

#include "app/ZcAppShellServices.h"
#include "app/ZcPrefsFile.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcHookList.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "program/ModuleStartups.h"
#include "resources/EmbeddedResources.h"

int main(int argc, char** argv) {
  ZkInstallResourceTable(&ZcEmbeddedResources());
  // The desktop when there is one; "--headless" (taken out of the words)
  // or no display keeps the windows in memory.
  ZxSelectBackend(argc, argv);
  InstallAppShellServices();
  RunModuleStartups();

  RunEarlyHooks();
  RunClassRegistrationHooks();
  // Between the class registrations and the modules' start-up hooks: every
  // stored preference exists and listens before anything registers it.
  LoadPrefs();
  RunStartupHooks();
  RunLateStartupHooks();

  // There is no frame window or message loop yet: the program quits at once,
  // asking the lists as it does after its message loop has ended.
  QuitLateStartupHooksOnce();
  if (ZcPrefs* prefs = GetPrefList().Get()) prefs->SavePrefs();
  QuitStartupHooks();
  ZcDebugAtExit();
  return 0;
}
