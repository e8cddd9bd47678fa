#include "ui/controls/ZcCheckbox.h"

#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"
#include "ui/controls/ControlRaise.h"

namespace {

constexpr int16_t kFollowPriority = 5;

}  // namespace

ZcCheckbox::~ZcCheckbox() {
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (!table) return;
  if (Event().Value() != kNilID) table->RemoveRecipient(Event().Value(), this);
  if (m_SetState.Value() != kNilID) table->RemoveRecipient(m_SetState.Value(), this);
}

ZcWin* ZcCheckbox::Clone() const {
  auto* copy = new ZcCheckbox();
  copy->AssignCheckbox(*this);
  return copy;
}

void ZcCheckbox::AssignCheckbox(const ZcCheckbox& other) {
  AssignButton(other);
  m_OvdnUI.SetValue(other.m_OvdnUI.Value());
  m_CheckedHoverTiles.Assign(other.m_CheckedHoverTiles);
  m_Value.SetValue(other.m_Value.Value());
  m_PrefID.SetValue(other.m_PrefID.Value());
  m_SetState.SetValue(other.m_SetState.Value());
  m_Flipped = other.m_Flipped;
}

bool ZcCheckbox::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCheckbox"), &ZcCheckbox::Factory);
  return false;
}

void ZcCheckboxUnitStartup() { AddClassRegistrationHook(&ZcCheckbox::RegisterClass); }

void ZcCheckbox::DoPostRead() {
  ZcButton::DoPostRead();
  m_CheckedHoverTiles.LoadForWindow(m_OvdnUI.Value());
}

void ZcCheckbox::TakeAnswer(ZcID code) {
  const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(code, this, ZcPtr<ZcEventData>(), true);
  if (auto* answer = ZcEventCast<ZcBoolEventData>(reply)) m_Value.SetValue(answer->value);
}

// A later source wins: the layout's Value, the preference, the answer on
// Event, the answer on SetState. Nothing is drawn yet.
void ZcCheckbox::Connect() {
  ZcWin::Connect();
  if (!m_PrefID.Value().IsEmpty()) {
    if (auto* pref = dynamic_cast<ZcBoolPref*>(GetPrefList()->FindPref(m_PrefID.Value()))) {
      m_Value.SetValue(pref->Value());
    }
  }
  for (const ZcID code : {Event().Value(), m_SetState.Value()}) {
    if (code == kNilID) continue;
    ZcEventQue::Get()->AddRecipient(code, this, kFollowPriority);
    TakeAnswer(code);
  }
}

// A notification changes what the box shows and nothing else; a question
// gets no answer here (the setting's owner answers it).
ZcPtr<ZcEventData> ZcCheckbox::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                           bool query) {
  const bool own = code != kNilID && (code == Event().Value() || code == m_SetState.Value());
  if (!own) return ZcWin::HandleEvent(code, sender, payload, query);
  if (query) return ZcPtr<ZcEventData>();
  auto* data = ZcEventCast<ZcBoolEventData>(payload);
  if (data && data->value != m_Value.Value()) {
    m_Value.SetValue(data->value);
    Redraw();
  }
  return ZcPtr<ZcEventData>();
}

// Under the pointer the box shows the over skin of its state; without one,
// the checked state falls back to the unchecked over skin and then, like the
// button, to the plain skin of its state.
ZcUiTiles& ZcCheckbox::GetTiles() {
  const bool checked = m_Value.Value();
  if (Hovered()) {
    if (checked && !m_CheckedHoverTiles.empty()) return m_CheckedHoverTiles;
    if (!OverTiles().empty()) return OverTiles();
  }
  if (checked && !DownTiles().empty()) return DownTiles();
  return ZcWin::GetTiles();
}

void ZcCheckbox::OnLeftDown(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) {
  Arm();
  m_Value.SetValue(!m_Value.Value());
  m_Flipped = true;
  Redraw();
  SuppressPopupHelp();
}

void ZcCheckbox::OnDoubleClick(int32_t x, int32_t y, uint32_t keys) {
  ZcButton::OnDoubleClick(x, y, keys);
  m_Flipped = false;
}

void ZcCheckbox::WritePref() {
  if (m_PrefID.Value().IsEmpty()) return;
  ZcPreferenceObj* pref = GetPrefList()->AddPref(m_PrefID.Value(), ZcBoolPref::StaticClassName(), kNilID);
  if (auto* flag = dynamic_cast<ZcBoolPref*>(pref)) flag->StoreValue(m_Value.Value());
}

// Only a release that ends a press on the box commits. A release outside
// puts the flipped value back, so the box never shows a state that the
// preference and the setting's owner do not hold.
void ZcCheckbox::OnLeftUp(int32_t x, int32_t y, uint32_t /*keys*/) {
  ReleaseMouse();
  const bool pressed = Pressed();
  SetPressed(false);
  const bool commit = pressed && IsInsideControl(*this, x, y);
  if (pressed && !commit && m_Flipped) m_Value.SetValue(!m_Value.Value());
  m_Flipped = false;
  Redraw();
  if (commit) Commit();
  StopHelpTimer();
}

void ZcCheckbox::Commit() {
  WritePref();
  RaiseControlEvent(*this, Event().Value(), ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(m_Value.Value())));
}

void ZcCheckbox::AfterRender() {
  if (HasKeyboardFocus()) DrawFocusMark(0);
}

bool ZcCheckbox::OnControlKey(uint32_t key, bool up) {
  if (key == VK_RETURN) return false;
  return ZcButton::OnControlKey(key, up);
}

void ZcCheckbox::PressFromKeyboard() {
  const ZcPtr<ZcCheckbox> self(this);
  m_Value.SetValue(!m_Value.Value());
  Redraw();
  Commit();
}
