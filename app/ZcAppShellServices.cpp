/*
 * Forwards the foundation's upward calls to the shell's free functions or to the application
 * object, through one shared instance that InstallAppShellServices hands down to the foundation.
 */
#include "app/ZcAppShellServices.h"

#include "app/ZcApp.h"
#include "app/ZcMessageLog.h"
#include "app/ZcMessagePump.h"
#include "app/ZcNotices.h"
#include "app/ZcProgressMgr.h"
#include "app/ZcUserMessages.h"

bool ZcAppShellServices::ShowMessage(const ZcString& title, const ZcString& text, int32_t kind,
                                     int32_t historyNumber) {
  return ZcShowMessage(title, text, kind, historyNumber);
}

bool ZcAppShellServices::ShowRating(const ZcString& title, const ZcString& text, int32_t kind) {
  return ZcShowRating(title, text, kind);
}

ZcString ZcAppShellServices::LookupMessageText(uint32_t id, const ZcString& fallback) {
  return ZcLookupMessageText(id, fallback);
}

bool ZcAppShellServices::LogMessage(const ZcString& text, bool lineBreak, bool show) {
  return ZcLogMessage(text, lineBreak, show);
}

bool ZcAppShellServices::WaitTimed(float seconds) { return ZcWaitTimed(seconds); }

// ZcApp::Get creates an application object when none is installed, so a call before the host's
// ZcApp::Install still gets a folder, taken from the executable's path.
ZcString ZcAppShellServices::ProgramFolder() { return ZcApp::Get()->programFolder; }

ZcProgressMgr* ZcAppShellServices::GetProgressMgr() { return ZcApp::Get()->progressMgr.Get(); }

ZcAppShellServices& GetAppShellServices() {
  // Built on the first call, so static initialisers in other files can already use it.
  static ZcAppShellServices services;
  return services;
}

ZcShellServices* InstallAppShellServices() { return InstallShellServices(&GetAppShellServices()); }
