#pragma once
// ZcEventEnum<T>: a one-byte enumeration field (ZcSerialEnum<T>) that also
// follows an event code. While subscribed it answers queries with an integer
// payload of the value as 0 to 255 and takes, silently, the low 8 bits of an
// integer payload; any other payload changes nothing.

#include <cstdint>

#include "foundation/ZcEventField.h"
#include "foundation/ZcSerialEnum.h"
#include "foundation/ZcValueEventData.h"

template <typename T>
class ZcEventEnum : public ZcSerialEnum<T>, public ZcEventField {
 public:
  ZcEventEnum(T defaultValue, const ZcString& name, ZcID code = kNilID, ZcInlineSerialization* owner = nullptr)
      : ZcSerialEnum<T>(defaultValue, name, owner), ZcEventField(code) {
    this->MarkEventField();
  }
  ~ZcEventEnum() override = default;

  ZcEventEnum& operator=(T value) {
    this->SetValue(value);
    return *this;
  }
  // The value and the event code (the subscriptions stay as they are).
  ZcEventEnum& Assign(const ZcEventEnum& other) {
    this->SetValue(other.Value());
    SetEventCode(other.EventCode());
    return *this;
  }

  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    if (code != EventCode()) return ZcPtr<ZcEventData>();
    if (query) return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(static_cast<uint8_t>(this->Value())));
    if (const ZcInt32EventData* number = ZcEventCast<ZcInt32EventData>(payload)) {
      this->SetValue(static_cast<T>(static_cast<uint8_t>(number->value & 0xFF)));
    }
    return ZcPtr<ZcEventData>();
  }
  void ResetToDefault() override { this->SetValue(this->Default()); }
  void SendValue() override {
    const ZcPtr<ZcEventData> payload =
        ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(static_cast<uint8_t>(this->Value())));
    SendPayload(payload);
  }
};
