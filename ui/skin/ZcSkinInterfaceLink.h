#pragma once
// The interface's side of the shell's interface link: the message display's
// kind icons are the pictures of the skin elements that the shell names
// ('Aler', 'Quer', 'Stop', 'Okkk', 'Info'), and a step's result comes into
// sight in the layout's windows that show it.

#include "app/ZcShellLinks.h"

class ZcSkinInterfaceLink : public ZcInterfaceLink {
 public:
  // An image payload holding the element's picture; no picture, and no
  // message, for kNilID, a missing element or a missing skin map.
  ZcPtr<ZcEventData> MessageIconPayload(ZcID element) override;
  // The windows of the layout that hear `shownBy`, and those that show the
  // program's messages ('MeTe', the alerts box, and 'MeTE', the status
  // line), handed to the window layer (ZuBringResultIntoSight).
  void BringResultIntoSight(ZcID shownBy, bool withMessage) override;
};
