/*
 * Keeps a menu entry's check mark in step with a boolean owned elsewhere, through the event queue.
 * A toggle first queries the value, then subscribes to the code and takes over the booleans
 * announced on it. Picking the entry changes State, updates the mark and sends the new value.
 * Plain items just send their code.
 */
#include "ui/ZcMenuItem.h"

#include "app/ZcProcessHandles.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"

void ZcMenuItem::DoPostRead() {
  if (!Toggle() || Event() == kNilID) return;
  SyncCheckMark();
  ZcEventQue::Get()->AddRecipient(Event(), this, kPrefEventPriority);
}

ZcPtr<ZcEventData> ZcMenuItem::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                           bool query) {
  if (code != Event() || !Toggle() || query) return ZcPtr<ZcEventData>();
  if (const auto* value = ZcEventCast<ZcBoolEventData>(payload)) {
    m_State = value->value;
    UpdateCheckMark();
  }
  return ZcPtr<ZcEventData>();
}

ZcMenuItem* ZcMenuItem::Duplicate() const {
  auto* copy = new ZcMenuItem();
  copy->CopyFrom(*this);
  copy->m_Item.Assign(m_Item);
  copy->m_Enabled.SetValue(Enabled());
  copy->m_Toggle.SetValue(Toggle());
  copy->m_Radio.SetValue(Radio());
  copy->m_State.SetValue(State());
  copy->m_StateKnown = m_StateKnown;
  return copy;
}

void ZcMenuItem::Activate() {
  ZcEventQue* events = ZcEventQue::Get();
  if (!Toggle()) {
    events->Send(Event(), this, ZcPtr<ZcEventData>(), false);
    return;
  }
  // A radio item picked while on stays on and announces true again; any other toggle flips.
  m_State = Radio() ? true : !State();
  UpdateCheckMark();
  // Turning on also brings forward a window that shows itself on the code.
  ZcPtr<ZcEventData> payload = State() ? ZcPtr<ZcEventData>::Adopt(new ZcBoolPairEventData(true, true))
                                       : ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(false));
  events->Send(Event(), this, payload, false);
}

void ZcMenuItem::SyncCheckMark() {
  if (!Toggle() || Event() == kNilID) return;
  ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(Event(), this, ZcPtr<ZcEventData>(), true);
  if (const auto* value = ZcEventCast<ZcBoolEventData>(reply)) {
    m_State = value->value;
    m_StateKnown = true;
  }
  // Runs without an answer too: the entry then shows the State held so far, and StateKnown stays
  // as it was, so while it is false ZcMainWindow::SyncToggleItems asks again.
  UpdateCheckMark();
}

void ZcMenuItem::UpdateCheckMark() const {
  // Without a frame State still changes; only the menu is left alone.
  if (!FrameWindowHandle) return;
  const UINT check = MF_BYCOMMAND | (State() ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(GetMenu(FrameWindowHandle), static_cast<UINT>(Item()), check);
}

bool ZcMenuItem::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcMenuItem>("ZcMenuItem");
  return false;
}
