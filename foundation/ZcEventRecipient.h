#pragma once
// ZcEventRecipient: the base of every object that receives events, or sends
// them in its own name (components, preferences, windows).
//
// A recipient is known to the event table by the address of its
// ZcEventRecipient part: an object with several bases subscribes and names
// itself as sender with that address. The table holds no reference on it;
// instead the destructor takes the object out of every code.

#include "foundation/ZcEventData.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"

class ZcEventRecipient {
 public:
  ZcEventRecipient() = default;
  // Subscriptions belong to an address: a copy starts with none, and an
  // object that is assigned to keeps its own.
  ZcEventRecipient(const ZcEventRecipient& /*other*/) {}
  ZcEventRecipient& operator=(const ZcEventRecipient& /*other*/) { return *this; }
  virtual ~ZcEventRecipient();

  // One delivery of `code`. `payload` is this recipient's own handle on the
  // sender's payload (possibly empty), valid for the call. With `query` set
  // the recipient answers its current value in a new payload and changes
  // nothing. The base answers nothing.
  virtual ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                         bool query);
};
