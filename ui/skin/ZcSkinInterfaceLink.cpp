#include "ui/skin/ZcSkinInterfaceLink.h"

#include "image/core/ZcImageEventData.h"
#include "ui/skin/ZcUiElement.h"

ZcPtr<ZcEventData> ZcSkinInterfaceLink::MessageIconPayload(ZcID element) {
  ZcPtr<ZcImage> icon;
  if (element != kNilID) icon = GetUiElementImage(element);
  return ZcPtr<ZcEventData>::Adopt(new ZcImageEventData(icon));
}
