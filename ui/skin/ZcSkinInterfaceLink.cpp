#include "ui/skin/ZcSkinInterfaceLink.h"

#include "image/core/ZcImageEventData.h"
#include "ui/skin/ZcUiElement.h"

ZcPtr<ZcEventData> ZcSkinInterfaceLink::MessageIconPayload(ZcID element) {
  ZcPtr<ZcImage> icon;
  // The display asks while it shows a message, so its re-entry guard would
  // drop GetUiElementImage's message for a missing element; the element is
  // looked up silently instead, before anything records that message.
  if (ZcUiElement* found = element != kNilID ? FindUiElement(element) : nullptr) icon = found->GetImage();
  return ZcPtr<ZcEventData>::Adopt(new ZcImageEventData(icon));
}
