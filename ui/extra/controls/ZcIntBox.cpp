#include "ui/extra/controls/ZcIntBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcSaturatedInt.h"
#include "foundation/ZcValueEventData.h"
#include "ui/controls/ControlRaise.h"

namespace {

constexpr int16_t kIntBoxPriority = 5;
// Wider fills only pad; as the number box holds its places.
constexpr int32_t kMaxPlaces = 20;

// A float cut toward zero, held to the 32-bit range; not a number gives 0.
int32_t IntOfFloat(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

ZcString IntBoxText(int32_t value, int32_t places, bool spaces) {
  const auto width = static_cast<uint32_t>(ClampInt(places, 0, kMaxPlaces));
  ZcString text;
  if (!spaces || value >= 0) {
    text.AppendInt(value, width, !spaces, false);
    return text;
  }
  // The framework's text puts the '-' before the filling spaces; here it
  // stands right before the digits.
  ZcString digits;
  digits.AppendInt(value, 0, false, false);  // "-" and the digits
  const size_t shown = digits.Std().size() - 1;
  if (width > shown) text.Std().append(width - shown, ' ');
  text.Std() += digits.Std();
  return text;
}

ZcIntBox::ZcIntBox() {
  Justify().SetValue(ZcJustification::kRight);
  Justify().SetDefault(ZcJustification::kRight);
}

ZcIntBox::~ZcIntBox() {
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (!table) return;
  for (const ZcID code : {Event().Value(), m_Dec.Value(), m_Inc.Value()})
    if (code != kNilID) table->RemoveRecipient(code, this);
}

ZcIntBox* ZcIntBox::Clone() const {
  auto* copy = new ZcIntBox();
  copy->Assign(*this);
  copy->m_IntVal.Assign(m_IntVal);
  copy->m_Places.Assign(m_Places);
  copy->m_Trim.Assign(m_Trim);
  copy->m_Dec.Assign(m_Dec);
  copy->m_Inc.Assign(m_Inc);
  return copy;
}

void ZcIntBox::ShowValue() {
  SetText(IntBoxText(m_IntVal.Value(), m_Places.Value(), m_Trim.Value()));
  ZcTextBox::Create(false);
}

void ZcIntBox::Connect() {
  ZcWin::Connect();
  ZcEventQue* table = ZcEventQue::Get();
  for (const ZcID code : {m_Dec.Value(), m_Inc.Value()})
    if (code != kNilID && table) table->AddRecipient(code, this, kIntBoxPriority);
  if (!PrefID().Value().IsEmpty()) {
    if (auto* pref = dynamic_cast<ZcIntPref*>(GetPrefList()->FindPref(PrefID().Value())))
      m_IntVal.SetValue(pref->Value());
  }
  if (Event().Value() != kNilID && table) {
    table->AddRecipient(Event().Value(), this, kIntBoxPriority);
    TakeNumber(table->Send(Event().Value(), this, ZcPtr<ZcEventData>(), true));
  }
  // Whatever the number came from (the layout, the preference or the
  // answer), the text shows it, so that the text and the next step agree.
  ShowValue();
}

void ZcIntBox::PushValue() {
  m_IntVal.SetValue(ZcSaturatedInt(Text().Value()));
  if (!PrefID().Value().IsEmpty()) {
    ZcPreferenceObj* found = GetPrefList()->AddPref(PrefID().Value(), ZcIntPref::StaticClassName(), kNilID);
    if (auto* pref = dynamic_cast<ZcIntPref*>(found); pref && pref->Value() != m_IntVal.Value()) {
      pref->SetValue(m_IntVal.Value());
      pref->SetChanged(true);
    }
  }
  RaiseControlEvent(*this, Event().Value(), ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(m_IntVal.Value())));
}

bool ZcIntBox::TakeNumber(const ZcPtr<ZcEventData>& payload) {
  if (const auto* number = ZcEventCast<ZcInt32EventData>(payload)) {
    m_IntVal.SetValue(number->value);
  } else if (const auto* real = ZcEventCast<ZcFloatEventData>(payload)) {
    m_IntVal.SetValue(IntOfFloat(real->value));
  } else {
    return false;
  }
  return true;
}

void ZcIntBox::Step(int32_t by) {
  const int64_t stepped = int64_t{m_IntVal.Value()} + by;
  m_IntVal.SetValue(static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, stepped))));
  ShowValue();
  RaiseControlEvent(*this, Event().Value(), ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(m_IntVal.Value())));
}

ZcPtr<ZcEventData> ZcIntBox::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                         bool query) {
  const bool event = code == Event().Value(), dec = code == m_Dec.Value(), inc = code == m_Inc.Value();
  if (code == kNilID || (!event && !dec && !inc)) return ZcTextBox::HandleEvent(code, sender, payload, query);
  if (query) return ZcPtr<ZcEventData>();
  if (event) {
    if (TakeNumber(payload)) ShowValue();
  } else {
    Step(dec ? -1 : 1);
  }
  return ZcPtr<ZcEventData>();
}

bool ZcIntBox::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcIntBox>("ZcIntBox");
  return false;
}

void ZcIntBoxUnitStartup() { AddClassRegistrationHook(&ZcIntBox::RegisterClass); }
