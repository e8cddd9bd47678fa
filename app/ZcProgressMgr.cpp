#include "app/ZcProgressMgr.h"

#include "app/ZcApp.h"
#include "app/ZcMessagePump.h"
#include "app/ZcProgress.h"
#include "app/ZcQuitSequence.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/user/PartShown.h"

const ZcID kProgressControlCodes[kProgressControlCodeCount] = {
    ZcFourCC("PGew"), ZcFourCC("PGca"), ZcFourCC("PGpa"), ZcFourCC("PGtp"),
    ZcFourCC("PGcl"), ZcFourCC("PGun"), ZcFourCC("PGsh"),
};

const ZcID kProgressDisplayCodes[kProgressDisplayCodeCount] = {
    ZcFourCC("PGti"), ZcFourCC("PGms"), ZcFourCC("PRmn"), ZcFourCC("PGme"), ZcFourCC("PGts"), ZcFourCC("PGns"),
    ZcFourCC("PRsc"), ZcFourCC("PGne"), ZcFourCC("PGre"), ZcFourCC("PRGr"), ZcFourCC("PGtm"),
};

namespace {

constexpr int16_t kProgressPriority = 5;

ZcPtr<ZcEventData> Payload(ZcEventData* created) { return ZcPtr<ZcEventData>::Adopt(created); }

void SendWithoutSender(const char (&code)[5]) {
  ZcEventQue::Get()->Send(ZcFourCC(code), nullptr, ZcPtr<ZcEventData>(), false);
}

}  // namespace

ZcProgressMgr::ZcProgressMgr() {
  for (const ZcID code : kProgressControlCodes) ZcEventQue::Get()->AddRecipient(code, this, kProgressPriority);
}

ZcProgressMgr::~ZcProgressMgr() {
  // Reports that their operations still hold must not reach a manager that is gone.
  for (ZcPtr<ZcProgress>& report : m_Stack) {
    if (report && report->m_Owner == this) report->m_Owner = nullptr;
  }
}

ZcString ZcProgressMgr::GetClassName() const { return ZcString("ZcProgressMgr"); }

ZcProgressMgr* ZcProgressMgr::Duplicate() const {
  ZcProgressMgr* copy = new ZcProgressMgr;
  for (const ZcPtr<ZcProgress>& report : m_Stack) copy->m_Stack.Append(report);
  return copy;
}

void ZcProgressMgr::Send(const char (&code)[5], ZcEventData* created) {
  ZcEventQue::Get()->Send(ZcFourCC(code), this, Payload(created), false);
}

ZcProgress* ZcProgressMgr::ReportAt(uint32_t index) const { return m_Stack[index].Get(); }

int32_t ZcProgressMgr::IndexOf(const ZcProgress* report) const {
  for (uint32_t i = 0; i < m_Stack.Count(); ++i) {
    if (m_Stack[i].RawUnchecked() == report) return static_cast<int32_t>(i);
  }
  return -1;
}

ZcProgress* ZcProgressMgr::Top() const { return m_Stack.IsEmpty() ? nullptr : m_Stack[m_Stack.Count() - 1].Get(); }

void ZcProgressMgr::Show(ZcProgress* report, bool start, bool withText, const char (&title)[5],
                         const char (&begin)[5], const char (&position)[5]) {
  if (!report) return;
  // Display handlers may end the report while it is being shown.
  const ZcPtr<ZcProgress> keep(report);
  if (withText) Send(title, new ZcStringEventData(report->m_Text));
  if (start) Send(begin, new ZcFloatEventData(report->m_StartValue));
  // A report of no steps (a print of an empty list) shows an empty bar.
  Send(position, new ZcFloatEventData(report->m_StepCount > 0 ? report->Position() : 0.0));
}

void ZcProgressMgr::ShowMain(ZcProgress* report, bool start, bool withText) {
  Show(report, start, withText, "PGti", "PGms", "PRmn");
}

void ZcProgressMgr::ShowSecondary(ZcProgress* report, bool start, bool withText) {
  Show(report, start, withText, "PGts", "PGns", "PRsc");
}

void ZcProgressMgr::HandOverSecondary() {
  Send("PGre", nullptr);
  Send("PGne", nullptr);
  ZcProgress* top = Top();
  if (!top) return;
  Send("PGns", new ZcFloatEventData(top->m_StartValue));
  ShowSecondary(Top(), false, true);
}

