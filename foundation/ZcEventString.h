#pragma once
// ZcEventString: a string field that also follows an event code. Written and
// read in its owner's body as any ZcSerialString; while its owner's events
// are connected it answers queries on the code with its text and takes the
// text of string events sent on it, silently. Its owner's SendAll makes it
// send its text to the other subscribers.

#include "foundation/ZcEventField.h"
#include "foundation/ZcSerialMember.h"

class ZcEventString : public ZcSerialString, public ZcEventField {
 public:
  // Value and default take `defaultValue`; nothing is subscribed yet.
  ZcEventString(const ZcString& name, const ZcString& defaultValue, ZcID code, ZcInlineSerialization* owner);
  ~ZcEventString() override = default;

  ZcEventString& SetValue(const ZcString& value) {
    ZcSerialString::SetValue(value);
    return *this;
  }
  // The other field's value and event code; the name, default, flags and
  // the subscriptions in the event table stay as they are.
  ZcEventString& CopyFrom(const ZcEventString& other);

  // On the field's own code: a query is answered with a new string payload
  // holding the text; otherwise a string payload's text becomes the value.
  // Other payloads and other codes change nothing and get no reply.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void ResetToDefault() override { ZcSerialString::SetValue(Default()); }
  void SendValue() override;
};
