/*
 * Keeps a number, its text and an optional float preference in step. Connect seeds the number from
 * the preference and then from whoever answers Event, so an answer wins over the preference. Edits
 * run the other way: PushValue reads the text, stores the number, updates the preference and
 * raises Event. Notifications arriving on Event go through HandleEvent, which changes number and
 * text without writing the preference or raising anything.
 */
#include "ui/controls/ZcFloatBox.h"

#include <cmath>

#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcValueEventData.h"
#include "ui/controls/ControlRaise.h"

namespace {

constexpr int16_t kFloatBoxPriority = 5;
// A typed number closer than this to FloatVal is the same number.
constexpr double kSameNumber = 1e-7;
// A float preference closer than this to the number keeps its value.
constexpr float kSamePreference = 1e-5f;
// More decimals than a double carries would only print noise.
constexpr int32_t kMaxPlaces = 20;

}  // namespace

ZcFloatBox::ZcFloatBox() {
  Justify().SetValue(ZcJustification::kRight);
  Justify().SetDefault(ZcJustification::kRight);
}

ZcFloatBox::~ZcFloatBox() {
  // With no queue there is nothing to unsubscribe from.
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (table && Event().Value() != kNilID) table->RemoveRecipient(Event().Value(), this);
}

ZcFloatBox* ZcFloatBox::Clone() const {
  auto* copy = new ZcFloatBox();
  copy->Assign(*this);
  copy->m_FloatVal.Assign(m_FloatVal);
  copy->m_Places.Assign(m_Places);
  copy->m_Trim.Assign(m_Trim);
  return copy;
}

void ZcFloatBox::ShowValue() {
  ZcString text;
  // Places is clamped first: 25 formats with 20 decimals, -1 with none.
  text.AppendDouble(m_FloatVal.Value(), ClampInt(m_Places.Value(), 0, kMaxPlaces), m_Trim.Value(), false);
  SetText(text);
}

void ZcFloatBox::Connect() {
  ZcWin::Connect();
  if (!PrefID().Value().IsEmpty()) {
    if (auto* pref = dynamic_cast<ZcFloatPref*>(GetPrefList()->FindPref(PrefID().Value()))) {
      m_FloatVal.SetValue(pref->Value());
      ShowValue();
    }
  }
  ZcEventQue* table = ZcEventQue::Get();
  if (Event().Value() != kNilID && table) {
    table->AddRecipient(Event().Value(), this, kFloatBoxPriority);
    // The box is already a recipient when it asks, so it names itself as sender and is not asked
    // its own question.
    const ZcPtr<ZcEventData> reply = table->Send(Event().Value(), this, ZcPtr<ZcEventData>(), true);
    if (const auto* number = ZcEventCast<ZcFloatEventData>(reply)) {
      m_FloatVal.SetValue(number->value);
      ShowValue();
    }
  }
  ZcTextBox::Create(false);
}

void ZcFloatBox::PushValue() {
  const double typed = Text().Value().ToDouble();
  // With 2.5 held, typing 2.50 ends here: nothing is written or sent.
  if (m_FloatVal.Value() >= typed - kSameNumber && m_FloatVal.Value() <= typed + kSameNumber) return;
  // Stored before the event is raised, so a recipient that reads FloatVal during the send finds
  // the new number.
  m_FloatVal.SetValue(typed);
  if (!PrefID().Value().IsEmpty()) {
    ZcPreferenceObj* found = GetPrefList()->AddPref(PrefID().Value(), ZcFloatPref::StaticClassName(), kNilID);
    if (auto* pref = dynamic_cast<ZcFloatPref*>(found)) {
      const auto narrowed = static_cast<float>(typed);
      // With 0.5 held in both places, typing 0.500001 leaves the preference alone, yet FloatVal
      // and the event carry 0.500001.
      if (std::fabs(narrowed - pref->Value()) > kSamePreference) {
        pref->SetValue(narrowed);
        pref->SetChanged(true);
      }
    }
  }
  RaiseControlEvent(*this, Event().Value(), ZcPtr<ZcEventData>::Adopt(new ZcFloatEventData(typed)));
}

ZcPtr<ZcEventData> ZcFloatBox::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                           bool query) {
  if (code != Event().Value()) return ZcTextBox::HandleEvent(code, sender, payload, query);
  if (query) return ZcPtr<ZcEventData>();
  if (const auto* number = ZcEventCast<ZcFloatEventData>(payload)) {
    m_FloatVal.SetValue(number->value);
    ShowValue();
    ZcTextBox::Create(false);
  }
  return ZcPtr<ZcEventData>();
}

bool ZcFloatBox::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcFloatBox>("ZcFloatBox");
  return false;
}

void ZcFloatBoxUnitStartup() { AddClassRegistrationHook(&ZcFloatBox::RegisterClass); }
