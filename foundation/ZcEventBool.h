#pragma once
// ZcEventBool: a bool field that also follows an event code. Written and read
// in its owner's body as a ZcSerialMember<bool>; while subscribed it answers
// queries with a bool payload and takes changes from a bool payload or from
// an integer payload (true when not 0), silently.

#include "foundation/ZcEventField.h"
#include "foundation/ZcSerialMember.h"

class ZcEventBool : public ZcSerialMember<bool>, public ZcEventField {
 public:
  ZcEventBool(bool defaultValue, const ZcString& name, ZcID code = kNilID, ZcInlineSerialization* owner = nullptr);
  ~ZcEventBool() override = default;

  ZcEventBool& operator=(bool value) {
    SetValue(value);
    return *this;
  }
  // The value and the event code (the subscriptions stay as they are).
  ZcEventBool& Assign(const ZcEventBool& other);

  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void ResetToDefault() override { SetValue(Default()); }
  void SendValue() override;
};
