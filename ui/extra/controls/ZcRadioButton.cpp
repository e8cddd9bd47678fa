/*
 * Keeps one button of a group selected by exchanging event codes, with no button holding a pointer
 * to another. A mouse press changes only the value shown and remembers the former one; a release
 * inside, or the keyboard, goes on to CommitRadio, which writes the preference and tells the
 * group. What arrives on the group's codes changes the shown value and sends nothing, so one
 * choice does not set off a round of replies. Whether Radio is kNoRadio decides if the button
 * speaks in booleans on its own code or in integers on a shared one.
 */
#include "ui/extra/controls/ZcRadioButton.h"

#include <algorithm>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcValueEventData.h"
#include "ui/controls/ControlRaise.h"

namespace {

constexpr int16_t kRadioPriority = 5;

ZcPtr<ZcEventData> RadioFlag(bool value) { return ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(value)); }

}  // namespace

ZcRadioButton::~ZcRadioButton() {
  if (ZcEventQue* table = ZcEventQue::GetExisting()) {
    for (const ZcID code : m_Others.Value()) table->RemoveRecipient(code, this);
  }
}

bool ZcRadioButton::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcRadioButton>("ZcRadioButton");
  return false;
}

void ZcRadioButtonUnitStartup() { AddClassRegistrationHook(&ZcRadioButton::RegisterClass); }

ZcWin* ZcRadioButton::Clone() const {
  auto* copy = new ZcRadioButton();
  copy->AssignCheckbox(*this);
  copy->m_Others.Assign(m_Others);
  copy->m_Radio.SetValue(m_Radio.Value());
  copy->m_Des.SetValue(m_Des.Value());
  return copy;
}

bool ZcRadioButton::IsOthersCode(ZcID code) const {
  const std::vector<ZcID>& others = m_Others.Value();
  return std::find(others.begin(), others.end(), code) != others.end();
}

void ZcRadioButton::Show(bool selected, bool always) {
  const bool changed = selected != Value().Value();
  Value().SetValue(selected);
  if (changed || always) Redraw();
}

void ZcRadioButton::Connect() {
  ZcCheckbox::Connect();
  ZcEventQue* table = ZcEventQue::Get();
  if (!table) return;
  if (Event().Value() != kNilID && m_Radio.Value() != kNoRadio) {
    const ZcPtr<ZcEventData> reply = table->Send(Event().Value(), this, ZcPtr<ZcEventData>(), true);
    if (const auto* number = ZcEventCast<ZcInt32EventData>(reply)) {
      // Compared as an unsigned code, because CommitRadio sends Radio as a signed number:
      // 0x80000001 goes out as -2147483647 and matches again after the cast.
      Value().SetValue(static_cast<ZcID>(number->value) == m_Radio.Value());
    } else if (const auto* flag = ZcEventCast<ZcBoolEventData>(reply)) {
      // A boolean answer serves a pair of buttons: false selects the one whose Radio is 0, true
      // one whose Radio is not 0.
      Value().SetValue(flag->value == (m_Radio.Value() != 0));
    } else if (const auto* id = ZcEventCast<ZcIDEventData>(reply)) {
      Value().SetValue(id->id == m_Radio.Value());
    }
  }
  for (const ZcID code : m_Others.Value()) table->AddRecipient(code, this, kRadioPriority);
}

ZcPtr<ZcEventData> ZcRadioButton::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                              bool query) {
  if (IsOthersCode(code)) {
    if (query) return ZcPtr<ZcEventData>();
    // False is ignored: another member going off does not select this one.
    if (const auto* flag = ZcEventCast<ZcBoolEventData>(payload)) {
      // Another member was chosen: shown off even when it already was.
      if (flag->value) Show(false, true);
    } else if (const auto* number = ZcEventCast<ZcInt32EventData>(payload)) {
      Show(static_cast<ZcID>(number->value) == m_Radio.Value(), false);
    }
    return ZcPtr<ZcEventData>();
  }
  if (code != kNilID && code == Event().Value()) {
    if (query) return ZcPtr<ZcEventData>();
    if (const auto* number = ZcEventCast<ZcInt32EventData>(payload)) {
      Show(static_cast<ZcID>(number->value) == m_Radio.Value(), false);
    } else if (const auto* flag = ZcEventCast<ZcBoolEventData>(payload)) {
      Show(flag->value, false);
    }
    return ZcPtr<ZcEventData>();
  }
  return ZcCheckbox::HandleEvent(code, sender, payload, query);
}

void ZcRadioButton::OnLeftDown(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) {
  Arm();
  m_BeforePress = Value().Value();
  Value().SetValue(m_Des.Value() ? !Value().Value() : true);
  Redraw();
}

void ZcRadioButton::OnDoubleClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) {
  Arm();
  // The value stays as the first click left it, so with Des a double click does not toggle twice.
  // It is still remembered, for a release outside.
  m_BeforePress = Value().Value();
  Redraw();
}

// Only a release that ends a press on the button commits. A release outside
// puts the value of before the press back, so the group never shows two
// buttons selected while its owner holds one.
void ZcRadioButton::OnLeftUp(int32_t x, int32_t y, uint32_t /*keys*/) {
  ReleaseMouse();
  // Read before SetPressed clears it; a release with no press before it neither commits nor
  // restores.
  const bool pressed = Pressed();
  SetPressed(false);
  const bool commit = pressed && IsInsideControl(*this, x, y);
  if (pressed && !commit) Value().SetValue(m_BeforePress);
  Redraw();
  // Comes last, since the receivers may drop the button and nothing may touch it afterwards.
  if (commit) CommitRadio();
}

void ZcRadioButton::PressFromKeyboard() {
  const ZcPtr<ZcRadioButton> self(this);
  Value().SetValue(m_Des.Value() ? !Value().Value() : true);
  Redraw();
  CommitRadio();
}

// With own codes A, B and C, choosing B sends true on B, which turns A and C off through their
// Others, and then false on A and C.
void ZcRadioButton::CommitRadio() {
  // Held while the group's receivers run: one of them may drop the button.
  const ZcPtr<ZcRadioButton> self(this);
  WritePref();
  if (m_Radio.Value() == kNoRadio) RaiseControlEvent(*this, Event().Value(), RadioFlag(Value().Value()));
  // A copy, so the loop holds even if a receiver changes Others.
  const std::vector<ZcID> others = m_Others.Value();
  for (const ZcID code : others) RaiseControlEvent(*this, code, RadioFlag(false));
  if (m_Radio.Value() != kNoRadio) {
    // With Radio 3 and Des, switching on sends 3 and switching off sends 0, which selects a member
    // whose Radio is 0, if there is one.
    const int32_t sent = m_Des.Value() && !Value().Value() ? 0 : static_cast<int32_t>(m_Radio.Value());
    RaiseControlEvent(*this, Event().Value(), ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(sent)));
  }
}
