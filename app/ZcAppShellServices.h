#pragma once
// The shell's implementation of the foundation's upward services: user
// messages, message texts, the message log, timed waits, the program folder
// and the progress manager.
//
// The host installs it with InstallAppShellServices() as the first step of
// its start-up, before any hook list runs.

#include "foundation/ZcShellServices.h"

class ZcAppShellServices : public ZcShellServices {
 public:
  bool ShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t historyNumber) override;
  bool ShowRating(const ZcString& title, const ZcString& text, int32_t kind) override;
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override;
  bool LogMessage(const ZcString& text, bool lineBreak, bool show) override;
  bool WaitTimed(float seconds) override;
  // The application object's program folder.
  ZcString ProgramFolder() override;
  // The application object's progress manager (no reference added).
  ZcProgressMgr* GetProgressMgr() override;
};

ZcAppShellServices& GetAppShellServices();
// Installs the shell's services as the foundation's; returns the previous ones.
ZcShellServices* InstallAppShellServices();
