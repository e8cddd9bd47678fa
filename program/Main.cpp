// The program: installs its built-in resources, chooses its display and
// hands over to the host application, which starts the framework, runs the
// message loop and saves the preferences at exit. Its exit code is the
// message loop's.

#include "app/CMainApp.h"
#include "app/CMainAppResources.h"
#include "app/ZcAppShellServices.h"
#include "platform/mfc/AfxWin.h"
#include "program/DisplayChoice.h"
#include "program/ModuleStartups.h"
#include "resources/EmbeddedResources.h"

int main(int argc, char** argv) {
  ZkInstallResourceTable(&ZcEmbeddedResources());
  AfxInstallResourceTables(&HostResourceTables());
  // The desktop when there is one; "--headless" (taken out of the words)
  // or no display keeps the windows in memory. SIGINT and SIGTERM (Ctrl+C,
  // a desktop logout) close the frame as its close box would, so the
  // preferences are saved on the way out.
  ChooseDisplay(argc, argv).CloseOnTerminationSignals();
  InstallAppShellServices();
  RunModuleStartups();
  CMainApp app;
  return AfxWinMain(argc, argv);
}
