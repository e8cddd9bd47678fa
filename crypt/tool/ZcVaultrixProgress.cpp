#include "crypt/tool/ZcVaultrixProgress.h"

#include "app/ZcProgressMgr.h"

namespace {

// The steps of a report of bytes: one per whole percent.
constexpr int32_t kPercentSteps = 100;
// What the report says while a cancelled run clears what it wrote.
constexpr const char* kCancellingTitle = "Cancelling";
constexpr const char* kClearingStatus = "Clearing the new file";

}  // namespace

ZcVaultrixProgress::ZcVaultrixProgress(const ZcString& title, const ZcString& bytesTitle, int32_t stepCount,
                                       int32_t startValue, bool shown)
    : m_BytesTitle(bytesTitle), m_StartValue(startValue), m_BytesAlone(stepCount == kBytesAlone) {
  if (shown) m_Main = ZcPtr<ZcProgress>(StartProgress(title, m_BytesAlone ? kPercentSteps : stepCount, startValue));
}

bool ZcVaultrixProgress::Step(int32_t step) {
  if (!m_Main) return m_Cancelled;
  m_Cancelled = m_Main->Step(step) || m_Cancelled;
  return m_Cancelled;
}

void ZcVaultrixProgress::BeginBytes() {
  m_Percent = 0;
  if (!m_Main) return;
  m_Bytes = m_BytesAlone ? m_Main : ZcPtr<ZcProgress>(StartProgress(m_BytesTitle, kPercentSteps, m_StartValue));
}

bool ZcVaultrixProgress::Chunk(uint64_t done, uint64_t total) {
  if (!m_Bytes) return m_Cancelled;
  const int32_t percent = total == 0 ? kPercentSteps : static_cast<int32_t>(done * kPercentSteps / total);
  const bool cancel = percent != m_Percent ? m_Bytes->Step(percent) : m_Bytes->PumpMessages(false);
  m_Percent = percent;
  m_Cancelled = cancel || m_Cancelled;
  return m_Cancelled;
}

bool ZcVaultrixProgress::Answer() {
  if (m_Main) m_Cancelled = m_Main->PumpMessages(false) || m_Cancelled;
  return m_Cancelled;
}

void ZcVaultrixProgress::EndBytes() {
  if (m_Bytes && !m_BytesAlone) m_Bytes->End(false);
  m_Bytes = ZcPtr<ZcProgress>();
}

void ZcVaultrixProgress::End() {
  EndBytes();
  if (m_Main) m_Main->End(true);
  m_Main = ZcPtr<ZcProgress>();
}

bool ZcVaultrixProgress::Steps(const ZcVaultrixStepRange& range) {
  for (int32_t step = range.first; step <= range.last; ++step) {
    if (Step(step)) return true;
  }
  return m_Cancelled;
}

bool ZcVaultrixProgress::Heard(const ZcVaultrixStepPlan& plan, const ZcxProgressPoint& point) {
  const bool before = m_Cancelled;
  const bool cancelled = HeardPoint(plan, point);
  if (cancelled && !before && m_Created) ShowClearing();
  return cancelled;
}

void ZcVaultrixProgress::ShowClearing() {
  EndBytes();
  if (!m_Main) return;
  // Shown before the clearing blocks: the step draws it, the bar back at
  // its start so that it covers none of the words. A pause is no answer to
  // a cancel.
  static_cast<void>(m_Main->SetPausable(false));
  const ZcString title(kCancellingTitle);
  static_cast<void>(m_Main->Step(0, &title, kClearingStatus));
}

bool ZcVaultrixProgress::HeardPoint(const ZcVaultrixStepPlan& plan, const ZcxProgressPoint& point) {
  switch (point.phase) {
    case ZcxPhase::kOpened:
      m_Opened = true;
      return Steps(plan.opened);
    case ZcxPhase::kCreated:
      m_Created = true;
      if (Steps(plan.created)) return true;
      BeginBytes();
      return m_Cancelled;
    case ZcxPhase::kChunk: return Chunk(point.done, point.total);
    case ZcxPhase::kPassed:
      EndBytes();
      return Steps(plan.passed);
    case ZcxPhase::kTrailer: return Steps(plan.trailer);
    case ZcxPhase::kFlushed:
      // The output's last flush may have taken seconds: a cancel asked for
      // meanwhile is heard while the output has no name yet.
      return Answer();
  }
  return m_Cancelled;
}

ZcVaultrixWaitReport::ZcVaultrixWaitReport(const ZcString& title)
    : m_Title(title), m_Answering([this] {
        if (!m_Progress) m_Progress = std::make_unique<ZcVaultrixProgress>(m_Title, ZcString(), 1, 0);
        return m_Progress->Answer();
      }) {}

// The report ends once no wait answers under it.
ZcVaultrixWaitReport::~ZcVaultrixWaitReport() = default;
