#pragma once
// ZcKeyPrefBase: the part that key lists and key bindings share with every
// setting of the program: a serialisable object that is also an event
// recipient, with a key ("Obj"), a changed flag that is never written, and
// an event code ("Event", 0 for none).
//
// Key objects never enter the preference store; what they use of this part
// is the event code and its subscription: an object read from a stream
// listens to its code with priority 5 (a binding's code, so that the event
// table knows every code the layout binds), and a copy takes over key,
// changed flag and code.

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"

class ZcKeyPrefBase : public ZcInlineSerialization, public ZcEventRecipient {
 public:
  static constexpr int16_t kPriority = 5;

  ZcKeyPrefBase() = default;
  ZcKeyPrefBase(const ZcKeyPrefBase&) = delete;
  ZcKeyPrefBase& operator=(const ZcKeyPrefBase&) = delete;
  ~ZcKeyPrefBase() override = default;

  // Key value, changed flag and event code of `other`; names, defaults,
  // flags and subscriptions stay.
  ZcKeyPrefBase& CopyFrom(const ZcKeyPrefBase& other);
  // Subscribes to the event code unless it is 0.
  void RegisterEvent();
  // Sets the code; with `subscribe` also subscribes to it (a code held before
  // keeps its subscription).
  void SetEvent(ZcID code, bool subscribe);

  void DoPostRead() override { RegisterEvent(); }
  // True while nothing changed.
  bool IsAllDefault() const override { return !m_Changed; }

  const ZcString& GetKey() const { return m_Key.Value(); }
  void SetKey(const ZcString& key) { m_Key.SetValue(key); }
  ZcID GetEvent() const { return m_Event.Value(); }
  bool IsChanged() const { return m_Changed; }
  void SetChanged(bool changed) { m_Changed = changed; }

 private:
  ZcSerialString m_Key{"Obj", this};
  bool m_Changed = false;
  ZcSerialID m_Event{kNilID, "Event", this};
};
