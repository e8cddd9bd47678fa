/*
 * Connects a preference to the event table: codes set by callers or read from a file become
 * subscriptions, and Broadcast sends under the current code. Without a table, subscribing and
 * sending are skipped.
 */
#include "app/ZcPreferenceObj.h"

#include "foundation/ZcEventQue.h"

void ZcPreferenceObj::SetEventCode(ZcID code, bool subscribe) {
  m_Event = code;
  if (!subscribe) return;
  if (ZcEventQue* table = ZcEventQue::Get()) table->AddRecipient(code, AsRecipient(), kPrefEventPriority);
}

void ZcPreferenceObj::RegisterEvent() {
  if (GetEventCode() == kNilID) return;
  if (ZcEventQue* table = ZcEventQue::Get()) table->AddRecipient(GetEventCode(), AsRecipient(), kPrefEventPriority);
}

void ZcPreferenceObj::DoPostRead() {
  m_DefaultKnown = false;
  RegisterEvent();
}

ZcPreferenceObj& ZcPreferenceObj::CopyFrom(const ZcPreferenceObj& other) {
  // Copies values only; a copy given a new code must still call RegisterEvent to listen.
  m_Key.SetValue(other.m_Key.Value());
  m_Changed = other.m_Changed;
  m_Event.SetValue(other.m_Event.Value());
  return *this;
}

void ZcPreferenceObj::Broadcast(const ZcPtr<ZcEventData>& payload) {
  if (GetEventCode() == kNilID) return;
  ZcEventQue* table = ZcEventQue::Get();
  if (!table) return;
  table->Send(GetEventCode(), AsRecipient(), payload, false);
}
