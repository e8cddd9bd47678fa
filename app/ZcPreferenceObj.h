#pragma once
// ZcPreferenceObj: one named setting of the program, kept in the preference
// store (ZcPrefs) and written to the preferences file.
//
// A preference is a serialisable object with the fields "Obj" (its key) and
// "Event" (its event code), and at the same time an event recipient: under
// its code it answers queries with its current value and takes the values
// that controls send. So a control showing a setting and the component that
// owns it stay in step without knowing each other.
//
// The typed preferences add one value field "Val" (or, for a window, three
// placement fields) after the base fields. A preference never broadcasts by
// itself when its value changes: its owner, or the store's panel handling,
// calls SendValue.
//
// The changed flag is never written: it tells the store that the file must
// be written at exit. Keys compare exactly, letter case counting.

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcString.h"

// Priority of every preference's subscription to its event code.
inline constexpr int16_t kPrefEventPriority = 5;

class ZcPreferenceObj : public ZcInlineSerialization, public ZcEventRecipient {
 public:
  // Empty key, no event code, changed flag clear; subscribed to nothing.
  ZcPreferenceObj() = default;
  ZcPreferenceObj(const ZcPreferenceObj&) = delete;
  ZcPreferenceObj& operator=(const ZcPreferenceObj&) = delete;
  // Leaves every code it is subscribed to (through the recipient part).
  ~ZcPreferenceObj() override = default;

  const ZcString& GetKey() const { return m_Key.Value(); }
  void SetKey(const ZcString& key) { m_Key = key; }
  ZcID GetEventCode() const { return m_Event.Value(); }
  bool IsChanged() const { return m_Changed; }
  void SetChanged(bool changed) { m_Changed = changed; }

  // Stores the code whatever the field held; with `subscribe` also
  // subscribes this preference to it. A code held before keeps its
  // subscription (events of it are ignored), and the no-event code is not
  // tested here: callers that may pass it test it themselves.
  void SetEventCode(ZcID code, bool subscribe);
  void SetEvent(ZcID code, bool subscribe) { SetEventCode(code, subscribe); }
  // Subscribes to the code the preference holds, unless that is the
  // no-event code. Run after every read, so a preference read from a file
  // listens before any component registers it.
  void RegisterEvent();
  // After a read: listens to the stored code, and no longer knows its
  // default (see DefaultKnown).
  void DoPostRead() override;

  // A preference read from a file has its class's construction default
  // until a component registers it, since defaults are never stored. Until
  // then the typed preferences whose default a component gives count as off
  // their default and stay in the file whatever their value, so a stored
  // value survives runs in which nothing registers it. Registration (setting
  // a default, the access functions that take one) makes it known.
  bool DefaultKnown() const { return m_DefaultKnown; }
  void SetDefaultKnown(bool known) { m_DefaultKnown = known; }

  // The base answers "at its default" while nothing changed; the typed
  // preferences compare their value with their default instead.
  bool IsAllDefault() const override { return !m_Changed; }

  // Broadcasts the value under the event code, with this preference as the
  // sender so it never hears its own broadcast. The base sends through its
  // event fields, of which preferences have none: nothing.
  virtual void SendValue() { ZcInlineSerialization::SendAll(); }
  void SendAll() override { SendValue(); }

  // A copy that no event reaches and no store holds (count 1), or null for a
  // class that cannot be copied.
  virtual ZcPreferenceObj* Duplicate() const { return nullptr; }

  // The base part of a copy: key value, changed flag and event-code value.
  // Defaults, field names and flags and subscriptions stay as they are.
  ZcPreferenceObj& CopyFrom(const ZcPreferenceObj& other);

  // The preference's event-recipient part, as the table knows it.
  ZcEventRecipient* AsRecipient() { return this; }

 protected:
  // The reply or broadcast of a typed preference: `code` must be this
  // preference's code (true), else the event is none of its business.
  bool IsOwnCode(ZcID code) const { return code == GetEventCode(); }
  // Sends `payload` under the event code as a notification, the reply
  // dropped; nothing for the no-event code.
  void Broadcast(const ZcPtr<ZcEventData>& payload);

 private:
  ZcSerialString m_Key{"Obj", this};
  bool m_Changed = false;
  ZcSerialID m_Event{kNilID, "Event", this};
  bool m_DefaultKnown = true;
};

// The preference as class P, or null (no preference, another class).
template <typename P>
P* ZcPrefCast(ZcPreferenceObj* pref) {
  return dynamic_cast<P*>(pref);
}
