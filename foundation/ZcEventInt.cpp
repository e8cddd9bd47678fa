#include "foundation/ZcEventInt.h"

#include <cmath>
#include <limits>

#include "foundation/ZcValueEventData.h"

int32_t ZcTruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

ZcEventInt::ZcEventInt(int32_t defaultValue, const ZcString& name, ZcID code, ZcInlineSerialization* owner)
    : ZcSerialInt32(defaultValue, name, owner), ZcEventField(code) {
  MarkEventField();
}

ZcEventInt& ZcEventInt::Assign(const ZcEventInt& other) {
  SetValue(other.Value());
  SetEventCode(other.EventCode());
  return *this;
}

ZcPtr<ZcEventData> ZcEventInt::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                           bool query) {
  if (code != EventCode()) return ZcPtr<ZcEventData>();
  if (query) return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(Value()));
  if (const ZcInt32EventData* number = ZcEventCast<ZcInt32EventData>(payload)) {
    SetValue(number->value);
  } else if (const ZcFloatEventData* real = ZcEventCast<ZcFloatEventData>(payload)) {
    SetValue(ZcTruncateToInt32(real->value));
  }
  return ZcPtr<ZcEventData>();
}

void ZcEventInt::SendValue() {
  const ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(Value()));
  SendPayload(payload);
}