ZcProgress* ZcProgressMgr::BeginProgress(const ZcString& text, int32_t stepCount, int32_t startValue) {
  const ZcPtr<ZcProgress> report = ZcMake<ZcProgress>();
  report->m_Text = text;
  report->m_StepCount = stepCount;
  report->m_StartValue = startValue;
  report->m_Owner = this;
  m_Stack.Append(report);

  if (m_Stack.Count() == 1) {
    ShowMain(report.Get(), true, true);
  } else {
    // The bar starts twice: with the hand-over and with the new report.
    Send("PGre", nullptr);
    Send("PGne", nullptr);
    if (ZcProgress* top = Top()) Send("PGns", new ZcFloatEventData(top->m_StartValue));
    ShowSecondary(report.Get(), true, true);
  }
  Send("PRGr", new ZcBoolEventData(true));
  // What the report says is on the screen before the work it reports on goes
  // on: its first pump may come seconds later (after the open of a file on a
  // slow share, which would show nothing meanwhile).
  ZuShowDrawnNow();
  return report.Get();
}

void ZcProgressMgr::UpdateStep(ZcProgress* report, int32_t step, const ZcString* text) {
  const ZcPtr<ZcProgress> keep(report);
  const bool unchanged = step == report->m_CurrentStep && (!text || text->Equals(report->m_Text));
  if (!unchanged) {
    report->m_CurrentStep = step;
    if (text) report->m_Text = *text;
    const int32_t index = IndexOf(report);
    const bool withText = text != nullptr;
    if (index == 0) {
      ShowMain(report, false, withText);
    } else if (index > 0 && index == static_cast<int32_t>(m_Stack.Count()) - 1) {
      ShowSecondary(report, false, withText);
    }
  }
  Send("PRGr", new ZcBoolEventData(true));
}

void ZcProgressMgr::RemoveProgress(ZcProgress* report) {
  const uint32_t before = m_Stack.Count();
  const int32_t index = IndexOf(report);
  const bool wasMain = before > 0 && index == 0;
  const bool wasSecondary = before > 1 && index == static_cast<int32_t>(before) - 1;
  if (index >= 0) m_Stack.Items().erase(m_Stack.Items().begin() + index);
  const uint32_t after = m_Stack.Count();

  if (before > 1 && after <= 1) {
    Send("PGts", new ZcStringEventData());
    Send("PGne", nullptr);
  }
  if (before > 0 && after == 0) {
    Send("PGti", new ZcStringEventData());
    Send("PGme", nullptr);
  }
  if (after > 0 && wasMain && !m_Stack.IsEmpty()) ShowMain(m_Stack[0].Get(), false, true);
  if (after > 1 && wasSecondary) HandOverSecondary();
  if (gQuitPending) QuitApplication();
  Send("PRGr", new ZcBoolEventData(true));
}

void ZcProgressMgr::SendPauseState() { Send("PGtp", new ZcBoolEventData(!gUserPaused)); }

ZcPtr<ZcEventData> ZcProgressMgr::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                               bool query) {
  if (code == ZcFourCC("PGew")) {
    if (!query) gWaitPending = false;
  } else if (code == ZcFourCC("PGsh")) {
    SendPauseState();
  }
  if (query) return ZcPtr<ZcEventData>();

  if (code == ZcFourCC("PGca")) {
    if (!m_Stack.IsEmpty()) gCancelRequested = true;
  } else if (code == ZcFourCC("PGpa")) {
    gUserPaused = true;
    SendWithoutSender("PGsh");
  } else if (code == ZcFourCC("PGtp")) {
    // Another manager's answer to 'PGsh' announces a state (true: running);
    // taken as a request it would set the opposite and start an endless
    // exchange of answers.
    if (dynamic_cast<ZcProgressMgr*>(sender) != nullptr) return ZcPtr<ZcEventData>();
    if (ZcBoolEventData* value = ZcEventCast<ZcBoolEventData>(payload)) {
      gUserPaused = value->value;
    } else {
      gUserPaused = !gUserPaused;
    }
    SendWithoutSender("PGsh");
  } else if (code == ZcFourCC("PGun")) {
    gUserPaused = false;
    SendWithoutSender("PGsh");
  } else if (code == ZcFourCC("PGcl")) {
    // As with Cancel, only while a report runs: a cancel left behind by a
    // refused quit would end the next operation at its first step.
    RequestQuit(!m_Stack.IsEmpty());
  }
  return ZcPtr<ZcEventData>();
}

bool ZcProgressMgr::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcProgressMgr>("ZcProgressMgr");
  return false;
}

ZcProgress* StartProgress(const ZcString& text, int32_t stepCount, int32_t startValue) {
  ZcProgressMgr* manager = ZcApp::Get()->progressMgr.Get();
  return manager ? manager->BeginProgress(text, stepCount, startValue) : nullptr;
}

void ZcProgressUnitStartup() {
  AddClassRegistrationHook(&ZcProgress::RegisterClass);
  AddClassRegistrationHook(&ZcProgressMgr::RegisterClass);
}
