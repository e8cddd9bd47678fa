#include "ui/skin/ZcSkinInterfaceLink.h"

#include <vector>

#include "foundation/ZcEventQue.h"
#include "image/core/ZcImageEventData.h"
#include "platform/user/PartShown.h"
#include "ui/skin/ZcUiElement.h"
#include "ui/win/ZcWin.h"

namespace {

// The native windows of the layout's windows that hear `code`, in the order
// they hear it; with `whole`, only those that show their text whole.
void WindowsHearing(ZcID code, std::vector<HWND>& found, bool whole = false) {
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (table == nullptr || code == kNilID) return;
  for (const ZcEventQue::Subscription& heard : table->SubscriptionsOf(code)) {
    const auto* window = dynamic_cast<ZcWin*>(heard.recipient);
    if (window != nullptr && window->NativeWindow() != nullptr && (!whole || window->ShowsTextWhole()))
      found.push_back(window->NativeWindow());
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
    // A place that gave up words or a folder of the message to fit (the
    // status line of a small screen) does not show it: the places that
    // show it whole, else all of them.
    for (const bool whole : {true, false}) {
      WindowsHearing(ZcFourCC("MeTe"), places, whole);
      WindowsHearing(ZcFourCC("MeTE"), places, whole);
      if (!places.empty()) break;
    }
  }
  if (produced.empty() && places.empty()) return;
  ZuBringResultIntoSight(produced.empty() ? nullptr : produced.front(), places);
}
