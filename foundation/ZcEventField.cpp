#include "foundation/ZcEventField.h"

#include "foundation/ZcEventQue.h"

void ZcEventField::Subscribe() {
  if (m_EventCode == kNilID) return;
  if (ZcEventQue* table = ZcEventQue::Get()) table->AddRecipient(m_EventCode, this, kPriority);
}

void ZcEventField::Unsubscribe() {
  if (m_EventCode == kNilID) return;
  if (ZcEventQue* table = ZcEventQue::GetExisting()) table->RemoveRecipient(m_EventCode, this);
}

void ZcEventField::SendPayload(const ZcPtr<ZcEventData>& payload) {
  ZcEventQue* table = ZcEventQue::Get();
  if (!table) return;
  // The reply, if any, is released unread.
  table->Send(m_EventCode, this, payload, false);
}
