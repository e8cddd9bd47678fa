#include "foundation/ZcValueEventData.h"

ZcString ZcBoolEventData::GetClassName() const { return "ZcBoolEventData"; }
ZcString ZcBoolPairEventData::GetClassName() const { return "ZcBoolPairEventData"; }
ZcString ZcInt32EventData::GetClassName() const { return "ZcInt32EventData"; }
ZcString ZcTableSelectData::GetClassName() const { return "ZcTableSelectData"; }
ZcString ZcIntVectorEventData::GetClassName() const { return "ZcIntVectorEventData"; }
ZcString ZcFloatEventData::GetClassName() const { return "ZcFloatEventData"; }
ZcString ZcFloatPairEventData::GetClassName() const { return "ZcFloatPairEventData"; }
ZcString ZcRgbaEventData::GetClassName() const { return "ZcRgbaEventData"; }
ZcString ZcIDEventData::GetClassName() const { return "ZcIDEventData"; }
ZcString ZcPointEventData::GetClassName() const { return "ZcPointEventData"; }
ZcString ZcTextGridEventData::GetClassName() const { return "ZcTextGridEventData"; }
ZcString ZcDPoint2dEventData::GetClassName() const { return "ZcDPoint2dEventData"; }
