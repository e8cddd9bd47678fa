/*
 * Returns the name of each image payload class as a literal.
 */
#include "image/core/ZcImageEventData.h"

ZcString ZcImageEventData::GetClassName() const { return ZcString("ZcImageEventData"); }
ZcString ZcImageListEventData::GetClassName() const { return ZcString("ZcImageListEventData"); }
