#include "foundation/ZcEventData.h"

ZcString ZcEventData::GetClassName() const { return "ZcEventData"; }
