#pragma once
// ZcMessageBoxHandler: the component behind the buttons of the alerts panel
// and the message window. It walks the message history on 'MEup' (older)
// and 'MEdn' (newer), replaying entries through ShowMessage with their
// number; clears the alerts panel on 'MEcl'; hides the message window on
// 'MEok'; and serves the project-retain question: its choice 'PRre' (kept as
// the preference "ProjRetain"), Cancel 'PRca' and Ok 'PRok', which also quits.
//
// The first 'MEup' or 'MEdn' after a new message shows the newest entry;
// 'MEup' then walks towards the oldest and stays there, 'MEdn' towards the
// newest. A new message or 'MEcl' ends browsing; the history is unchanged.
//
// One handler is created and subscribed by the message module's install hook.

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcStreamable.h"

// The codes the handler subscribes to, in order of subscription.
inline constexpr int kMessageBoxHandlerCodeCount = 7;
extern const ZcID kMessageBoxHandlerCodes[kMessageBoxHandlerCodeCount];

class ZcMessageBoxHandler : public ZcStreamable, public ZcEventRecipient {
 public:
  ZcString GetClassName() const override;
  // A new handler, subscribed to nothing.
  virtual ZcMessageBoxHandler* Duplicate() const;
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;

  // Hook of hook list 2: registers "ZcMessageBoxHandler" with true; never vetoes.
  static bool RegisterClass(bool starting);

 private:
  static void Browse(int32_t direction);
};

// The module's handler; empty until the install hook has run.
ZcPtr<ZcMessageBoxHandler>& MessageBoxHandler();
// Install hook of hook list 2: with true, replaces the handler by a new one
// and subscribes it with priority 5. Never vetoes.
bool InstallMessageBoxHandler(bool starting);
// The preference key of the project-retain choice.
const ZcString& ProjRetainPrefKey();

// The message module's start-up step: its install and class-registration hooks.
void ZcMessageBoxHandlerUnitStartup();
