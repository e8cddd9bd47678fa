#include "foundation/ZcEventBool.h"

#include "foundation/ZcValueEventData.h"

ZcEventBool::ZcEventBool(bool defaultValue, const ZcString& name, ZcID code, ZcInlineSerialization* owner)
    : ZcSerialMember<bool>(defaultValue, name, owner), ZcEventField(code) {
  MarkEventField();
}

ZcEventBool& ZcEventBool::Assign(const ZcEventBool& other) {
  SetValue(other.Value());
  SetEventCode(other.EventCode());
  return *this;
}

ZcPtr<ZcEventData> ZcEventBool::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                            bool query) {
  if (code != EventCode()) return ZcPtr<ZcEventData>();
  if (query) return ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(Value()));
  if (const ZcBoolEventData* flag = ZcEventCast<ZcBoolEventData>(payload)) {
    SetValue(flag->value);
  } else if (const ZcInt32EventData* number = ZcEventCast<ZcInt32EventData>(payload)) {
    SetValue(number->value != 0);
  }
  return ZcPtr<ZcEventData>();
}

void ZcEventBool::SendValue() {
  const ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(Value()));
  SendPayload(payload);
}
