#include "ui/skin/ZcSkinInterfaceLink.h"

#include <vector>

#include "foundation/ZcEventQue.h"
#include "image/core/ZcImageEventData.h"
#include "platform/user/PartShown.h"
#include "ui/skin/ZcUiElement.h"
#include "ui/win/ZcWin.h"

namespace {

// The native windows of the layout's windows that hear `code`, in the order
// they hear it.
void WindowsHearing(ZcID code, std::vector<HWND>& found) {
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (table == nullptr || code == kNilID) return;
  for (const ZcEventQue::Subscription& heard : table->SubscriptionsOf(code)) {
    const auto* window = dynamic_cast<ZcWin*>(heard.recipient);
    if (window != nullptr && window->NativeWindow() != nullptr) found.push_back(window->NativeWindow());
  }
}

}  // namespace

ZcPtr<ZcEventData> ZcSkinInterfaceLink::MessageIconPayload(ZcID element) {
  ZcPtr<ZcImage> icon;
  // The display asks while it shows a message, so its re-entry guard would
  // drop GetUiElementImage's message for a missing element; the element is
  // looked up silently instead, before anything records that message.
  if (ZcUiElement* found = element != kNilID ? FindUiElement(element) : nullptr) icon = found->GetImage();
  return ZcPtr<ZcEventData>::Adopt(new ZcImageEventData(icon));
}

void ZcSkinInterfaceLink::BringResultIntoSight(ZcID shownBy, bool withMessage) {
  std::vector<HWND> produced, places;
  WindowsHearing(shownBy, produced);
  if (withMessage) {
    WindowsHearing(ZcFourCC("MeTe"), places);
    WindowsHearing(ZcFourCC("MeTE"), places);
  }
  if (produced.empty() && places.empty()) return;
  ZuBringResultIntoSight(produced.empty() ? nullptr : produced.front(), places);
}
