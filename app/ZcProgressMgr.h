#pragma once
// ZcProgressMgr: the stack of running progress reports, turned into display
// events, and the receiver of the user's control events.
//
// The outermost report drives the main display (a title and the main bar);
// while two or more run, the innermost drives the secondary display; reports
// between them are not shown. The windows that show progress know nothing of
// the manager: they subscribe to the display codes through their layout
// keywords (kProgressDisplayCodes). The control codes (kProgressControlCodes)
// come from the status bar's cancel button, keys, the full-screen window, the
// Exit command and the timed wait, and set the pump state (ZcMessagePump.h).
//
// There is one manager per program, created by the application object. The
// manager is re-entered while a step pumps messages, so no operation keeps a
// position in the stack across a send or a pump.

#include <cstdint>

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcGrowArray.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"

class ZcProgress;

// The codes the manager subscribes to, in order of subscription.
inline constexpr int kProgressControlCodeCount = 7;
extern const ZcID kProgressControlCodes[kProgressControlCodeCount];
// The codes the manager and the reports send to the displays.
inline constexpr int kProgressDisplayCodeCount = 11;
extern const ZcID kProgressDisplayCodes[kProgressDisplayCodeCount];

class ZcProgressMgr : public ZcStreamable, public ZcEventRecipient {
 public:
  // Subscribes to the control codes with priority 5.
  ZcProgressMgr();
  ~ZcProgressMgr() override;
  ZcProgressMgr(const ZcProgressMgr&) = delete;
  ZcProgressMgr& operator=(const ZcProgressMgr&) = delete;

  ZcString GetClassName() const override;
  // A new, subscribed manager whose stack holds the same reports.
  virtual ZcProgressMgr* Duplicate() const;

  // Pushes a new report (current step 0) and shows it; the pointer stays
  // valid while the report is on the stack.
  ZcProgress* BeginProgress(const ZcString& text, int32_t stepCount, int32_t startValue);
  // A report's new step and optional new title; called by its step operations.
  void UpdateStep(ZcProgress* report, int32_t step, const ZcString* text);
  // Takes a report off the stack and hands the displays on; called by End.
  void RemoveProgress(ZcProgress* report);

  // The control events; replies nothing.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;

  // The running reports, outermost first.
  uint32_t ReportCount() const { return m_Stack.Count(); }
  ZcProgress* ReportAt(uint32_t index) const;

  // Hook of hook list 2: registers "ZcProgressMgr" with true; never vetoes.
  static bool RegisterClass(bool starting);

 private:
  void ShowMain(ZcProgress* report, bool start, bool withText);
  void ShowSecondary(ZcProgress* report, bool start, bool withText);
  void Show(ZcProgress* report, bool start, bool withText, const char (&title)[5], const char (&begin)[5],
            const char (&position)[5]);
  // Hands the secondary display to the report now at the top.
  void HandOverSecondary();
  void SendPauseState();
  void Send(const char (&code)[5], ZcEventData* created);
  int32_t IndexOf(const ZcProgress* report) const;
  ZcProgress* Top() const;

  ZcGrowArray<ZcPtr<ZcProgress>> m_Stack;
};

// Begins a report on the application object's manager; null when it has none.
ZcProgress* StartProgress(const ZcString& text, int32_t stepCount, int32_t startValue);

// The progress module's start-up step: its two class-registration hooks.
void ZcProgressUnitStartup();
