#pragma once
// ZcProgress: one running progress report of a long operation.
//
// An operation begins its report through the progress manager (StartProgress
// or ZcProgressMgr::BeginProgress), steps it as the work advances and ends it
// on every exit path. Every step pumps the waiting window messages, so the
// program stays responsive, and returns true once when the user cancelled:
// that is the only way an operation learns of a cancel. Operations step only
// every so many items, since each step sends display events and pumps.
//
// The manager's stack holds one reference from the beginning to End; an
// operation that uses its report after End holds a reference of its own.
// After End the report may still be stepped: the displays no longer change,
// but 'PRGr' is still sent and the step still pumps.

#include <cstdint>

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"

class ZcProgressMgr;

class ZcProgress : public ZcStreamable, public ZcEventRecipient {
 public:
  ZcProgress() = default;

  ZcString GetClassName() const override;
  // A new report with the same values and owner, on no stack.
  virtual ZcProgress* Duplicate() const;

  // Reports `step`, replacing the title with `text` when given. A status
  // text goes under 'PGtm' before and after the manager's display events
  // (first with no sender, then with this report as the sender). Pumps, and
  // may block in a user pause when the report is pausable.
  bool Step(int32_t step, const ZcString* text = nullptr, const char* status = nullptr);
  // Reports the step after the current one; never blocks in a pause.
  bool StepNext(const ZcString* text = nullptr);
  // Takes the report off the manager's stack (this may destroy it); with
  // `clearStatus`, clears the status text under 'PGtm'. Does not pump.
  void End(bool clearStatus);
  // With `refresh`, the manager is told (which sends only 'PRGr'); the new
  // count shows at the next step.
  void SetStepCount(int32_t count, bool refresh);
  // Returns the previous flag.
  bool SetPausable(bool pausable);
  // Pumps the waiting messages (uses no member of the report).
  bool PumpMessages(bool allowPause);

  const ZcString& Text() const { return m_Text; }
  int32_t StepCount() const { return m_StepCount; }
  int32_t StartValue() const { return m_StartValue; }
  int32_t CurrentStep() const { return m_CurrentStep; }
  bool IsPausable() const { return m_Pausable; }
  ZcProgressMgr* Owner() const { return m_Owner; }
  // The displayed position: current step ÷ step count, unclamped (a count of
  // 0 gives a value that is not finite).
  double Position() const;

  // Hook of hook list 2: registers "ZcProgress" with true; never vetoes.
  static bool RegisterClass(bool starting);

 private:
  friend class ZcProgressMgr;

  ZcString m_Text;
  int32_t m_StepCount = 0;
  int32_t m_StartValue = 0;
  int32_t m_CurrentStep = 0;
  bool m_Pausable = true;
  ZcProgressMgr* m_Owner = nullptr;  // not owned; null for a report made by class name
};
