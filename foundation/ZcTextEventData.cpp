#include "foundation/ZcTextEventData.h"

#include "foundation/ZcSecureZero.h"

ZcString ZcStringEventData::GetClassName() const { return "ZcStringEventData"; }
ZcSecretStringEventData::~ZcSecretStringEventData() { ZcClearSecretText(text); }
ZcString ZcFittedStringEventData::GetClassName() const { return "ZcFittedStringEventData"; }
ZcString ZcStringPointEventData::GetClassName() const { return "ZcStringPointEventData"; }
ZcString ZcStringListEventData::GetClassName() const { return "ZcStringListEventData"; }
ZcString ZcStringListPointEventData::GetClassName() const { return "ZcStringListPointEventData"; }
ZcString ZcKeyEventData::GetClassName() const { return "ZcKeyEventData"; }
