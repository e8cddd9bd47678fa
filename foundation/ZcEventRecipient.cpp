#include "foundation/ZcEventRecipient.h"

#include "foundation/ZcEventQue.h"

// Objects destroyed at exit after the table (or made before it) find no table
// and have nothing to leave; asking for it here must not create it again.
ZcEventRecipient::~ZcEventRecipient() {
  if (ZcEventQue* table = ZcEventQue::GetExisting()) table->RemoveAll(this);
}

ZcPtr<ZcEventData> ZcEventRecipient::HandleEvent(ZcID /*code*/, ZcEventRecipient* /*sender*/,
                                                 ZcPtr<ZcEventData>& /*payload*/, bool /*query*/) {
  return ZcPtr<ZcEventData>();
}
