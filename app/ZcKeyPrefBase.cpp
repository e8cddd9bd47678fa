#include "app/ZcKeyPrefBase.h"

#include "foundation/ZcEventQue.h"

ZcKeyPrefBase& ZcKeyPrefBase::CopyFrom(const ZcKeyPrefBase& other) {
  m_Key.SetValue(other.m_Key.Value());
  m_Changed = other.m_Changed;
  m_Event.SetValue(other.m_Event.Value());
  return *this;
}

void ZcKeyPrefBase::RegisterEvent() {
  if (m_Event.Value() == kNilID) return;
  if (ZcEventQue* table = ZcEventQue::Get()) table->AddRecipient(m_Event.Value(), this, kPriority);
}

void ZcKeyPrefBase::SetEvent(ZcID code, bool subscribe) {
  m_Event.SetValue(code);
  if (!subscribe) return;
  if (ZcEventQue* table = ZcEventQue::Get()) table->AddRecipient(code, this, kPriority);
}
