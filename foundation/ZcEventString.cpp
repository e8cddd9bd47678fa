#include "foundation/ZcEventString.h"

#include "foundation/ZcTextEventData.h"

ZcEventString::ZcEventString(const ZcString& name, const ZcString& defaultValue, ZcID code,
                             ZcInlineSerialization* owner)
    : ZcSerialString(defaultValue, name, owner), ZcEventField(code) {
  MarkEventField();
}

ZcEventString& ZcEventString::CopyFrom(const ZcEventString& other) {
  ZcSerialString::SetValue(other.Value());
  SetEventCode(other.EventCode());
  return *this;
}

ZcPtr<ZcEventData> ZcEventString::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                              bool query) {
  if (code != EventCode()) return ZcPtr<ZcEventData>();
  if (query) return ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(Value()));
  if (const ZcStringEventData* text = ZcEventCast<ZcStringEventData>(payload)) {
    ZcSerialString::SetValue(text->text);
  }
  return ZcPtr<ZcEventData>();
}

void ZcEventString::SendValue() {
  // Lives only for this send.
  const ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(Value()));
  SendPayload(payload);
}
