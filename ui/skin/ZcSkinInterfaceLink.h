#pragma once
// The skin's side of the shell's interface link: the message display's kind
// icons are the pictures of the skin elements that the shell names ('Aler',
// 'Quer', 'Stop', 'Okkk', 'Info').

#include "app/ZcShellLinks.h"

class ZcSkinInterfaceLink : public ZcInterfaceLink {
 public:
  // An image payload holding the element's picture; no picture, and no
  // message, for kNilID, a missing element or a missing skin map.
  ZcPtr<ZcEventData> MessageIconPayload(ZcID element) override;
};
