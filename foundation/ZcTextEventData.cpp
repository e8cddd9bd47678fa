#include "foundation/ZcTextEventData.h"

ZcString ZcStringEventData::GetClassName() const { return "ZcStringEventData"; }
ZcString ZcStringPointEventData::GetClassName() const { return "ZcStringPointEventData"; }
ZcString ZcStringListEventData::GetClassName() const { return "ZcStringListEventData"; }
ZcString ZcStringListPointEventData::GetClassName() const { return "ZcStringListPointEventData"; }
ZcString ZcKeyEventData::GetClassName() const { return "ZcKeyEventData"; }
