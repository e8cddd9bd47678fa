#include "foundation/ZcReferenceCounted.h"

#include <cassert>

void ZcReferenceCounted::Destroy() { delete this; }

void ZcReferenceCounted::PinCountAtMark() {
  // One holder more than a live object can have is a leak of holders
  // somewhere: a debug build stops at it.
  assert(m_RefCount < kMaxLiveCount - 1 && "reference count at its limit");
  if (m_RefCount == kMaxLiveCount) return;
  m_RefCount = kMaxLiveCount;
  ZcDebugReport("Reference count saturated", 0);
}
