#pragma once
// ZcEventInt: a signed 32-bit field that also follows an event code. Written
// and read in its owner's body as a ZcSerialInt32; while subscribed it
// answers queries with an integer payload and takes changes, silently, from
// an integer payload or from a floating-point one truncated toward zero (not
// a number as 0, beyond the 32-bit range as the nearest end). Any other
// payload changes nothing.

#include <cstdint>

#include "foundation/ZcEventField.h"
#include "foundation/ZcSerialInt32.h"

class ZcEventInt : public ZcSerialInt32, public ZcEventField {
 public:
  ZcEventInt(int32_t defaultValue, const ZcString& name, ZcID code = kNilID, ZcInlineSerialization* owner = nullptr);
  ~ZcEventInt() override = default;

  ZcEventInt& operator=(int32_t value) {
    SetValue(value);
    return *this;
  }
  // The value and the event code (the subscriptions stay as they are).
  ZcEventInt& Assign(const ZcEventInt& other);

  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool query) override;
  void ResetToDefault() override { SetValue(Default()); }
  void SendValue() override;
};

// A floating-point number as the 32-bit integer an event field takes: cut
// toward zero, not a number as 0, beyond the range as its nearest end.
int32_t ZcTruncateToInt32(double value);
