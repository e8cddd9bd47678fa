/*
 * Forwards an operation's steps to the owning manager, which stores the new step and text and
 * sends the display events, then pumps waiting messages and returns the pump's answer. Status
 * texts go straight to the event queue, so they are sent even without an owner.
 */
#include "app/ZcProgress.h"

#include "app/ZcMessagePump.h"
#include "app/ZcProgressMgr.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcTextEventData.h"

namespace {

void SendStatus(const ZcString& status, ZcEventRecipient* sender) {
  ZcEventQue::Get()->Send(ZcFourCC("PGtm"), sender, ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(status)),
                          false);
}

}  // namespace

ZcString ZcProgress::GetClassName() const { return ZcString("ZcProgress"); }

ZcProgress* ZcProgress::Duplicate() const {
  ZcProgress* copy = new ZcProgress;
  copy->m_Text = m_Text;
  copy->m_StepCount = m_StepCount;
  copy->m_StartValue = m_StartValue;
  copy->m_CurrentStep = m_CurrentStep;
  copy->m_Pausable = m_Pausable;
  copy->m_Owner = m_Owner;
  return copy;
}

bool ZcProgress::Step(int32_t step, const ZcString* text, const char* status) {
  // Handlers of the events sent here may end the report; it stays alive
  // until the step returns.
  const ZcPtr<ZcProgress> keep(this);
  // Read before any event goes out, so a handler that changes the flag affects the next step, not
  // this one.
  const bool pausable = m_Pausable;
  if (status) {
    const ZcString statusText(status);
    SendStatus(statusText, nullptr);
    if (m_Owner) m_Owner->UpdateStep(this, step, text);
    SendStatus(statusText, this);
  } else if (m_Owner) {
    m_Owner->UpdateStep(this, step, text);
  }
  return PumpMessages(pausable);
}

bool ZcProgress::StepNext(const ZcString* text) {
  const ZcPtr<ZcProgress> keep(this);
  // UpdateStep stores the number it is given, so at step 4 this reports 5 and the next call 6.
  // Without an owner the step stays where it is.
  if (m_Owner) m_Owner->UpdateStep(this, m_CurrentStep + 1, text);
  return PumpMessages(false);
}

void ZcProgress::End(bool clearStatus) {
  // The manager releases its reference: the report may be gone afterwards.
  if (m_Owner) m_Owner->RemoveProgress(this);
  // Touches no member, since the report may already be destroyed here.
  if (clearStatus) SendStatus(ZcString(), nullptr);
}

void ZcProgress::SetStepCount(int32_t count, bool refresh) {
  m_StepCount = count;
  if (refresh && m_Owner) m_Owner->UpdateStep(this, m_CurrentStep, nullptr);
}

bool ZcProgress::SetPausable(bool pausable) {
  const bool previous = m_Pausable;
  m_Pausable = pausable;
  return previous;
}

bool ZcProgress::PumpMessages(bool allowPause) { return PumpMessagesAndQuit(allowPause); }

// Converting before dividing keeps the fraction: step 1 of 4 gives 0.25, where integer division
// would give 0. The start value plays no part.
double ZcProgress::Position() const { return static_cast<double>(m_CurrentStep) / static_cast<double>(m_StepCount); }

bool ZcProgress::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcProgress>("ZcProgress");
  return false;
}
