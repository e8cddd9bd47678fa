/*
 * Carries the shared behaviour of four preference classes: answering events under their own code,
 * storing a value, broadcasting it and copying themselves. An incoming event passes the code check
 * first; a query then gets a freshly made payload, while a notification is cast to an accepted
 * payload type and its value stored. Bool, int and id notifications go through StoreValue, which
 * sets the changed flag only on a real difference. The float class does its own comparison there,
 * because it tolerates small deviations.
 */
#include "app/ZcNumberPrefs.h"

#include <limits>

#include "app/ZcPrefTolerance.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcValueEventData.h"

namespace {

// Adds the class's factory under its name on the starting call only; any other call does nothing.
// The result is false either way.
template <typename P>
bool RegisterPrefClass(bool starting) {
  if (starting) GetClassRegistry().Add(P::StaticClassName(), &P::Create);
  return false;
}

// D is named by the caller and V deduced from the argument; the returned pointer adopts the new
// object, so no caller deletes it.
template <typename D, typename V>
ZcPtr<ZcEventData> NewPayload(V value) {
  return ZcPtr<ZcEventData>::Adopt(new D(value));
}

// A payload's double as the float a preference holds; values beyond the
// float range become infinities rather than undefined conversions.
float NarrowToFloat(double value) {
  // The largest float is about 3.4e38, so 1e39 becomes infinity and -1e39 negative infinity.
  // Not-a-number fails both comparisons and passes through the cast as not-a-number.
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace

// --- ZcBoolPref -------------------------------------------------------------

bool ZcBoolPref::RegisterClass(bool starting) { return RegisterPrefClass<ZcBoolPref>(starting); }

// The flag is only ever raised here: going from false to true and back to false leaves the
// preference marked changed.
bool ZcBoolPref::StoreValue(bool value) {
  if (!m_Val.ValueDiffers(value)) return false;
  m_Val.SetValue(value);
  SetChanged(true);
  return true;
}

ZcPtr<ZcEventData> ZcBoolPref::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                           bool query) {
  // A foreign code and a handled notification both give an empty pointer, so the result does not
  // tell them apart.
  if (!IsOwnCode(code)) return ZcPtr<ZcEventData>();
  if (query) return NewPayload<ZcBoolEventData>(Value());
  // A payload of another type is ignored and the value stays.
  if (auto* flag = ZcEventCast<ZcBoolEventData>(payload)) StoreValue(flag->value);
  return ZcPtr<ZcEventData>();
}

void ZcBoolPref::SendValue() {
  if (GetEventCode() == kNilID) return;
  Broadcast(NewPayload<ZcBoolEventData>(Value()));
}

ZcBoolPref* ZcBoolPref::Duplicate() const {
  auto* copy = new ZcBoolPref();
  copy->CopyFrom(*this);
  copy->m_Val.Assign(m_Val);
  return copy;
}

// --- ZcIntPref --------------------------------------------------------------

bool ZcIntPref::RegisterClass(bool starting) { return RegisterPrefClass<ZcIntPref>(starting); }

bool ZcIntPref::StoreValue(int32_t value) {
  if (m_Val.Value() == value) return false;
  m_Val.SetValue(value);
  SetChanged(true);
  return true;
}

ZcPtr<ZcEventData> ZcIntPref::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                          bool query) {
  if (!IsOwnCode(code)) return ZcPtr<ZcEventData>();
  if (query) return NewPayload<ZcInt32EventData>(Value());
  // The number type is tried first; a payload that is neither type changes nothing.
  if (auto* number = ZcEventCast<ZcInt32EventData>(payload)) {
    StoreValue(number->value);
  } else if (auto* id = ZcEventCast<ZcIDEventData>(payload)) {
    StoreValue(static_cast<int32_t>(id->id));
  }
  return ZcPtr<ZcEventData>();
}

void ZcIntPref::SendValue() {
  if (GetEventCode() == kNilID) return;
  Broadcast(NewPayload<ZcInt32EventData>(Value()));
}

ZcIntPref* ZcIntPref::Duplicate() const {
  auto* copy = new ZcIntPref();
  copy->CopyFrom(*this);
  copy->m_Val.Assign(m_Val);  // the whole field: name, flags, value and default
  return copy;
}

// --- ZcIDPref ---------------------------------------------------------------

bool ZcIDPref::RegisterClass(bool starting) { return RegisterPrefClass<ZcIDPref>(starting); }

bool ZcIDPref::StoreValue(ZcID value) {
  if (m_Val.Value() == value) return false;
  m_Val.SetValue(value);
  SetChanged(true);
  return true;
}

ZcPtr<ZcEventData> ZcIDPref::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                         bool query) {
  if (!IsOwnCode(code)) return ZcPtr<ZcEventData>();
  // Controls that show an id setting are number controls: the answer is a number.
  if (query) return NewPayload<ZcInt32EventData>(static_cast<int32_t>(Value()));
  if (auto* id = ZcEventCast<ZcIDEventData>(payload)) {
    StoreValue(id->id);
  } else if (auto* number = ZcEventCast<ZcInt32EventData>(payload)) {
    StoreValue(static_cast<ZcID>(number->value));
  }
  return ZcPtr<ZcEventData>();
}

void ZcIDPref::SendValue() {
  if (GetEventCode() == kNilID) return;
  Broadcast(NewPayload<ZcIDEventData>(Value()));
}

ZcIDPref* ZcIDPref::Duplicate() const {
  auto* copy = new ZcIDPref();
  copy->CopyFrom(*this);
  copy->m_Val.Assign(m_Val);
  return copy;
}

// --- ZcFloatPref ------------------------------------------------------------

bool ZcFloatPref::RegisterClass(bool starting) { return RegisterPrefClass<ZcFloatPref>(starting); }

bool ZcFloatPref::StoreValue(float value) {
  // No tolerance applies here, unlike in HandleEvent.
  if (!m_Val.ValueDiffers(value)) return false;
  m_Val.SetValue(value);
  SetChanged(true);
  return true;
}

ZcPtr<ZcEventData> ZcFloatPref::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                            bool query) {
  if (!IsOwnCode(code)) return ZcPtr<ZcEventData>();
  if (query) return NewPayload<ZcFloatEventData>(static_cast<double>(Value()));
  auto* number = ZcEventCast<ZcFloatEventData>(payload);
  if (!number) return ZcPtr<ZcEventData>();
  // Compared as doubles before narrowing. With 0.1f held, an incoming 0.1 differs here, but
  // narrows to 0.1f and is dropped by the tolerance test below.
  if (number->value == static_cast<double>(Value())) return ZcPtr<ZcEventData>();
  // Controls round what they show; a value that comes back within the
  // tolerance is the same setting and must not mark the file for writing.
  const float rounded = NarrowToFloat(number->value);
  // The held value stays put when a deviation is dropped, so small steps add up against it until
  // one exceeds the tolerance.
  if (PrefFloatWithin(rounded, Value())) return ZcPtr<ZcEventData>();
  m_Val.SetValue(rounded);
  SetChanged(true);
  return ZcPtr<ZcEventData>();
}

void ZcFloatPref::SendValue() {
  if (GetEventCode() == kNilID) return;
  // Widening to double is exact, so a receiver that sends this number back unchanged meets the
  // equality test in HandleEvent.
  Broadcast(NewPayload<ZcFloatEventData>(static_cast<double>(Value())));
}

ZcFloatPref* ZcFloatPref::Duplicate() const {
  auto* copy = new ZcFloatPref();
  copy->CopyFrom(*this);
  copy->m_Val.CopyValue(m_Val);
  return copy;
}
