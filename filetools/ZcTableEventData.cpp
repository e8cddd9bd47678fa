#include "filetools/ZcTableEventData.h"

ZcString ZcTableEventData::GetClassName() const { return ZcString("ZcTableEventData"); }
