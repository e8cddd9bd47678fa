/*
 * Implements how the text, list and object preferences answer events, take new values, copy
 * themselves and register their creators. An event passes the code test first, then either a query
 * gets a new payload or a differing value is stored and the preference marked changed.
 */
#include "app/ZcTextPrefs.h"

#include "foundation/ZcStreamable.h"
#include "foundation/ZcTextEventData.h"

namespace {

bool RegisterTextPrefsCreator(bool starting, const char* name, ZcClassCreator creator) {
  if (starting) GetClassRegistry().Add(ZcString(name), creator);
  return false;
}

}  // namespace

// --- ZcStringPref -----------------------------------------------------------

bool ZcStringPref::RegisterClass(bool starting) {
  return RegisterTextPrefsCreator(starting, "ZcStringPref", &ZcStringPref::Create);
}

bool ZcStringPref::StoreValue(const ZcString& value) {
  // An equal value stops here, so sending the same text twice marks the preference changed at most
  // once. SetValue in the header skips this test and leaves the mark alone.
  if (!m_Val.ValueDiffers(value)) return false;
  m_Val.SetValue(value);
  SetChanged(true);
  return true;
}

ZcPtr<ZcEventData> ZcStringPref::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                             bool query) {
  if (!IsOwnCode(code)) return ZcPtr<ZcEventData>();
  if (query) return ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(Value()));
  // A payload of another kind, or none, fails the cast and leaves the value as it was.
  if (auto* text = ZcEventCast<ZcStringEventData>(payload)) StoreValue(text->text);
  return ZcPtr<ZcEventData>();
}

ZcStringPref* ZcStringPref::Duplicate() const {
  auto* copy = new ZcStringPref();
  copy->CopyFrom(*this);
  copy->m_Val.Assign(m_Val);
  return copy;
}

// --- ZcStringListPref -------------------------------------------------------

bool ZcStringListPref::RegisterClass(bool starting) {
  return RegisterTextPrefsCreator(starting, "ZcStringListPref", &ZcStringListPref::Create);
}

ZcPtr<ZcEventData> ZcStringListPref::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/,
                                                 ZcPtr<ZcEventData>& payload, bool query) {
  if (!IsOwnCode(code)) return ZcPtr<ZcEventData>();
  if (query) return ZcPtr<ZcEventData>::Adopt(new ZcStringListEventData(Value()));
  auto* list = ZcEventCast<ZcStringListEventData>(payload);
  // With a, b stored, an incoming a, b is ignored even if its flag differs, while b, a is taken.
  if (!list || !m_Val.Differs(list->list)) return ZcPtr<ZcEventData>();
  m_Val.Value() = list->list;  // the strings and the list's flag
  SetChanged(true);
  return ZcPtr<ZcEventData>();
}

void ZcStringListPref::SendValue() {
  // Without an event code there is nobody to address, so no payload is built.
  if (GetEventCode() == kNilID) return;
  Broadcast(ZcPtr<ZcEventData>::Adopt(new ZcStringListEventData(Value())));
}

ZcStringListPref* ZcStringListPref::Duplicate() const {
  auto* copy = new ZcStringListPref();
  copy->CopyFrom(*this);
  copy->m_Val.Assign(m_Val);
  return copy;
}

// --- ZcObjectPref -----------------------------------------------------------

bool ZcObjectPref::RegisterClass(bool starting) {
  return RegisterTextPrefsCreator(starting, "ZcObjectPref", &ZcObjectPref::Create);
}

ZcObjectPref* ZcObjectPref::Duplicate() const {
  auto* copy = new ZcObjectPref();
  copy->CopyFrom(*this);
  // The copy is shallow: a change made to the object through one preference shows in the other.
  copy->m_Val = m_Val;  // name, flags and one more reference to the same object
  return copy;
}
