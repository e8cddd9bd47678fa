#pragma once
// ZcTableEventData: the payload with which the text search publishes its
// results table ('SCbb'). It holds one reference on the table; it is an event
// payload only, never written to a stream nor created by class name.

#include "foundation/ZcEventData.h"
#include "foundation/ZcTableList.h"

class ZcTableEventData : public ZcEventData {
 public:
  ZcTableEventData() = default;
  ZcString GetClassName() const override;

  ZcPtr<ZcTableList> table;
};
