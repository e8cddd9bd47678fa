/*
 * Wraps one report of the progress manager in a pointer that stays null without a manager, which
 * is why each call tests it first.
 */
#include "codecs/common/CodecProgress.h"

#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "foundation/ZcString.h"

namespace {

// The manager's display scale; every codec report passes the same.
constexpr int32_t kDisplayScale = 100;

}  // namespace

CodecProgress::CodecProgress(ZcProgressMgr* manager, const char* title, int32_t steps)
    : m_Progress(manager ? manager->BeginProgress(ZcString(title), steps, kDisplayScale) : nullptr) {}

CodecProgress::~CodecProgress() {
  if (m_Progress) m_Progress->End(false);
}

// Nothing here resets m_Cancelled, so a later step that answers false does not undo an earlier
// cancel.
bool CodecProgress::Step(int32_t step) {
  if (m_Progress == nullptr || !m_Progress->Step(step)) return false;
  m_Cancelled = true;
  return true;
}

void CodecProgress::SetStepCount(int32_t steps) {
  if (m_Progress) m_Progress->SetStepCount(steps, false);
}

void CodecProgress::SetPausable(bool pausable) {
  if (m_Progress) m_Progress->SetPausable(pausable);
}
